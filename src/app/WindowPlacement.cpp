#include "app/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

QPointer<WindowPlacement> placementInstance;

// The window manager's frame around `window`, as far as it is known yet.
QMargins windowFrameOf(const QWidget &window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

WindowPlacement::WindowPlacement(QObject *parent)
    : QObject(parent)
{
    placementInstance = this;
}

void WindowPlacement::openFrom(QWidget &window, QWidget *opener)
{
    if (!placementInstance || !opener)
        return;
    if (!placementInstance->openers_.contains(&window))
        connect(&window, &QObject::destroyed, placementInstance, [&window] {
            if (placementInstance)
                placementInstance->openers_.remove(&window);
        });
    placementInstance->openers_.insert(&window, opener->window());
}

QRect WindowPlacement::place(const QSize &size, const QMargins &frame, const QRect &over, const QRect &room)
{
    QRect outer(QPoint(), size.grownBy(frame).boundedTo(room.size()));
    outer.moveCenter(over.center());
    outer.moveRight(std::min(outer.right(), room.right()));
    outer.moveBottom(std::min(outer.bottom(), room.bottom()));
    outer.moveLeft(std::max(outer.left(), room.left()));
    outer.moveTop(std::max(outer.top(), room.top()));
    return outer;
}

bool WindowPlacement::isPlaced(const QWidget &widget)
{
    // Main windows keep where the operator and the window manager put them; menus, tooltips and
    // tool windows belong to the control that opened them.
    if (!widget.isWindow() || qobject_cast<const QMainWindow *>(&widget))
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

QWidget *WindowPlacement::openerOf(QWidget &window) const
{
    const auto usable = [&window](QWidget *candidate) {
        return candidate && candidate != &window && candidate->isVisible() ? candidate : nullptr;
    };
    if (QWidget *asked = usable(openers_.value(&window)))
        return asked;
    if (QWidget *parent = window.parentWidget())
        return parent->window();
    if (QWidget *active = usable(QApplication::activeWindow()))
        return active;
    return usable(lastActive_);
}

void WindowPlacement::centre(QWidget &window)
{
    const QWidget *opener = openerOf(window);
    if (!opener || !opener->screen())
        return;
    // Before its first show a window has no frame yet: the opener's, from the same window
    // manager, stands in for it.
    const QMargins own = windowFrameOf(window);
    const QMargins frame = own.isNull() ? windowFrameOf(*opener) : own;
    const QRect outer =
        place(window.size(), frame, opener->frameGeometry(), opener->screen()->availableGeometry());
    const QSize inner = outer.size().shrunkBy(frame).expandedTo(window.minimumSize());
    // Set as the window's own rectangle inside its frame: a window system that does not know the
    // frame yet would take a frame position for the window's own and leave the frame above it.
    window.setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), inner));
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::WindowActivate)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (type == QEvent::WindowActivate) {
        if (widget->isWindow())
            lastActive_ = widget;
        return false;
    }
    if (type == QEvent::Resize) {
        // A window that sizes itself as it shows (a message box fits its text) is centred again.
        if (settling_.contains(widget))
            centre(*widget);
        return false;
    }
    // A window brought back from minimized stays where it was.
    if (event->spontaneous() || !isPlaced(*widget))
        return false;
    centre(*widget);
    settling_.insert(widget);
    QTimer::singleShot(0, this, [this, widget] { settling_.remove(widget); });
    return false;
}

#include "moc_WindowPlacement.cpp"
