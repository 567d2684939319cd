#include "ui/panel/RoutingModeCluster.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Divider.h"
#include "ui/design/VTSegment.h"
#include "ui/panel/RoutingDirectionPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>

namespace { } // namespace

RoutingModeCluster::RoutingModeCluster(RouterController &controller, bool standalone, bool compressible,
                                       QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , standalone_(standalone)
    , view_(new VTSegment(tr("View"), {}, this))
    , take_(new VTSegment(tr("Take"), {}, this))
    , directionDivider_(verticalDivider(this, 22))
    , direction_(new RoutingDirectionPicker(controller, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(standalone ? 16 : 0, standalone ? 9 : 0, standalone ? 16 : 0, standalone ? 9 : 0);
    row->setSpacing(10);
    view_->setItems({{tr("Crosspoint"), {}}, {tr("Dropdown"), {}}});
    view_->setToolTip(tr("Switch between the dropdown list and the crosspoint matrix"));
    take_->setItems({{tr("Direct"), {}, QStringLiteral("bolt.fill")},
                     {tr("Take"), {}, QStringLiteral("checkmark.circle")}});
    connect(view_, &VTSegment::picked, this, [this](int index) {
        controller_.setViewMode(index == 0 ? RouteViewMode::matrix : RouteViewMode::list);
    });
    connect(take_, &VTSegment::picked, this, [this](int index) {
        controller_.setTakeMode(index == 0 ? TakeMode::immediate : TakeMode::confirm);
    });
    const int stretch = compressible ? 1 : 0;
    if (compressible) {
        for (QWidget *picker : {static_cast<QWidget *>(view_), static_cast<QWidget *>(take_),
                                static_cast<QWidget *>(direction_)})
            picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    row->addWidget(view_, stretch);
    row->addWidget(verticalDivider(this, 22));
    row->addWidget(take_, stretch);
    row->addWidget(directionDivider_);
    row->addWidget(direction_, stretch);
    connect(&controller_, &RouterController::changed, this, &RoutingModeCluster::refresh);
    refresh();
}

void RoutingModeCluster::refresh()
{
    view_->setCurrent(controller_.viewMode() == RouteViewMode::matrix ? 0 : 1);
    const bool confirm = controller_.takeMode() == TakeMode::confirm;
    take_->setCurrent(confirm ? 1 : 0);
    take_->setToolTip(confirm ? tr("Stage a route, then press Take to cut it.")
                              : tr("Routes the moment you choose a source."));
    const bool withDirection = !standalone_ && controller_.viewMode() == RouteViewMode::list;
    directionDivider_->setVisible(withDirection);
    direction_->setVisible(withDirection);
}

void RoutingModeCluster::paintEvent(QPaintEvent *)
{
    if (!standalone_)
        return;
    const DesignEnv env = DesignEnv::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(env.color(SystemColor::controlBackground, 0.85));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.6), 1));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
}

#include "moc_RoutingModeCluster.cpp"
