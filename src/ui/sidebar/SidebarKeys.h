#pragma once

#include "ui/sidebar/SidebarModel.h"

#include <QObject>

#include <optional>

class QKeyEvent;
class RouterSidebar;
class SidebarDelegate;

// The sidebar from the keyboard. Up and Down go from row to row past the rows with nothing to do
// (a device row is selected as it is reached, as in any list); Home and End go to the first and
// last of them. Left and Right close and open a parent row, or move between the Devices header's
// controls. Return or Space presses what the row offers: it selects a group or a member, opens
// the add-device sheet, the offline list, the Devices menu or the rack check. The Menu key or
// Shift+F10 opens the row's context menu, and Delete asks to delete what is selected. The row the
// keyboard is on keeps its place when the rows are rebuilt.
class SidebarKeys : public QObject {
    Q_OBJECT

public:
    SidebarKeys(RouterSidebar &sidebar, SidebarDelegate &delegate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(const QKeyEvent &key);
    bool isStop(int row) const;
    void step(int from, int by);
    void goTo(int row);
    void openOrClose(bool open);
    void press();
    void openMenu();
    void enter();
    // The current row on the screen: its lower left corner, inside the row.
    QPoint anchor(const QRectF &area) const;

    RouterSidebar &sidebar_;
    SidebarDelegate &delegate_;
    std::optional<SidebarModel::Row> held_;
};
