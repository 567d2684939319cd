/*
 * Gives windows without a menu bar the application's keys, and brings such windows to the front.
 * The key sequences are defined once here and used by both equip() and the main menus, so the two
 * agree.
 */
#include "app/AppShortcuts.h"

#include "app/AppActions.h"
#include "app/WindowPlacement.h"

#include <QAction>
#include <QWidget>

namespace {

void addKey(QWidget &window, const QKeySequence &keys, std::function<void()> act)
{
    // The window owns the action, but ownership alone does not activate a shortcut: it works only
    // once the action is added to the widget below.
    auto *action = new QAction(&window);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, &window, std::move(act));
    window.addAction(action);
}

} // namespace

namespace AppShortcuts {

QKeySequence newWindow()
{
    return QKeySequence::New;
}

QKeySequence settings()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QKeySequence quit()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

void equip(QWidget &window, const AppActions &actions)
{
    addKey(window, QKeySequence(Qt::Key_Escape), [&window] { window.close(); });
    if (actions.newWindow)
        addKey(window, newWindow(), actions.newWindow);
    if (actions.showSettings)
        addKey(window, settings(), [&window, show = actions.showSettings] { show(&window); });
    if (actions.quit)
        addKey(window, quit(), [&window, quit = actions.quit] { quit(&window); });
}

void present(QWidget &window, QWidget *opener)
{
    // A window not yet on screen is placed over its opener as it shows.
    if (!window.isVisible())
        WindowPlacement::openFrom(window, opener);
    // Clears only the minimized bit, so a window that was maximized before comes back maximized.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace AppShortcuts
