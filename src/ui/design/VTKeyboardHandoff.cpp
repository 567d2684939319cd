#include "ui/design/VTKeyboardHandoff.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace {

// How far apart two rectangles stand: zero for touching or overlapping ones.
int gap(const QRect &one, const QRect &other)
{
    const int across = std::max({0, other.left() - one.right(), one.left() - other.right()});
    const int down = std::max({0, other.top() - one.bottom(), one.top() - other.bottom()});
    return across + down;
}

bool takesKeyboard(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
        widget->isVisibleTo(window) && !widget->focusProxy();
}

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The control in `part` that stands nearest `stood`; none when the part has none.
QWidget *nearestIn(QWidget *part, QWidget *window, const QRect &stood)
{
    QWidget *nearest = nullptr;
    int nearestGap = std::numeric_limits<int>::max();
    for (QWidget *widget : part->findChildren<QWidget *>()) {
        if (!takesKeyboard(widget, window))
            continue;
        if (const int distance = gap(stood, inWindow(widget)); distance < nearestGap) {
            nearest = widget;
            nearestGap = distance;
        }
    }
    return nearest;
}

// Where the keyboard goes from a control that stood at `stood` in `parts`: the control nearest it
// in the innermost part that still has one. Where Qt's own move, to the next stop of the tab
// order, stays in that part (a removed row's next row), it is kept.
QWidget *successor(const QList<QPointer<QWidget>> &parts, QWidget *window, const QRect &stood,
                   QWidget *automatic)
{
    for (const QPointer<QWidget> &part : parts) {
        if (!part || part->window() != window)
            continue;
        if (QWidget *nearest = nearestIn(part, window, stood))
            return automatic && part->isAncestorOf(automatic) ? automatic : nearest;
    }
    return nullptr;
}

// The parts of the view around a control, innermost first, up to its window.
QList<QPointer<QWidget>> partsAround(QWidget *control)
{
    QList<QPointer<QWidget>> parts;
    for (QWidget *above = control->parentWidget(); above; above = above->parentWidget()) {
        parts.append(above);
        if (above->isWindow())
            break;
    }
    return parts;
}

} // namespace

VTKeyboardHandoff &VTKeyboardHandoff::shared()
{
    static auto *handoff = new VTKeyboardHandoff;
    return *handoff;
}

QWidget *VTKeyboardHandoff::nearestIn(QWidget *part, const QRect &stood)
{
    return ::nearestIn(part, part->window(), stood);
}

bool VTKeyboardHandoff::takesKeyboard(const QWidget *control)
{
    return ::takesKeyboard(control, control->window());
}

void VTKeyboardHandoff::watch(QApplication *application)
{
    connect(application, &QApplication::focusChanged, this, &VTKeyboardHandoff::focusChanged,
            Qt::UniqueConnection);
    application->installEventFilter(this);
}

void VTKeyboardHandoff::unwatch(QApplication *application)
{
    disconnect(application, &QApplication::focusChanged, this, &VTKeyboardHandoff::focusChanged);
    application->removeEventFilter(this);
}

// A control is told why it takes the keyboard before the application says where it went.
bool VTKeyboardHandoff::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        lastReason_ = static_cast<QFocusEvent *>(event)->reason();
    return QObject::eventFilter(watched, event);
}

void VTKeyboardHandoff::focusChanged(QWidget *old, QWidget *now)
{
    if (!old || old->isWindow() || (now && now->window() != old->window()))
        return;
    // Moving on from where the dropped keyboard was put automatically (that control going too)
    // keeps the place it was dropped from.
    const bool drop = !now || !old->isVisible() || !old->isEnabled();
    if (pending_ && dropped_ && old == automatic_.data() && window_ == old->window()) {
        // Qt moves the keyboard from a control that goes as a Tab would; a view that puts it
        // somewhere itself, in the same turn, gives another reason and is left alone.
        if (now && lastReason_ != Qt::TabFocusReason && lastReason_ != Qt::BacktabFocusReason) {
            dropped_ = false;
            return;
        }
        if (drop) {
            automatic_ = now;
            return;
        }
    }
    dropped_ = drop;
    // Read now: the control may be on its way out, its parents and place still there to read.
    window_ = old->window();
    stood_ = inWindow(old);
    parts_ = partsAround(old);
    left_ = old;
    automatic_ = now;
    if (pending_)
        return;
    pending_ = true;
    // Once the view has finished what the press started (a row made, a progress shown).
    QTimer::singleShot(0, this, &VTKeyboardHandoff::handOff);
}

void VTKeyboardHandoff::handOff()
{
    pending_ = false;
    // Controls the view made in the same turn are shown by calls it queued, and its rows are laid
    // out again, so that where each control stands is where the operator will see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *window = window_.data();
    if (!window || !window->isVisible() || !window->isActiveWindow())
        return;
    // A control still shown and enabled when it gave the keyboard away did so on purpose (Tab, a
    // view's choice, the window losing activation), whatever became of it since; so did a view
    // that chose where the keyboard goes after the drop.
    const bool gone = !left_ || !left_->isVisibleTo(window) || !left_->isEnabled();
    if (!dropped_ || !gone || window->focusWidget() != automatic_.data())
        return;
    QWidget *next = successor(parts_, window, stood_, automatic_.data());
    if (next && next != window->focusWidget())
        next->setFocus(Qt::OtherFocusReason);
}
