#pragma once

#include "support/ContrastProbe.h"
#include "ui/design/VTSegment.h"
#include "ui/design/VTSegmentButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// Contrast read from the window's own pixels, as the operator sees them: every segmented control's
// selected segment against its neighbours and its title on it, every check box's and radio
// button's indicator against what it is drawn on, and every text on a filled control against its
// fill.
namespace ContrastChecks {

inline QString nameOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
        button && !button->text().isEmpty())
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
        return label->text();
    return widget->accessibleName();
}

// The widget's rectangle as the window draws it, brought into view first when a page scrolls it.
inline QImage shotOf(QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above))
            scroll->ensureWidgetVisible(widget, 0, 0);
    }
    QTest::qWait(0);
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

inline bool shown(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->size().isEmpty();
}

// Each returns how many controls it read, so a caller can tell it read some.
inline int expectSegmentsStandOut(QWidget *root)
{
    int read = 0;
    for (VTSegment *control : root->findChildren<VTSegment *>()) {
        const int selected = control->current();
        if (!shown(control) || selected < 0)
            continue;
        SCOPED_TRACE(nameOf(control).toStdString());
        ++read;
        const QImage shot = shotOf(control);
        const auto area = [&](int index) {
            const QAbstractButton *segment = control->segments().at(index);
            return QRect(segment->mapTo(control, QPoint()), segment->size()).adjusted(3, 3, -3, -3);
        };
        const QColor fill = ContrastProbe::commonColour(shot, area(selected));
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, area(selected), fill), Contrast::text)
            << "the title of the selected segment";
        for (const int neighbour : {selected - 1, selected + 1}) {
            if (neighbour < 0 || neighbour >= control->count())
                continue;
            EXPECT_GE(Contrast::ratio(fill, ContrastProbe::commonColour(shot, area(neighbour))),
                      Contrast::shape)
                << "against segment " << neighbour;
        }
    }
    return read;
}

// The indicator's strongest pixel against the button's surface, the colour most of it shows.
inline double indicatorContrast(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
    const QRect indicator = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    const QImage shot = shotOf(button);
    return ContrastProbe::strongestAgainst(shot, indicator, ContrastProbe::commonColour(shot, shot.rect()));
}

// Check boxes are read off and on, their signals held so nothing they drive hears it; radio buttons
// come in groups, so each is read as it stands.
inline int expectIndicatorsStandOut(QWidget *root)
{
    int read = 0;
    QList<QAbstractButton *> buttons;
    for (QCheckBox *box : root->findChildren<QCheckBox *>())
        buttons << box;
    for (QRadioButton *radio : root->findChildren<QRadioButton *>())
        buttons << radio;
    for (QAbstractButton *button : buttons) {
        if (!shown(button))
            continue;
        SCOPED_TRACE(nameOf(button).toStdString());
        ++read;
        const bool was = button->isChecked();
        const bool flips = qobject_cast<QCheckBox *>(button) != nullptr;
        for (const bool on : flips ? QList<bool>{false, true} : QList<bool>{was}) {
            const QSignalBlocker quiet(button);
            button->setChecked(on);
            EXPECT_GE(indicatorContrast(button), Contrast::shape) << (on ? "on" : "off");
        }
        const QSignalBlocker quiet(button);
        button->setChecked(was);
    }
    return read;
}

// A surface tinted with a hue, as a badge, chip, pill or accent-filled button is, rather than one of
// the greys of windows, cards and plain buttons.
inline bool tinted(const QColor &colour)
{
    return colour.toHsv().hsvSaturationF() > 0.15;
}

inline bool hasShownChildren(const QWidget *widget)
{
    for (const QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            return true;
    }
    return false;
}

// A button with words on it (segments have their own check), or anything drawn whole on a tinted
// fill: a badge, chip, pill or toast.
inline bool carriesText(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button || qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button) ||
        qobject_cast<const VTSegmentButton *>(button))
        return false;
    if (const auto *tool = qobject_cast<const QToolButton *>(button);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return false;
    return !button->text().trimmed().isEmpty();
}

// A label's words, or what a drawn badge or pill says of itself.
inline bool saysSomething(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().trimmed().isEmpty() && label->pixmap().isNull();
    return !widget->accessibleName().isEmpty();
}

// Every text on a filled control reaches the text contrast against the colour most of the control
// shows: its fill.
inline int expectFilledTextsReadable(QWidget *root)
{
    int read = 0;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!shown(widget) || widget->isWindow())
            continue;
        const bool words = carriesText(widget);
        if (!words && (hasShownChildren(widget) || qobject_cast<QAbstractButton *>(widget)))
            continue;
        const QImage shot = shotOf(widget);
        const QRect inside = shot.rect().adjusted(2, 2, -2, -2);
        if (inside.isEmpty())
            continue;
        const QColor fill = ContrastProbe::commonColour(shot, inside);
        if (!words && !(tinted(fill) && saysSomething(widget)))
            continue;
        ++read;
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, inside, fill), Contrast::text)
            << widget->metaObject()->className() << " \"" << nameOf(widget).toStdString() << "\" on "
            << fill.name().toStdString();
    }
    return read;
}

} // namespace ContrastChecks
