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
    connect(menu, &QMenu::aboutToShow, this, &LocksMenu::rebuildMenu);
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
}

void LocksMenu::rebuildMenu()
{
    QMenu *items = menu();
    items->clear();
    const QList<int> visible = visibleIndexes(controller_);
    const qsizetype locked = lockedCount(controller_, visible);
    const int foreign = controller_.foreignLockCount(visible);

    QAction *lockAll = items->addAction(SymbolIcon::icon(QStringLiteral("lock")),
                                        tr("Lock All %1").arg(qint64(visible.size())), this,
                                        [this, visible] { controller_.setLockOnAll(true, visible); });
    lockAll->setEnabled(locked != visible.size());
    QAction *unlockAll = nullptr;
    if (foreign == 0) {
        unlockAll = items->addAction(SymbolIcon::icon(QStringLiteral("lock.open")),
                                     tr("Unlock All %1").arg(qint64(locked)), this,
                                     [this, visible] { controller_.setLockOnAll(false, visible); });
    } else {
        // Destructive: it overrides whoever holds the lock, so the host asks first.
        unlockAll = items->addAction(
            SymbolIcon::icon(QStringLiteral("lock.trianglebadge.exclamationmark"), SystemColor::red),
            tr("Unlock All — %1 held elsewhere").arg(qint64(foreign)), this,
            [this, visible] { onConfirmUnlockAll_(visible); });
        vtDestructiveAction(unlockAll);
    }
    unlockAll->setEnabled(locked > 0);
}

#include "moc_LocksMenu.cpp"
