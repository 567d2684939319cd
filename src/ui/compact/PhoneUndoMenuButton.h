#pragma once

#include <QAction>

class RouterController;

// The first item of the compact overflow menu: undoes the newest route. It reads "Undo" and
// the newest entry's label, and is enabled only while the device is connected and has
// something to undo. It leaves the take dock's offer alone.
class PhoneUndoMenuButton : public QAction {
    Q_OBJECT
public:
    PhoneUndoMenuButton(RouterController &controller, QObject *parent = nullptr);

private:
    void refresh();

    RouterController &controller_;
};
