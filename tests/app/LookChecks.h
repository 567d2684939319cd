#pragma once

#include "ContrastChecks.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/VTStyle.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <gtest/gtest.h>

// One finished look on every surface: buttons drawn by the design system, two-way choices as
// segmented controls rather than radio pairs, destructive buttons in the fault colour, and scroll
// bars without arrow buttons. Each check walks everything under a root, so a new instance
// anywhere fails it.
namespace LookChecks {

inline QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
        ContrastChecks::nameOf(widget) + QLatin1Char('"');
}

// A style sheet that draws a box of its own, on the button or for buttons from above it.
inline bool sheetDrawsButtons(const QWidget *widget)
{
    static const QRegularExpression ownBox(QStringLiteral("background|border|QPushButton|QToolButton"));
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (at->styleSheet().contains(ownBox))
            return true;
    }
    return false;
}

inline int expectButtonsDrawnByDesignSystem(QWidget *root)
{
    int read = 0;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() ||
            !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            continue;
        ++read;
        // A style sheet's style hands what it does not draw itself to the application's.
        const bool designStyle = qobject_cast<const VTStyle *>(button->style()) ||
            (!sheetDrawsButtons(button) && qobject_cast<const VTStyle *>(QApplication::style()));
        EXPECT_TRUE(designStyle) << describe(button).toStdString() << " is drawn by another style";
    }
    return read;
}

// A choice between two is a segmented control; radio buttons stay only for an inline list of
// three or more choices.
inline void expectNoRadioPairs(QWidget *root)
{
    for (QRadioButton *radio : root->findChildren<QRadioButton *>()) {
        if (!radio->isVisible())
            continue;
        qsizetype siblings = 0;
        for (const QRadioButton *other :
             radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
            siblings += other->isVisible() ? 1 : 0;
        EXPECT_GE(siblings, 3) << describe(radio).toStdString() << " is one of a radio pair";
    }
}

inline bool reddish(const QColor &colour)
{
    const QColor hsv = colour.toHsv();
    const int hue = hsv.hsvHue();
    return hsv.hsvSaturationF() >= 0.25 && (hue >= 340 || (hue >= 0 && hue <= 20));
}

// The colour of the pixel that stands furthest from `surface`: the label's ink.
inline QColor strongestColour(const QImage &image, const QRect &area, const QColor &surface)
{
    QColor strongest = surface;
    double best = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (const double ratio = Contrast::ratio(pixel, surface); ratio > best) {
                best = ratio;
                strongest = pixel;
            }
        }
    }
    return strongest;
}

// A button that deletes, removes, erases, clears, resets or forgets is drawn in the fault colour:
// its label, or its fill under a white label.
inline int expectDestructiveButtonsInFault(QWidget *root)
{
    static const QRegularExpression verb(QStringLiteral("^(Delete|Remove|Erase|Clear|Reset|Forget)\\b"));
    int read = 0;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (!ContrastChecks::shown(button) || !text.contains(verb))
            continue;
        ++read;
        const QImage shot = ContrastChecks::shotOf(button);
        const QRect inside = shot.rect().adjusted(2, 2, -2, -2);
        const QColor fill = ContrastProbe::commonColour(shot, inside);
        EXPECT_TRUE(reddish(fill) || reddish(strongestColour(shot, inside, fill)))
            << describe(button).toStdString() << " is not drawn as destructive";
    }
    return read;
}

// A simulated device says so in one casing everywhere: "(demo)".
inline void expectOneDemoCasing(QWidget *root)
{
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->isVisible()) {
            EXPECT_FALSE(ContrastChecks::nameOf(widget).contains(QStringLiteral("(Demo)")))
                << describe(widget).toStdString();
        }
    }
}

inline bool isDivider(const QWidget *widget)
{
    const auto *frame = qobject_cast<const QFrame *>(widget);
    return frame && frame->frameShape() == QFrame::VLine;
}

// The row or column of a layout tree that holds the widget.
inline QBoxLayout *lineHolding(QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return qobject_cast<QBoxLayout *>(layout);
        if (QBoxLayout *found = lineHolding(item->layout(), widget))
            return found;
    }
    return nullptr;
}

// A divider in a bar parts two groups: it never starts or ends its row, nor stands beside another
// divider.
inline void expectNoOrphanDividers(QWidget *root)
{
    for (QFrame *divider : root->findChildren<QFrame *>()) {
        if (!divider->isVisible() || !isDivider(divider) || !divider->parentWidget())
            continue;
        QBoxLayout *line = lineHolding(divider->parentWidget()->layout(), divider);
        if (!line)
            continue;
        QList<QWidget *> shown;
        for (int i = 0; i < line->count(); ++i) {
            QWidget *each = line->itemAt(i)->widget();
            if (!each && line->itemAt(i)->layout())
                shown << nullptr; // a nested row or column counts as something between
            else if (each && each->isVisible())
                shown << each;
        }
        const qsizetype at = shown.indexOf(divider);
        const bool between =
            at > 0 && at < shown.size() - 1 && !isDivider(shown.at(at - 1)) && !isDivider(shown.at(at + 1));
        EXPECT_TRUE(between) << "an orphan divider in " << describe(divider->parentWidget()).toStdString();
    }
}

// Every scroll bar, shown or waiting for content to overflow, is the design system's track and
// thumb: its style gives it no arrow buttons at either end.
inline void expectScrollBarsWithoutArrows(QWidget *root)
{
    for (QScrollBar *bar : root->findChildren<QScrollBar *>()) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = std::max(bar->maximum(), bar->minimum() + 1);
        option.sliderPosition = bar->sliderPosition();
        option.pageStep = bar->pageStep();
        for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine}) {
            EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty())
                << "a scroll bar with arrow buttons in " << describe(bar->parentWidget()).toStdString();
        }
    }
}

inline void expectFinishedLook(QWidget *root)
{
    expectScrollBarsWithoutArrows(root);
    expectNoOrphanDividers(root);
    expectOneDemoCasing(root);
    expectButtonsDrawnByDesignSystem(root);
    expectNoRadioPairs(root);
    expectDestructiveButtonsInFault(root);
    ContrastChecks::expectFilledTextsReadable(root);
}

} // namespace LookChecks
