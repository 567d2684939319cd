#include "ui/design/VTWheelRule.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QEvent>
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

} // namespace

VTWheelRule &VTWheelRule::shared()
{
    static auto *rule = new VTWheelRule;
    return *rule;
}

bool VTWheelRule::takesWheel(const QWidget *receiver)
{
    // A popup (a menu, a picker's open list) has the pointer's whole attention while it is open.
    if (receiver->window()->windowType() == Qt::Popup || scrolls(receiver))
        return true;
    if (qobject_cast<const QAbstractSlider *>(receiver))
        return false;
    return receiver->hasFocus();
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
