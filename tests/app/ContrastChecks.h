#pragma once

#include "support/ContrastProbe.h"
#include "ui/design/VTSegment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

// Contrast read from the window's own pixels, as the operator sees them: every segmented control's
// selected segment against its neighbours and its title on it, and every check box's and radio
// button's indicator against what it is drawn on.
namespace ContrastChecks {

inline QString nameOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
        button && !button->text().isEmpty())
        return button->text();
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

} // namespace ContrastChecks
