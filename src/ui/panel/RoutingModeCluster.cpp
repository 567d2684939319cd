#include "ui/panel/RoutingModeCluster.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Divider.h"
#include "ui/design/VTSegment.h"
#include "ui/panel/RoutingDirectionPicker.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>

namespace { } // namespace

RoutingModeCluster::RoutingModeCluster(RouterController &controller, bool standalone, bool compressible,
                                       QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , standalone_(standalone)
    , view_(makePicker(tr("View"), {tr("Crosspoint"), tr("Dropdown")}, {QString(), QString()}, false))
    , take_(makePicker(tr("Take"), {tr("Direct"), tr("Take")},
                       {QStringLiteral("bolt.fill"), QStringLiteral("checkmark.circle")}, false))
    , compactView_(makePicker(tr("View"), {tr("Crosspoint"), tr("Dropdown")},
                              {QStringLiteral("rectangle.grid.3x2"), QStringLiteral("list.bullet")}, true))
    , compactTake_(makePicker(tr("Take"), {tr("Direct"), tr("Take")},
                              {QStringLiteral("bolt.fill"), QStringLiteral("checkmark.circle")}, true))
    , directionDivider_(verticalDivider(this, 22))
    , direction_(new RoutingDirectionPicker(controller, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(standalone ? 16 : 0, standalone ? 9 : 0, standalone ? 16 : 0, standalone ? 9 : 0);
    row->setSpacing(10);
    for (VTSegment *view : {view_, compactView_}) {
        view->setToolTip(tr("Switch between the dropdown list and the crosspoint matrix"));
        connect(view, &VTSegment::picked, this, [this](int index) {
            controller_.setViewMode(index == 0 ? RouteViewMode::matrix : RouteViewMode::list);
        });
    }
    for (VTSegment *take : {take_, compactTake_}) {
        connect(take, &VTSegment::picked, this, [this](int index) {
            controller_.setTakeMode(index == 0 ? TakeMode::immediate : TakeMode::confirm);
        });
    }
    compactView_->hide();
    compactTake_->hide();
    const int stretch = compressible ? 1 : 0;
    if (compressible) {
        for (QWidget *picker : {static_cast<QWidget *>(view_), static_cast<QWidget *>(take_),
                                static_cast<QWidget *>(direction_)})
            picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    row->addWidget(view_, stretch);
    row->addWidget(compactView_);
    row->addWidget(verticalDivider(this, 22));
    row->addWidget(take_, stretch);
    row->addWidget(compactTake_);
    row->addWidget(directionDivider_);
    row->addWidget(direction_, stretch);
    connect(&controller_, &RouterController::changed, this, &RoutingModeCluster::refresh);
    refresh();
}

VTSegment *RoutingModeCluster::makePicker(const QString &name, const QList<QString> &titles,
                                          const QStringList &symbols, bool symbolsOnly)
{
    QList<VTSegment::Item> items;
    for (qsizetype i = 0; i < titles.size(); ++i)
        items << VTSegment::Item{symbolsOnly ? QString() : titles[i], {}, symbols[i], titles[i]};
    return new VTSegment(name, items, this);
}

void RoutingModeCluster::setCompact(bool compact)
{
    if (compact == compact_)
        return;
    // The keyboard stays on the picker it was on.
    QWidget *focused = focusWidget();
    const bool onView = focused && (view_->isAncestorOf(focused) || compactView_->isAncestorOf(focused));
    const bool onTake = focused && (take_->isAncestorOf(focused) || compactTake_->isAncestorOf(focused));
    compact_ = compact;
    view_->setVisible(!compact);
    take_->setVisible(!compact);
    compactView_->setVisible(compact);
    compactTake_->setVisible(compact);
    for (VTSegment *picker : {onView ? &viewPicker() : nullptr, onTake ? &takePicker() : nullptr}) {
        if (picker && picker->current() >= 0)
            picker->segments().at(picker->current())->setFocus(Qt::OtherFocusReason);
    }
    layout()->invalidate();
    updateGeometry();
}

QSize RoutingModeCluster::sizeHint(bool compact) const
{
    // Measured from the pickers themselves: the row's own cache may still hold the other form.
    const QSize shown = QWidget::sizeHint();
    const auto pickers = [](const VTSegment *view, const VTSegment *take) {
        return view->sizeHint().width() + take->sizeHint().width();
    };
    const int widthNow = compact_ ? pickers(compactView_, compactTake_) : pickers(view_, take_);
    const int wanted = compact ? pickers(compactView_, compactTake_) : pickers(view_, take_);
    return {shown.width() - widthNow + wanted, shown.height()};
}

QSize RoutingModeCluster::sizeHint() const
{
    return sizeHint(compact_);
}

void RoutingModeCluster::refresh()
{
    const bool confirm = controller_.takeMode() == TakeMode::confirm;
    for (VTSegment *view : {view_, compactView_})
        view->setCurrent(controller_.viewMode() == RouteViewMode::matrix ? 0 : 1);
    for (VTSegment *take : {take_, compactTake_}) {
        take->setCurrent(confirm ? 1 : 0);
        take->setToolTip(confirm ? tr("Stage a route, then press Take to cut it.")
                                 : tr("Routes the moment you choose a source."));
    }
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
