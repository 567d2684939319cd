#pragma once

#include <QToolButton>

#include <functional>

class RouterController;

// The "More" menu of the narrow-window layout: the take mode, the routing direction and select
// all of a router, and the sheets the wide header would open. Items whose sheet no view has
// registered are left out. The menu is built afresh each time it opens.
class CompactMenu : public QToolButton {
    Q_OBJECT
public:
    CompactMenu(RouterController &controller, std::function<void(const QString &)> openSheet,
                QWidget *parent = nullptr);

    // Fills the menu from the controller as it is now (also what opening it does).
    void rebuild();

private:
    void addRouting(QMenu &menu);

    RouterController &controller_;
    std::function<void(const QString &)> openSheet_;
};
