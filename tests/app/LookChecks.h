#pragma once

#include "ContrastChecks.h"
#include "DestructiveMeaning.h"
#include "TextContrastChecks.h"

#include "support/SheetChecks.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTStyle.h"
#include "ui/devices/RouteTile.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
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

// A button whose meaning destroys something is drawn in the fault colour: its label, or its fill
// under a white label.
inline int expectDestructiveButtonsInFault(QWidget *root)
{
    int read = 0;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        const QString text = button->text().remove(QLatin1Char('&'));
        if (!ContrastChecks::shown(button) || !DestructiveMeaning::destroys(text, button))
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

// Symbols come from the icon table, drawn in the view's colours and sizes; a character of the font
// standing in for one ("♪", "⚠", "●", "▸", "✓") is a symbol drawn as text. Arrows stay: a "→"
// between two names is part of what they say.
inline bool isPictograph(uint c)
{
    return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
        (c >= 0x1F300 && c <= 0x1FAFF);
}

inline bool textStandsInForSymbol(const QString &text)
{
    const QList<uint> points = text.trimmed().toUcs4();
    return !points.isEmpty() && (isPictograph(points.first()) || isPictograph(points.last()));
}

// What a widget shows as text: a label's or a button's text, or the lines a tile paints.
inline QStringList shownTexts(const QWidget *widget)
{
    if (const auto *tile = qobject_cast<const RouteTile *>(widget))
        return {tile->face().number, tile->face().caption, tile->face().text};
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return {label->text()};
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return {button->text()};
    return {};
}

inline void expectSymbolsFromTheIconTable(QWidget *root)
{
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        for (const QString &text : shownTexts(widget)) {
            EXPECT_FALSE(textStandsInForSymbol(text))
                << describe(widget).toStdString() << " draws a symbol as text: " << text.toStdString();
        }
    }
}

// The label colours, strongest first: a text's role is the one its drawn ink comes nearest.
inline const SystemColor labelRoles[] = {SystemColor::label, SystemColor::secondaryLabel,
                                         SystemColor::tertiaryLabel, SystemColor::quaternaryLabel};

inline const char *roleName(SystemColor role)
{
    switch (role) {
    case SystemColor::label:
        return "label";
    case SystemColor::secondaryLabel:
        return "secondary";
    case SystemColor::tertiaryLabel:
        return "tertiary";
    default:
        return "quaternary";
    }
}

// A colour as it shows over `surface`.
inline QColor over(const QColor &ink, const QColor &surface)
{
    const double a = ink.alphaF();
    return QColor::fromRgbF(float(ink.redF() * a + surface.redF() * (1 - a)),
                            float(ink.greenF() * a + surface.greenF() * (1 - a)),
                            float(ink.blueF() * a + surface.blueF() * (1 - a)));
}

inline double distance(const QColor &a, const QColor &b)
{
    return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) +
        std::abs(a.blueF() - b.blueF());
}

// The label colour the widget's text is drawn in, read from its pixels.
inline SystemColor drawnRole(QWidget *widget)
{
    const QImage shot = ContrastChecks::shotOf(widget);
    const QColor surface = ContrastProbe::commonColour(shot, shot.rect());
    const QColor ink = ContrastProbe::strongestColour(shot, shot.rect(), surface);
    SystemColor nearest = SystemColor::label;
    for (const SystemColor role : labelRoles) {
        if (distance(ink, over(SystemColors::current(role), surface)) <
            distance(ink, over(SystemColors::current(nearest), surface)))
            nearest = role;
    }
    return nearest;
}

// What the design gives an element: a label colour (read from the drawn pixels), the semibold
// weight (the widget's font), or the prominent look of a button (accent fill, white label).
struct Role {
    std::optional<SystemColor> ink;
    std::optional<bool> semibold;
    bool prominent = false;
};

// A checklist step's title steps back once its step is done; its state is its symbol's name,
// the widget laid out just before it.
inline Role checklistStepRole(const QWidget *title)
{
    const QObjectList &siblings = title->parentWidget()->children();
    const qsizetype at = siblings.indexOf(title);
    const auto *icon = at > 0 ? qobject_cast<const QWidget *>(siblings.at(at - 1)) : nullptr;
    const bool done = icon && icon->accessibleName().endsWith(QStringLiteral(", done"));
    return {done ? SystemColor::secondaryLabel : SystemColor::label};
}

