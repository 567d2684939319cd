#pragma once

#include "ui/panel/CapsuleButton.h"

#include <QList>

#include <functional>

class QAction;
class RouterController;

// Locks or unlocks, in one action, every destination the panel shows (the active virtual
// panel's, else the whole router's). Locking all is immediate; unlocking all asks first through
// `onConfirmUnlockAll` while any of them is held by another client. Its two items stay the same
// actions and follow every change of the controller, open or not, and each acts on the
// destinations shown when it is chosen.
class LocksMenu : public CapsuleButton {
    Q_OBJECT
public:
    LocksMenu(RouterController &controller, std::function<void(const QList<int> &)> onConfirmUnlockAll,
              QWidget *parent = nullptr);

    // Whether the menu belongs in the header: connected, some destination shown, and a device
    // that locks (a lock-capable vendor, or one that has reported a lock).
    static bool applies(const RouterController &controller);
    static bool anyLockable(const RouterController &controller);
    // Brings the label and both items up to date with the controller (what its every change does).
    void rebuildMenu();

private:
    void refresh();
    void unlockAll();

    RouterController &controller_;
    std::function<void(const QList<int> &)> onConfirmUnlockAll_;
    QAction *lockAll_ = nullptr;
    QAction *unlockAll_ = nullptr;
    bool heldElsewhere_ = false; // what the unlock item's look shows
};
