#include "ui/panel/RoutingArea.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ViewServices.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/DestinationListView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RoutingArea::RoutingArea(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , compact_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
{
    setObjectName(QStringLiteral("routingArea"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&controller_, &RouterController::changed, this, &RoutingArea::refresh);
    connect(compact_, &EnvWatcher::changed, this, &RoutingArea::refresh);
    refresh();
}

RoutingArea::Layout RoutingArea::choose(const RouterController &controller, bool compact)
{
    // The empty state belongs to virtual panels only: a full router without ports still routes.
    if (controller.activePanel() &&
        (controller.visibleSources().isEmpty() || controller.visibleDestinations().isEmpty()))
        return Layout::emptyPanel;
    if (compact)
        return Layout::compact;
    return controller.viewMode() == RouteViewMode::list ? Layout::list : Layout::matrix;
}

void RoutingArea::refresh()
{
    const Layout wanted = choose(controller_, compact_->value().toBool());
    if (wanted == shown_)
        return;
    shown_ = wanted;
    // The old layout may be the sender of the change being handled; it goes at the next turn.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = make(wanted);
    layout()->addWidget(content_);
    Q_EMIT contentReplaced();
}

QWidget *RoutingArea::make(Layout layout)
{
    switch (layout) {
    case Layout::emptyPanel:
        return emptyPanelState();
    case Layout::compact:
        if (const auto &compact = ViewServices::shared().compactRouting)
            return compact(controller_, this);
        return new QWidget(this);
    case Layout::list: {
        auto *list = new DestinationListView(controller_, this);
        connect(list, &DestinationListView::inspectSourceRequested, this,
                &RoutingArea::inspectSourceRequested);
        connect(list, &DestinationListView::unlockRequested, this, &RoutingArea::unlockRequested);
        return list;
    }
    case Layout::matrix:
    case Layout::none:
        break;
    }
    auto *matrix = new CrosspointMatrixView(controller_, this);
    connect(matrix, &CrosspointMatrixView::inspectSourceRequested, this,
            &RoutingArea::inspectSourceRequested);
    connect(matrix, &CrosspointMatrixView::unlockRequested, this, &RoutingArea::unlockRequested);
    return matrix;
}

QWidget *RoutingArea::emptyPanelState()
{
    auto *state = new QWidget(this);
    state->setObjectName(QStringLiteral("emptyPanelState"));
    auto *column = new QVBoxLayout(state);
    column->addStretch(1);
    column->setSpacing(10);
    column->addWidget(
        new SymbolView(QStringLiteral("rectangle.on.rectangle.slash"), 40, SystemColor::secondaryLabel), 0,
        Qt::AlignHCenter);
    auto *title = new QLabel(tr("Panel Doesn't Match This Router"), state);
    title->setFont(Font::vtTitle());
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *description =
        new QLabel(tr("None of this virtual panel's saved ports exist on the connected router."), state);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    vtForeground(description, SystemColor::secondaryLabel);
    column->addWidget(description);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // The editor belongs to the virtual-panel views; without them there is nothing to open.
    if (ViewServices::shared().panelEditor) {
        auto *edit = new QPushButton(tr("Edit Virtual Panel…"), state);
        edit->setObjectName(QStringLiteral("editVirtualPanel"));
        vtGlassButtonStyle(edit, true);
        actions->addWidget(edit);
        connect(edit, &QPushButton::clicked, this, [this] {
            if (const auto panel = controller_.activePanel())
                Q_EMIT editPanelRequested(*panel);
        });
    }
    auto *full = new QPushButton(tr("Show Full Router"), state);
    full->setObjectName(QStringLiteral("showFullRouter"));
    actions->addWidget(full);
    connect(full, &QPushButton::clicked, this, [this] { controller_.setActivePanelID(std::nullopt); });
    actions->addStretch(1);
    column->addLayout(actions);
    column->addStretch(1);
    return state;
}

#include "moc_RoutingArea.cpp"
