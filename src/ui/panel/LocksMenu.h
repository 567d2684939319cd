#pragma once

#include "ui/panel/CapsuleButton.h"

#include <QList>

#include <functional>

class RouterController;

// Locks or unlocks, in one action, every destination the panel shows (the active virtual
// panel's, else the whole router's). Locking all is immediate; unlocking all asks first through
// `onConfirmUnlockAll` while any of them is held by another client. Its menu is rebuilt each time
// it opens, from the controller as it is then.
class LocksMenu : public CapsuleButton {
    Q_OBJECT
public:
    LocksMenu(RouterController &controller, std::function<void(const QList<int> &)> onConfirmUnlockAll,
              QWidget *parent = nullptr);

    // Whether the menu belongs in the header: connected, some destination shown, and a device
    // that locks (a lock-capable vendor, or one that has reported a lock).
    static bool applies(const RouterController &controller);
    static bool anyLockable(const RouterController &controller);
    // Fills the menu afresh (also what opening it does).
    void rebuildMenu();

private:
    void refresh();

    RouterController &controller_;
    std::function<void(const QList<int> &)> onConfirmUnlockAll_;
};
