#pragma once

#include "ContrastChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// The operator's place in a view survives what they did not do: every control, an open picker or
// menu and the control with the keyboard are the same widgets, still shown, after a cut, a route
// change, a link event or a rename arrives. A view that tears its rows down and makes them again
// fails, however it builds them.
namespace KeepsPlaceChecks {

using Deliver = std::function<void()>;

inline QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
        ContrastChecks::nameOf(widget) + QLatin1Char('"');
}

// Every shown control under `root` the operator can reach with the keyboard or the pointer.
inline QList<QWidget *> controls(QWidget *root)
{
    QList<QWidget *> found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
            (widget->focusPolicy() & Qt::TabFocus);
        if (control && widget->isVisible() && widget->window() == root->window())
            found.append(widget);
    }
    return found;
}

// The menu a button opens, where it has one.
inline QMenu *menuOf(QWidget *widget)
{
    if (const auto *tool = qobject_cast<QToolButton *>(widget))
        return tool->menu();
    if (const auto *push = qobject_cast<QPushButton *>(widget))
        return push->menu();
    return nullptr;
}

// Every control made before the change is still there and shown after it.
inline void expectControlsKept(QWidget *root, const Deliver &deliver)
{
    QList<std::pair<QPointer<QWidget>, QString>> held;
    for (QWidget *widget : controls(root))
        held.append({widget, describe(widget)});
    ASSERT_FALSE(held.isEmpty());
    deliver();
    for (const auto &[widget, name] : held) {
        EXPECT_FALSE(widget.isNull()) << name.toStdString() << " was made again";
        if (widget) {
            EXPECT_TRUE(widget->isVisible()) << name.toStdString() << " was hidden";
        }
    }
}

// A picker with its list open and the keyboard: the list stays open on the same picker.
inline void expectPickerKept(QComboBox *picker, const Deliver &deliver)
{
    const QString name = describe(picker);
    const QPointer<QComboBox> held(picker);
    picker->setFocus(Qt::TabFocusReason);
    picker->showPopup();
    if (!picker->view()->isVisible())
        return; // a picker with nothing to choose opens no list
    deliver();
    ASSERT_FALSE(held.isNull()) << name.toStdString() << " was made again with its list open";
    EXPECT_TRUE(held->view()->isVisible()) << name.toStdString() << "'s list closed";
    EXPECT_EQ(held->window()->focusWidget(), held.data()) << name.toStdString() << " lost the keyboard";
    held->hidePopup();
}

// A button's menu, open: it stays open, and the button stays.
inline void expectMenuKept(QWidget *button, QMenu *menu, const Deliver &deliver)
{
    const QString name = describe(button);
    const QPointer<QWidget> heldButton(button);
    const QPointer<QMenu> heldMenu(menu);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    QCoreApplication::processEvents();
    if (!menu->isVisible())
        return; // an empty menu does not open
    deliver();
    EXPECT_FALSE(heldButton.isNull()) << name.toStdString() << " was made again with its menu open";
    ASSERT_FALSE(heldMenu.isNull()) << name.toStdString() << "'s menu went";
    EXPECT_TRUE(heldMenu->isVisible()) << name.toStdString() << "'s menu closed";
    heldMenu->close();
}

// Notes whether a control was disabled at some moment, when no control can keep the keyboard.
class DisabledWatch : public QObject {
public:
    explicit DisabledWatch(QWidget *control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }
    bool wasDisabled = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled())
            wasDisabled = true;
        return false;
    }
};

// The control with the keyboard keeps it, unless the change disabled it for a while (Connect while
// a device connects), since a disabled control cannot hold the keyboard.
inline void expectFocusKept(QWidget *control, const Deliver &deliver)
{
    const QString name = describe(control);
    const QPointer<QWidget> held(control);
    control->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != control)
        return; // a control its window does not let take the keyboard now
    const QPointer<DisabledWatch> watch(new DisabledWatch(control));
    deliver();
    ASSERT_FALSE(held.isNull()) << name.toStdString() << " was made again while it had the keyboard";
    const bool disabled = watch->wasDisabled;
    delete watch.data();
    if (disabled)
        return;
    QWidget *now = QApplication::focusWidget();
    EXPECT_EQ(now, held.data()) << name.toStdString() << " lost the keyboard to "
                                << (now ? describe(now).toStdString() : std::string("nothing"));
}

// All of the above over one view: the controls once, then each picker and each menu opened in turn,
// and the keyboard given to the first, the middle and the last control.
inline void expectPlaceKept(QWidget *root, const Deliver &deliver)
{
    expectControlsKept(root, deliver);
    // Held by pointers that notice a control made again, so that the walk goes on past one.
    const auto held = [root] {
        QList<QPointer<QWidget>> found;
        for (QWidget *widget : controls(root))
            found.append(widget);
        return found;
    };
    for (const QPointer<QWidget> &widget : held()) {
        if (!widget || !widget->isEnabled())
            continue;
        if (auto *picker = qobject_cast<QComboBox *>(widget.data()))
            expectPickerKept(picker, deliver);
        else if (QMenu *menu = menuOf(widget))
            expectMenuKept(widget, menu, deliver);
    }
    QList<QPointer<QWidget>> focusable;
    for (const QPointer<QWidget> &widget : held())
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            focusable.append(widget);
    for (const qsizetype at : {qsizetype(0), focusable.size() / 2, focusable.size() - 1})
        if (at >= 0 && at < focusable.size() && focusable.at(at))
            expectFocusKept(focusable.at(at), deliver);
}

} // namespace KeepsPlaceChecks
