#include "ui/design/VTPickerListRule.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>

#include <cstdlib>

namespace {

QRect globalRect(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The picker whose own list `window` is.
QComboBox *pickerOf(QWidget *window)
{
    auto *picker = window ? qobject_cast<QComboBox *>(window->parentWidget()) : nullptr;
    const bool ownList = picker && window->isWindow() && window->windowType() == Qt::Popup &&
        picker->view() && picker->view()->window() == window;
    return ownList ? picker : nullptr;
}

// How far the chosen item may stand from the picker's top and still read as lined up with it.
constexpr int lineUpSlack = 2;

// Whether the open list of `picker` lies over the picker without its chosen item lined up there:
// pushed back onto the screen, or with nothing chosen. The list is read where it is about to
// stand: the window system may not have been told yet, so the list's own geometry places it.
bool coversWithAnother(const QComboBox &picker, const QWidget &list)
{
    const QRect pickerRect = globalRect(&picker);
    if (!list.geometry().contains(pickerRect.center()))
        return false;
    const QAbstractItemView *view = picker.view();
    const QModelIndex chosen = view->currentIndex();
    if (!chosen.isValid())
        return true;
    const QPoint viewport = list.geometry().topLeft() + view->viewport()->mapTo(&list, QPoint(0, 0));
    return std::abs(view->visualRect(chosen).top() + viewport.y() - pickerRect.top()) > lineUpSlack;
}

// The list is placed and laid out as it is shown, before it reaches the screen: moved then, it
// never shows where it was.
void placeBeside(const QComboBox &picker, QWidget &list)
{
    if (!coversWithAnother(picker, list))
        return;
    const QRect pickerRect = globalRect(&picker);
    const QScreen *screen = QGuiApplication::screenAt(pickerRect.center());
    if (!screen)
        screen = picker.screen();
    list.setGeometry(VTPickerListRule::beside(pickerRect, list.geometry(), screen->availableGeometry()));
}

// Escape while a list is open, as the shortcut map asks who takes it and as the key arrives.
bool closesList(QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QComboBox *picker = key->matches(QKeySequence::Cancel) ? VTPickerListRule::openPicker() : nullptr;
    if (!picker)
        return false;
    // Taken as a key, it is no shortcut; arrived, it closes the list.
    if (event->type() == QEvent::KeyPress)
        picker->hidePopup();
    event->accept();
    return true;
}

} // namespace

VTPickerListRule &VTPickerListRule::shared()
{
    static auto *rule = new VTPickerListRule;
    return *rule;
}

QRect VTPickerListRule::beside(const QRect &picker, const QRect &list, const QRect &screen)
{
    QRect placed = list;
    const int below = screen.bottom() - picker.bottom();
    const int above = picker.top() - screen.top();
    if (list.height() <= below) {
        placed.moveTop(picker.bottom() + 1);
    } else if (list.height() <= above) {
        placed.moveBottom(picker.top() - 1);
    } else if (below >= above) {
        placed.setTop(picker.bottom() + 1);
        placed.setBottom(screen.bottom());
    } else {
        placed.setTop(screen.top());
        placed.setBottom(picker.top() - 1);
    }
    return placed;
}

QComboBox *VTPickerListRule::openPicker()
{
    return pickerOf(QApplication::activePopupWidget());
}

bool VTPickerListRule::eventFilter(QObject *watched, QEvent *event)
{
    if (closesList(event))
        return true;
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto *list = static_cast<QWidget *>(watched);
    if (const QComboBox *picker = pickerOf(list))
        placeBeside(*picker, *list);
    return false;
}
