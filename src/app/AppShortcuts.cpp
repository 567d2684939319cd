#include "app/AppShortcuts.h"

#include "app/AppActions.h"

#include <QAction>
#include <QScreen>
#include <QWidget>

namespace {

void addKey(QWidget &window, const QKeySequence &keys, std::function<void()> act)
{
    auto *action = new QAction(&window);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, &window, std::move(act));
    window.addAction(action);
}

QPoint centredOver(const QWidget &window, const QWidget &opener)
{
    const QWidget &over = *opener.window();
    // Before its first show a window has no size of its own yet unless one was set.
    const QSize size = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    QRect placed(QPoint(), size);
    placed.moveCenter(over.frameGeometry().center());
    if (const QScreen *screen = over.screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveTop(std::max(placed.top(), room.top()));
    }
    return placed.topLeft();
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
    if (!window.isVisible() && opener)
        window.move(centredOver(window, *opener));
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace AppShortcuts
