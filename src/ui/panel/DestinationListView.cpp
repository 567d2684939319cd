#include "ui/panel/DestinationListView.h"

#include "core/Port.h"
#include "ui/design/EnvScope.h"
#include "ui/panel/ListPane.h"

#include <QHBoxLayout>

#include <cmath>

DestinationListView::DestinationListView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , sources_(new ListPane(controller, PortKind::source, this))
    , destinations_(new ListPane(controller, PortKind::destination, this))
{
    setObjectName(QStringLiteral("destinationList"));
    auto *row = new QHBoxLayout(this);
    // Both panes end above the floating control bar, so that at rest the bar covers no row of
    // either: scrolling the last rows clear of it would leave the rows at the foot hidden.
    auto *clearance = new EnvWatcher(this, EnvKey::controlBarClearance);
    const auto keepClear = [row](const QVariant &value) {
        row->setContentsMargins(16, 16, 16, 8 + int(std::ceil(value.toDouble())));
    };
    connect(clearance, &EnvWatcher::changed, this, keepClear);
    keepClear(clearance->value());
    row->setSpacing(14);
    row->addWidget(sources_, 1);
    row->addWidget(destinations_, 1);
    connect(sources_, &ListPane::inspectSourceRequested, this, &DestinationListView::inspectSourceRequested);
    connect(destinations_, &ListPane::unlockRequested, this, &DestinationListView::unlockRequested);
}

#include "moc_DestinationListView.cpp"
