// The application's style: check boxes and radio buttons that can be seen in either scheme.
#include "support/ContrastProbe.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTStyle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>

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
