#include "ui/design/VTWheelRule.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>

namespace {

bool scrolls(const QWidget *widget)
{
    if (qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QScrollBar *>(widget))
        return true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// A picker's open list or a menu: a popup of items, none of which a turn sets.
bool listsItems(const QWidget *window)
{
    return window->windowType() == Qt::Popup &&
        (qobject_cast<const QMenu *>(window) || qobject_cast<const QComboBox *>(window->parentWidget()));
}

} // namespace

VTWheelRule &VTWheelRule::shared()
{
    static auto *rule = new VTWheelRule;
    return *rule;
}

bool VTWheelRule::takesWheel(const QWidget *receiver)
{
    return scrolls(receiver) || listsItems(receiver->window());
}

void VTWheelRule::keepKeyboardFromWheel(QWidget *widget)
{
    if (widget->focusPolicy() == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
}

bool VTWheelRule::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType() ||
        takesWheel(static_cast<QWidget *>(watched)))
        return false;
    // Ignored and filtered, the turn is offered to the parent next, as an unhandled one would be.
    event->ignore();
    return true;
}
