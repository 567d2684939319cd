#pragma once

#include "support/WheelNotch.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

// A wheel notch over every control of a view, sent as the window system sends one, where the
// pointer would rest on it while the operator scrolls the page, once with the keyboard elsewhere
// and once with it on the control: the control keeps its value and the keyboard stays where it
// was, and where the page can move the page scrolls.
namespace WheelChecks {

inline QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" [%1]").arg(widget->accessibleName());
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
             button && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text());
    else if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    return text;
}

inline bool scrolls(const QWidget *widget)
{
    if (qobject_cast<const QAbstractScrollArea *>(widget) || qobject_cast<const QScrollBar *>(widget))
        return true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// What the operator set on a control, as far as it shows one; empty for a control without a value.
inline QString valueOf(QWidget *widget)
{
    if (qobject_cast<QScrollBar *>(widget) || scrolls(widget))
        return {};
    if (const auto *picker = qobject_cast<QComboBox *>(widget))
        return QStringLiteral("%1 %2").arg(picker->currentIndex()).arg(picker->currentText());
    if (const auto *slider = qobject_cast<QAbstractSlider *>(widget))
        return QString::number(slider->value());
    if (const auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->text();
    if (const auto *tabs = qobject_cast<QTabBar *>(widget))
        return QString::number(tabs->currentIndex());
    if (const auto *field = qobject_cast<QLineEdit *>(widget))
        return field->text();
    if (const auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->isCheckable() ? QString::number(button->isChecked()) : QString();
    // A painted picker or stepper says its value to assistive technology.
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget)) {
        QString value = face->text(QAccessible::Value);
        if (const QAccessible::State state = face->state(); state.checkable)
            value += state.checked ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
        if (QAccessibleValueInterface *number = face->valueInterface())
            value += QLatin1Char(' ') + number->currentValue().toString();
        return value;
    }
    return {};
}

// Every shown control of the view the operator could rest the pointer on: what takes a click or
// the keyboard, leaving out what scrolls (a list, its bars), where the wheel belongs.
inline QList<QWidget *> controls(QWidget *root)
{
    QList<QWidget *> found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
            qobject_cast<QAbstractSlider *>(widget) || qobject_cast<QAbstractSpinBox *>(widget) ||
            qobject_cast<QTabBar *>(widget) || (widget->focusPolicy() & Qt::ClickFocus);
        if (control && !scrolls(widget) && widget->isVisible() && widget->window() == root->window())
            found.append(widget);
    }
    return found;
}

using Values = QList<std::pair<QPointer<QWidget>, QString>>;

inline Values values(QWidget *root)
{
    Values read;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->window() == root->window())
            read.append({widget, valueOf(widget)});
    }
    return read;
}

// Opens every disclosure of the view (a checkable tool button showing a right arrow), so that the
// rows behind each are walked too; the rows a disclosure shows may hold further ones.
inline void openDisclosures(QWidget *root)
{
    for (int round = 0; round < 4; ++round) {
        bool opened = false;
        for (QToolButton *button : root->findChildren<QToolButton *>()) {
            if (button->isVisible() && button->isEnabled() && button->isCheckable() && !button->isChecked() &&
                button->arrowType() == Qt::RightArrow) {
                button->click();
                opened = true;
            }
        }
        if (!opened)
            return;
        QTest::qWait(0);
    }
}

inline QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The widget's ancestors inside its window, innermost first: a popover or a sheet stands over the
// window it was opened from, not inside it.
inline QList<QWidget *> above(const QWidget *widget)
{
    QList<QWidget *> parts;
    for (QWidget *part = widget->isWindow() ? nullptr : widget->parentWidget(); part;
         part = part->isWindow() ? nullptr : part->parentWidget())
        parts.append(part);
    return parts;
}

// The part of the widget its ancestors let through, in window coordinates.
inline QRect visiblePart(const QWidget *widget)
{
    QRect shown = inWindow(widget);
    for (const QWidget *part : above(widget))
        shown &= inWindow(part);
    return shown;
}

// The page around the widget that can scroll up and down: its nearest scrolling ancestor.
inline QScrollBar *pageBar(QWidget *widget)
{
    for (QWidget *above : WheelChecks::above(widget)) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(above);
            area && area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
            return area->verticalScrollBar();
    }
    return nullptr;
}

// Brings the widget into its pages' view, as the operator would scroll to it.
inline void reveal(QWidget *widget)
{
    for (QWidget *above : WheelChecks::above(widget)) {
        if (auto *area = qobject_cast<QScrollArea *>(above);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 0, 0);
    }
}

struct Walk {
    int notches = 0;
    int scrolled = 0;
};

// Whether the keyboard can be put on the control, as Tab or a click would.
inline bool holdsKeyboard(QWidget *control)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus) || control->focusProxy() == focus);
}

// The keyboard put on the control, or taken from it; false when the control cannot hold it.
inline bool placeKeyboard(QWidget *control, bool on)
{
    if (!on) {
        if (holdsKeyboard(control))
            QApplication::focusWidget()->clearFocus();
        return true;
    }
    if (!(control->focusPolicy() & Qt::StrongFocus) || !control->isEnabled())
        return false;
    // A popover holds the keyboard while it is open; another window takes it once it is active.
    if (control->window()->windowType() != Qt::Popup)
        QApplication::setActiveWindow(control->window());
    control->setFocus(Qt::TabFocusReason);
    return holdsKeyboard(control);
}

// One notch over the control where the operator sees it: no value moves, the keyboard stays where
// it was, and a page that can move in the notch's direction does.
inline void expectNotchPassesOn(QWidget *root, const QPointer<QWidget> &control, bool keyboard, Walk &walk)
{
    if (!control || !control->isVisible() || !placeKeyboard(control, keyboard))
        return;
    reveal(control);
    const QRect part = visiblePart(control);
    if (part.isEmpty())
        return;
    QWidget *window = root->window();
    const QPoint point = part.center();
    QWidget *hit = window->childAt(point);
    // Something drawn over it (a floating bar) takes the pointer there.
    if (!hit || (hit != control && !control->isAncestorOf(hit)))
        return;
    const QString name = describe(control) + (keyboard ? QStringLiteral(" (with the keyboard)") : QString());
    const Values before = values(root);
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();
    QScrollBar *bar = pageBar(control);
    const int delta = bar && bar->value() == bar->maximum() ? 120 : -120;
    const int barBefore = bar ? bar->value() : 0;
    wheelNotch(window, point, delta);
    ++walk.notches;
    EXPECT_FALSE(control.isNull()) << name.toStdString() << " went under the wheel";
    for (const auto &[widget, value] : before) {
        if (widget) {
            EXPECT_EQ(valueOf(widget).toStdString(), value.toStdString())
                << "a notch over " << name.toStdString() << " changed " << describe(widget).toStdString();
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), focusBefore.data())
        << "a notch over " << name.toStdString() << " moved the keyboard";
    if (bar) {
        EXPECT_NE(bar->value(), barBefore)
            << "a notch over " << name.toStdString() << " did not scroll its page";
        walk.scrolled += bar->value() != barBefore;
    }
}

// The notch over each control of the view, with the keyboard off the control and then on it.
inline Walk expectWheelPassesOn(QWidget *root)
{
    Walk walk;
    openDisclosures(root);
    QList<QPointer<QWidget>> held;
    for (QWidget *widget : controls(root))
        held.append(widget);
    for (const QPointer<QWidget> &control : std::as_const(held))
        for (const bool keyboard : {false, true})
            expectNotchPassesOn(root, control, keyboard, walk);
    return walk;
}

} // namespace WheelChecks
