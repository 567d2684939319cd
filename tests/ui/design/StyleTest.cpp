// The application's style: check boxes and radio buttons that can be seen in either scheme, and
// scroll bars without arrow buttons.
#include "support/ContrastProbe.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTStyle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Off or on, on the window or on a field's base colour, an indicator's edge or mark stands 3:1
// from what it is drawn on.
TEST(VTStyle, IndicatorsStandOutOnTheWindowAndOnTheBaseInBothSchemes)
{
    VTStyle style;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const QPalette::ColorRole surface : {QPalette::Window, QPalette::Base}) {
            for (const bool radio : {false, true}) {
                for (const bool on : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << (scheme == ColorScheme::dark ? "dark" : "light")
                                 << (surface == QPalette::Base ? " base " : " window ")
                                 << (radio ? "radio button " : "check box ") << (on ? "on" : "off"));
                    QWidget host;
                    host.setPalette(SystemColors::palette(scheme));
                    host.setBackgroundRole(surface);
                    host.setAutoFillBackground(true);
                    QAbstractButton *button = radio ? static_cast<QAbstractButton *>(new QRadioButton(&host))
                                                    : static_cast<QAbstractButton *>(new QCheckBox(&host));
                    button->setStyle(&style);
                    button->setText(QStringLiteral("Loop"));
                    button->setChecked(on);
                    button->adjustSize();
                    button->move(6, 6);
                    host.resize(button->width() + 12, button->height() + 12);
                    const QImage shot = host.grab().toImage();
                    QStyleOptionButton option;
                    option.initFrom(button);
                    const QRect indicator = style
                                                .subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                                      : QStyle::SE_CheckBoxIndicator,
                                                                &option, button)
                                                .translated(button->pos());
                    const QColor around = host.palette().color(surface);
                    EXPECT_GE(ContrastProbe::strongestAgainst(shot, indicator, around), Contrast::shape);
                }
            }
        }
    }
}

} // namespace

namespace {

// A text field's edge stands 3:1 from the field and from the window around it, in both schemes.
TEST(VTStyle, TextFieldsAreBorderedInBothSchemes)
{
    VTStyle style;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        QWidget host;
        host.setPalette(SystemColors::palette(scheme));
        host.setAutoFillBackground(true);
        auto *field = new QLineEdit(QStringLiteral("9990"), &host);
        field->setStyle(&style);
        field->resize(120, 26);
        field->move(6, 6);
        host.resize(132, 38);
        const QImage shot = host.grab().toImage();
        const QColor base = host.palette().color(QPalette::Base);
        const QColor window = host.palette().color(QPalette::Window);
        const QRect leftEdge(field->x(), field->y() + 8, 2, 10);
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, leftEdge, base), Contrast::shape);
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, leftEdge, window), Contrast::shape);
    }
}

} // namespace

namespace {

// A vertical scroll bar of 14 × 200 over a range of 0 to 100 with a page of 20, drawn on its own.
struct ScrollBarShot {
    explicit ScrollBarShot(VTStyle &style, ColorScheme scheme, int value)
    {
        bar.setStyle(&style);
        bar.setPalette(SystemColors::palette(scheme));
        bar.setRange(0, 100);
        bar.setPageStep(20);
        bar.setValue(value);
        bar.resize(14, 200);
        shot = bar.grab().toImage();
        track = ContrastProbe::commonColour(shot, shot.rect());
    }
    QStyleOptionSlider option() const
    {
        QStyleOptionSlider made;
        made.initFrom(&bar);
        made.orientation = bar.orientation();
        made.minimum = bar.minimum();
        made.maximum = bar.maximum();
        made.sliderPosition = bar.sliderPosition();
        made.sliderValue = bar.value();
        made.pageStep = bar.pageStep();
        made.singleStep = bar.singleStep();
        return made;
    }
    // The row `y` across the middle of the bar stands out from the track: the thumb is drawn there.
    bool thumbAt(int y) const
    {
        return ContrastProbe::strongestAgainst(shot, QRect(5, y, 4, 1), track) >= 1.4;
    }

    QScrollBar bar{Qt::Vertical};
    QImage shot;
    QColor track;
};

// The bar is a track and a thumb that runs the whole length of it: there is no arrow button at
// either end to draw, to hit or to leave room for, in either scheme.
TEST(VTStyle, ScrollBarsHaveNoArrowButtons)
{
    VTStyle style;
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        ScrollBarShot top(style, scheme, 0);
        const QStyleOptionSlider option = top.option();
        for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            EXPECT_TRUE(style.subControlRect(QStyle::CC_ScrollBar, &option, arrow, &top.bar).isEmpty());
        EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &top.bar),
                  top.bar.rect());
        // At the top the thumb starts at the bar's first pixels and the end of the bar is bare
        // track, no arrow glyph; at the bottom the thumb reaches the bar's last pixels.
        EXPECT_TRUE(top.thumbAt(4));
        EXPECT_FALSE(top.thumbAt(60));
        EXPECT_LT(ContrastProbe::strongestAgainst(top.shot, QRect(2, 170, 11, 29), top.track), 1.1);
        ScrollBarShot bottom(style, scheme, 100);
        EXPECT_TRUE(bottom.thumbAt(195));
        EXPECT_FALSE(bottom.thumbAt(4));
        // A press at the very end pages, where an arrow button would step by one.
        QTest::mousePress(&top.bar, Qt::LeftButton, {}, QPoint(7, 197));
        QTest::mouseRelease(&top.bar, Qt::LeftButton, {}, QPoint(7, 197));
        EXPECT_EQ(top.bar.value(), 20);
    }
}

} // namespace
