// Alerts as the design system draws them: the flat symbol of their kind in its status ink, in
// either scheme, never the platform's shaded icon.
#include "support/ContrastProbe.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTAlertLook.h"
#include "ui/design/VTColor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace {

// Reads an alert's icon back as pixels and judges its hue. iconOf fetches the picture from the
// message box's own label, found by Qt's internal object name, and gives a null image while that
// label is missing or hidden. expectInk takes that image, requires one flat ink in it and compares
// its hue with the design's ink for the scheme. One test runs through the kinds in both schemes,
// the other changes a single box during its life. Both set the shared ThemeManager and end by
// setting it to light.
QImage iconOf(const QMessageBox &box)
{
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    return label && label->isVisible() ? label->pixmap().toImage() : QImage();
}

// The comparison is of hue alone, in degrees and less than 12 apart, so the drawn ink may be
// lighter or darker than the expected one. A failed assertion leaves this helper, not the calling
// test.
void expectInk(const QImage &icon, SystemColor tint, ColorScheme scheme)
{
    ASSERT_FALSE(icon.isNull());
    const std::optional<QColor> ink = ContrastProbe::flatInk(icon);
    ASSERT_TRUE(ink.has_value()) << "a shaded, many-coloured icon";
    const QColor expected = VTColor::ink(tint, scheme);
    EXPECT_LT(std::abs(ink->toHsv().hsvHue() - expected.toHsv().hsvHue()), 12)
        << ink->name().toStdString() << " against " << expected.name().toStdString();
}

struct AlertKind {
    QMessageBox::Icon icon;
    SystemColor tint;
};

const AlertKind alertKinds[] = {
    {QMessageBox::Warning, VTColor::warning},
    {QMessageBox::Critical, VTColor::fault},
    {QMessageBox::Information, VTColor::present},
    {QMessageBox::Question, VTColor::present},
};

TEST(VTAlertLook, EveryKindOfAlertShowsTheDesignsSymbolInItsInk)
{
    ThemeManager::shared().install();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        const ColorScheme scheme = ThemeManager::shared().scheme();
        for (const AlertKind &kind : alertKinds) {
            SCOPED_TRACE(testing::Message()
                         << (scheme == ColorScheme::dark ? "dark " : "light ") << kind.icon);
            QMessageBox box(kind.icon, QStringLiteral("Reboot the deck?"), QStringLiteral("Reboot the deck?"),
                            QMessageBox::Cancel);
            box.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            expectInk(iconOf(box), kind.tint, scheme);
            EXPECT_EQ(box.icon(), kind.icon) << "the box still reports its kind";
        }
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// The symbol follows what the box is given later: a new kind, a change of scheme while it is up,
// and a picture of the caller's own, which stays.
TEST(VTAlertLook, TheSymbolFollowsTheKindAndTheSchemeAndYieldsToAPictureOfItsOwn)
{
    ThemeManager::shared().install();
    ThemeManager::shared().setTheme(AppTheme::light);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Clear the log?"), QStringLiteral("Clear the log?"),
                    QMessageBox::Cancel);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    expectInk(iconOf(box), VTColor::warning, ColorScheme::light);

    // The box stays open across the switch and the test does not touch it, so the new ink has to
    // come from the box's own answer to the theme.
    ThemeManager::shared().setTheme(AppTheme::dark);
    QCoreApplication::processEvents();
    expectInk(iconOf(box), VTColor::warning, ColorScheme::dark);

    box.hide();
    box.setIcon(QMessageBox::Critical);
    box.show();
    expectInk(iconOf(box), VTColor::fault, ColorScheme::dark);

    box.hide();
    QPixmap own(16, 16);
    own.fill(Qt::magenta);
    box.setIconPixmap(own);
    box.show();
    // Pixel 8,8 is the middle of the 16 by 16 square, so finding the caller's magenta there shows
    // that no symbol was drawn over it.
    EXPECT_EQ(iconOf(box).pixel(8, 8), own.toImage().pixel(8, 8));
    ThemeManager::shared().setTheme(AppTheme::light);
}

} // namespace
