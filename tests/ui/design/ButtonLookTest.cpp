// The design system's buttons and menus: chevrons on the label's line, destructive menu items in
// the fault colour, and a default button's label readable on its accent fill.
#include "support/ContrastProbe.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTStepper.h"
#include "ui/design/VTStyle.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The rows of the area holding pixels that stand 3:1 from `surface`.
std::pair<int, int> markedRows(const QImage &shot, const QRect &area, const QColor &surface)
{
    int top = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Contrast::ratio(QColor::fromRgb(shot.pixel(x, y)), surface) >= Contrast::shape) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

bool reddish(const QColor &colour)
{
    const QColor hsv = colour.toHsv();
    return hsv.hsvSaturationF() >= 0.25 && (hsv.hsvHue() >= 340 || (hsv.hsvHue() >= 0 && hsv.hsvHue() <= 20));
}

// A tool button or push button that opens a menu marks it beside its label, on the label's line:
// between the baseline and the top of a lower-case letter, not in the button's bottom corner.
TEST(ButtonLook, AMenuChevronSitsOnTheLabelsLine)
{
    VTStyle style;
    for (const bool tool : {true, false}) {
        SCOPED_TRACE(tool ? "tool button" : "push button");
        QWidget host;
        host.setPalette(SystemColors::palette(ColorScheme::light));
        host.setAutoFillBackground(true);
        QMenu menu;
        menu.addAction(QStringLiteral("Full Router"));
        QAbstractButton *button = nullptr;
        if (tool) {
            auto *toolButton = new QToolButton(&host);
            toolButton->setPopupMode(QToolButton::InstantPopup);
            toolButton->setMenu(&menu);
            button = toolButton;
        } else {
            auto *push = new QPushButton(&host);
            push->setMenu(&menu);
            button = push;
        }
        button->setStyle(&style);
        button->setText(QStringLiteral("Full Router"));
        button->resize(button->sizeHint().width(), 34);
        host.resize(button->size());
        const QImage shot = host.grab().toImage();
        const QFontMetrics metrics(button->font());
        const double baseline = button->height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2.0;
        const QColor surface = ContrastProbe::commonColour(shot, shot.rect());
        const QRect chevron(button->width() - 14, 2, 11, button->height() - 4);
        const auto [top, bottom] = markedRows(shot, chevron, surface);
        ASSERT_GE(top, 0) << "no chevron drawn";
        EXPECT_LE(bottom, baseline + 1) << "below the baseline at " << baseline;
        EXPECT_GE(top, baseline - metrics.xHeight() - 1) << "above the lower-case letters";
    }
}

// A menu item that destroys something is worded in the fault colour in both schemes; its
// neighbours keep the menu's text colour.
TEST(ButtonLook, ADestructiveMenuItemIsWordedInTheFaultColour)
{
    VTStyle style;
    QMenu menu;
    menu.setStyle(&style);
    QAction *send = menu.addAction(QStringLiteral("Send"));
    QAction *remove = menu.addAction(QStringLiteral("Delete"));
    vtDestructiveAction(remove);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        menu.setPalette(SystemColors::palette(scheme));
        menu.ensurePolished();
        menu.resize(menu.sizeHint());
        const QImage shot = menu.grab().toImage();
        const auto ink = [&](QAction *action) {
            const QRect area = menu.actionGeometry(action).adjusted(2, 2, -2, -2);
            const QColor ground = ContrastProbe::commonColour(shot, area);
            QColor strongest = ground;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QColor pixel = QColor::fromRgb(shot.pixel(x, y));
                    if (Contrast::ratio(pixel, ground) > Contrast::ratio(strongest, ground))
                        strongest = pixel;
                }
            }
            return std::pair{strongest, ground};
        };
        const auto [deleteInk, deleteGround] = ink(remove);
        EXPECT_TRUE(reddish(deleteInk)) << deleteInk.name().toStdString();
        EXPECT_GE(Contrast::ratio(deleteInk, deleteGround), Contrast::text);
        EXPECT_FALSE(reddish(ink(send).first));
    }
}

// The default button is filled with the accent, and its white label reads on it in both schemes.
TEST(ButtonLook, TheDefaultButtonsLabelReadsOnItsFill)
{
    VTStyle style;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        QPushButton button(QStringLiteral("Save"));
        button.setStyle(&style);
        button.setPalette(SystemColors::palette(scheme));
        button.setDefault(true);
        button.resize(120, 32);
        const QImage shot = button.grab().toImage();
        const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
        const QColor fill = ContrastProbe::commonColour(shot, inside);
        EXPECT_GT(fill.toHsv().hsvSaturationF(), 0.5)
            << "filled with the accent: " << fill.name().toStdString();
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, inside, fill), Contrast::text);
    }
}

// A borderless button has no panel, so its label is in the accent, readable on the window, in
// both schemes; a label the view inked itself keeps its colour.
TEST(ButtonLook, ABorderlessButtonsLabelIsInTheAccent)
{
    VTStyle style;
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        const ColorScheme scheme = ThemeManager::shared().scheme();
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        QPushButton button(QStringLiteral("Export Configuration…"));
        button.setStyle(&style);
        button.setFlat(true);
        button.resize(200, 32);
        const QImage shot = button.grab().toImage();
        const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
        const QColor window = button.palette().color(QPalette::Window);
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, inside, window), Contrast::text);
        const QColor ink = ContrastProbe::strongestColour(shot, inside, window);
        EXPECT_GT(ink.toHsv().hsvSaturationF(), 0.4) << "in the accent: " << ink.name().toStdString();

        QPalette inked = button.palette();
        inked.setColor(QPalette::ButtonText, Qt::red);
        button.setPalette(inked);
        EXPECT_TRUE(reddish(ContrastProbe::strongestColour(button.grab().toImage(), inside, window)));
    }
    ThemeManager::shared().setTheme(AppTheme::system);
}

} // namespace

namespace {

// A stepper shows its arrows alone, never a second copy of the value its view shows beside it, and
// steps from the keyboard.
TEST(ButtonLook, AStepperShowsOnlyItsArrows)
{
    VTStepper stepper;
    stepper.setRange(1, 200);
    stepper.setValue(12);
    stepper.resize(stepper.sizeHint());
    stepper.show();
    EXPECT_LE(stepper.width(), 24);
    for (const QLineEdit *field : stepper.findChildren<QLineEdit *>())
        EXPECT_FALSE(field->isVisible());
    QTest::keyClick(&stepper, Qt::Key_Up);
    EXPECT_EQ(stepper.value(), 13);
}

} // namespace
