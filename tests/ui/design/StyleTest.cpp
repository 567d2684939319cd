// The application's style: check boxes and radio buttons that can be seen in either scheme.
#include "support/ContrastProbe.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTStyle.h"

#include <gtest/gtest.h>

#include <QCheckBox>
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
