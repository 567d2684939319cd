#pragma once

#include "ui/design/TurnCoalescer.h"

#include <QStringList>
#include <QToolButton>

#include <functional>

class RouterController;
struct Salvo;

// The "More" menu of the narrow-window layout: the take mode, the routing direction and select
// all of a router, its virtual panels and presets, and the sheets the wide header would open. Items whose
// sheet no view has registered are left out. The menu is built afresh each time it opens, and again
// whenever what it shows changes, so that an open menu never offers a stale choice.
class CompactMenu : public QToolButton {
    Q_OBJECT
public:
    CompactMenu(RouterController &controller, std::function<void(const QString &)> openSheet,
                QWidget *parent = nullptr);

    // What the panel items and the preset items do: `newPanel` opens the editor on a new panel,
    // `fire` asks before a preset is fired. Without them those items are left out.
    void setRouterActions(std::function<void()> newPanel, std::function<void(const Salvo &)> fire);

    // Fills the menu from the controller as it is now (also what opening it does).
    void rebuild();

private:
    // Builds the menu again when anything it shows differs from what it was built from.
    void follow();
    QStringList shows() const;
    void addRouting(QMenu &menu);
    void addPanels(QMenu &menu);
    void addPresets(QMenu &menu);

    RouterController &controller_;
    std::function<void(const QString &)> openSheet_;
    std::function<void()> newPanel_;
    std::function<void(const Salvo &)> fire_;
    QStringList built_;
    TurnCoalescer turn_{this, [this] { follow(); }};
};
