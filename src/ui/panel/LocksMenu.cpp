#include "ui/panel/LocksMenu.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"

#include <QMenu>

namespace {

QList<int> visibleIndexes(const RouterController &controller)
{
    QList<int> indexes;
    const QList<Port> ports = controller.visibleDestinations();
    indexes.reserve(ports.size());
    for (const Port &port : ports)
        indexes << port.index;
    return indexes;
}

qsizetype lockedCount(const RouterController &controller, const QList<int> &indexes)
{
    return std::count_if(indexes.cbegin(), indexes.cend(),
                         [&](int index) { return controller.state().isLocked(index); });
}

} // namespace

LocksMenu::LocksMenu(RouterController &controller, std::function<void(const QList<int> &)> onConfirmUnlockAll,
                     QWidget *parent)
    : CapsuleButton(tr("Locks"), QStringLiteral("lock.open"), 14, parent)
    , controller_(controller)
    , onConfirmUnlockAll_(std::move(onConfirmUnlockAll))
{
    setObjectName(QStringLiteral("locksMenu"));
    setToolTip(tr("Lock or unlock every destination this panel shows"));
    setAccessibleName(tr("Locks"));
    setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(this);
    setMenu(menu);
    lockAll_ = menu->addAction(SymbolIcon::icon(QStringLiteral("lock")), QString(), this,
                               [this] { controller_.setLockOnAll(true, visibleIndexes(controller_)); });
    unlockAll_ = menu->addAction(QString(), this, &LocksMenu::unlockAll);
    connect(&controller_, &RouterController::changed, this, &LocksMenu::refresh);
    refresh();
}

bool LocksMenu::anyLockable(const RouterController &controller)
{
    switch (controller.state().vendor) {
    case RouterVendor::blackmagicVideohub:
    case RouterVendor::blackmagicMultiView:
    case RouterVendor::lightware:
        return true;
    default:
        return !controller.state().lockedDestinations.isEmpty();
    }
}

bool LocksMenu::applies(const RouterController &controller)
{
    return controller.isConnected() && !controller.visibleDestinations().isEmpty() && anyLockable(controller);
}

void LocksMenu::refresh()
{
    const QList<int> visible = visibleIndexes(controller_);
    setSymbol(lockedCount(controller_, visible) == 0 ? QStringLiteral("lock.open")
                                                     : QStringLiteral("lock.fill"));
    rebuildMenu();
}

void LocksMenu::rebuildMenu()
{
    const QList<int> visible = visibleIndexes(controller_);
    const qsizetype locked = lockedCount(controller_, visible);
    const int foreign = controller_.foreignLockCount(visible);
    lockAll_->setText(tr("Lock All %1").arg(qint64(visible.size())));
    lockAll_->setEnabled(locked != visible.size());
    // Destructive while another client holds a lock: it overrides them, so the host asks first.
    unlockAll_->setText(foreign == 0 ? tr("Unlock All %1").arg(qint64(locked))
                                     : tr("Unlock All — %1 held elsewhere").arg(qint64(foreign)));
    unlockAll_->setEnabled(locked > 0);
    // Every change of the router lands here: the look is drawn again only when its meaning turns.
    if (const bool held = foreign != 0; held != heldElsewhere_ || unlockAll_->icon().isNull()) {
        heldElsewhere_ = held;
        unlockAll_->setIcon(
            held ? SymbolIcon::icon(QStringLiteral("lock.trianglebadge.exclamationmark"), SystemColor::red)
                 : SymbolIcon::icon(QStringLiteral("lock.open")));
        if (held)
            vtDestructiveAction(unlockAll_);
        else
            unlockAll_->setProperty("destructive", QVariant());
    }
}

void LocksMenu::unlockAll()
{
    const QList<int> visible = visibleIndexes(controller_);
    if (controller_.foreignLockCount(visible) == 0)
        controller_.setLockOnAll(false, visible);
    else
        onConfirmUnlockAll_(visible);
}

#include "moc_LocksMenu.cpp"