// A link row's switcher source is semibold while the row is adjusted, which its revert button
// beside it says.
inline Role switcherSourceRole(const QWidget *menu)
{
    bool adjusted = false;
    for (const QAbstractButton *button : menu->parentWidget()->findChildren<QAbstractButton *>())
        adjusted = adjusted || (button->isVisible() && button->toolTip() == QStringLiteral("Back to 1-to-1"));
    return {std::nullopt, adjusted};
}

// The elements whose colour, weight or look the design gives, found by name wherever they show.
struct TextRole {
    const char *objectName;
    Role (*role)(const QWidget *widget);
};

inline const TextRole textRoles[] = {
    {"sectionCount", [](const QWidget *) { return Role{SystemColor::secondaryLabel}; }},
    {"deskButtonCount", [](const QWidget *) { return Role{SystemColor::secondaryLabel}; }},
    {"routeLogAddress", [](const QWidget *) { return Role{SystemColor::tertiaryLabel}; }},
    {"checklistStepTitle", checklistStepRole},
    {"switcherSourceMenu", switcherSourceRole},
    {"checkAddress",
     [](const QWidget *) {
         return Role{std::nullopt, false, true};
     }},
    {"useAnswer",
     [](const QWidget *) {
         return Role{std::nullopt, false, true};
     }},
    {"enableRemote",
     [](const QWidget *) {
         return Role{std::nullopt, false, true};
     }},
};

// The program's own style for the widgets drawn while it lives, as the running application
// draws them; the test's own style comes back afterwards.
struct DesignStyle {
    DesignStyle()
        : previous(QApplication::style()->name())
    {
        QApplication::setStyle(new VTStyle);
    }
    ~DesignStyle() { QApplication::setStyle(previous); }
    DesignStyle(const DesignStyle &) = delete;
    DesignStyle &operator=(const DesignStyle &) = delete;

    QString previous;
};

inline void expectProminent(QWidget *button)
{
    const QImage shot = ContrastChecks::shotOf(button);
    const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
    const QColor fill = ContrastProbe::commonColour(shot, inside);
    const QColor accent = vtProminentFill(SystemColors::current(SystemColor::accent));
    EXPECT_LT(distance(fill, accent), 0.2)
        << describe(button).toStdString() << " is filled in " << fill.name().toStdString()
        << ", not the prominent " << accent.name().toStdString();
    EXPECT_GE(ContrastProbe::strongestAgainst(shot, inside, fill), Contrast::text)
        << describe(button).toStdString() << "'s label on its fill";
}

// Every element of the table shown under the root, in the colour, weight or look of its role.
// Returns how many it read.
inline int expectTextsInTheirRoles(QWidget *root)
{
    int read = 0;
    for (const TextRole &entry : textRoles) {
        for (QWidget *widget : root->findChildren<QWidget *>(QString::fromLatin1(entry.objectName))) {
            if (!ContrastChecks::shown(widget) || ContrastChecks::nameOf(widget).isEmpty())
                continue;
            ++read;
            const std::string what = describe(widget).toStdString() + " (" + entry.objectName + ")";
            const Role role = entry.role(widget);
            if (role.ink) {
                EXPECT_STREQ(roleName(drawnRole(widget)), roleName(*role.ink)) << what;
            }
            if (role.semibold) {
                EXPECT_EQ(widget->font().weight() >= QFont::DemiBold, *role.semibold) << what;
            }
            if (role.prominent)
                expectProminent(widget);
        }
    }
    return read;
}

inline void expectFinishedLook(QWidget *root)
{
    expectScrollBarsWithoutArrows(root);
    expectNoOrphanDividers(root);
    expectOneDemoCasing(root);
    expectButtonsDrawnByDesignSystem(root);
    expectNoRadioPairs(root);
    expectDestructiveButtonsInFault(root);
    expectSymbolsFromTheIconTable(root);
    expectTextsInTheirRoles(root);
    ContrastChecks::expectFilledTextsReadable(root);
    TextContrastChecks::expectTextsReadable(root);
    SheetChecks::expectCancelBeforeConfirm(root);
    SheetChecks::expectNoPlatformAlertIcons(root);
    SheetChecks::expectPlainFieldsUnfilled(root);
}

} // namespace LookChecks
