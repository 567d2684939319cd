#include "ui/panel/DestinationListView.h"

#include "core/Port.h"
#include "ui/panel/ListPane.h"

#include <QHBoxLayout>

DestinationListView::DestinationListView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , sources_(new ListPane(controller, PortKind::source, this))
    , destinations_(new ListPane(controller, PortKind::destination, this))
{
    setObjectName(QStringLiteral("destinationList"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 8);
    row->setSpacing(14);
    row->addWidget(sources_, 1);
    row->addWidget(destinations_, 1);
    connect(sources_, &ListPane::inspectSourceRequested, this, &DestinationListView::inspectSourceRequested);
    connect(destinations_, &ListPane::unlockRequested, this, &DestinationListView::unlockRequested);
}

#include "moc_DestinationListView.cpp"
