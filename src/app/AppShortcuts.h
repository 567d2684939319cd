#pragma once

#include <QKeySequence>

class QWidget;
struct AppActions;

// The application's own keys: the main windows' menus carry them, and the windows without a menu
// bar (Settings, About) answer them too, so that the keyboard reaches the application from
// whichever of its windows is in front.
namespace AppShortcuts {
QKeySequence newWindow();
QKeySequence settings();
QKeySequence quit();
// Gives a window without menus the application's keys of `actions`, and Escape to close it.
void equip(QWidget &window, const AppActions &actions);
// Shows a window of the application's own in front, restored if it was minimized; one not yet
// on screen opens centred over `opener` (see WindowPlacement).
void present(QWidget &window, QWidget *opener);
} // namespace AppShortcuts
