#include "app/OpeningFocus.h"

#include <QEvent>
#include <QWidget>

namespace {

bool isOpenedWindow(const QWidget &widget)
{
    if (!widget.isWindow())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

// The first control of the window the Tab key would reach.
QWidget *firstControl(QWidget &window)
{
    for (QWidget *widget = window.nextInFocusChain(); widget && widget != &window;
         widget = widget->nextInFocusChain()) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(&window))
            return widget;
    }
    return nullptr;
}

} // namespace

OpeningFocus::OpeningFocus(QObject *parent)
    : QObject(parent)
{ }

bool OpeningFocus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::WindowActivate && type != QEvent::Destroy) ||
        !watched->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (type == QEvent::Destroy) {
        opening_.remove(window);
        return false;
    }
    if (!isOpenedWindow(*window))
        return false;
    if (type == QEvent::Show) {
        if (!event->spontaneous()) {
            // The style draws a control's focus ring only once the keyboard has moved in that
            // window; an opening window shows it from the start.
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            opening_.insert(window);
        }
        return false;
    }
    if (!opening_.remove(window))
        return false;
    if (!window->focusWidget()) {
        if (QWidget *first = firstControl(*window))
            first->setFocus(Qt::TabFocusReason);
    }
    return false;
}

#include "moc_OpeningFocus.cpp"
