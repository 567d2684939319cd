// Colours that follow a change of appearance after they were set: symbol icons and text colours.
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTForeground.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QLabel>

namespace {

// Switches the shared theme between light and dark and checks that colours set earlier change with
// it. The fixture starts in light, and inkOf reads an icon's colour back from a rendering of it.
// One test draws the same two icons before and after the switch; the other sets several text
// colours on one label and reads its palette. The theme is shared by the process, so the teardown
// puts light back for the tests that follow.
class FollowAppearance : public ::testing::Test {
protected:
    void SetUp() override
    {
        SymbolIcon::installTheme();
        ThemeManager::shared().setTheme(AppTheme::light);
    }
    void TearDown() override { ThemeManager::shared().setTheme(AppTheme::light); }

    // The colour of the icon's most opaque pixel.
    static QColor inkOf(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
    {
        const QImage image = icon.pixmap(QSize(24, 24), 1.0, mode).toImage();
        QColor found;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A default QColor is invalid yet reports alpha 255, so without the isValid test
                // no pixel could ever replace it. Among equally opaque pixels the first one met is
                // kept.
                if (!found.isValid() || image.pixelColor(x, y).alpha() > found.alpha())
                    found = image.pixelColor(x, y);
            }
        }
        return found;
    }
};

TEST_F(FollowAppearance, AnIconMadeOnceDrawsInTheSchemeOfTheMomentItIsDrawn)
{
    const QIcon plain = SymbolIcon::icon(QStringLiteral("trash"));
    const QIcon named = SymbolIcon::icon(QStringLiteral("trash"), SystemColor::red);
    EXPECT_LT(inkOf(plain).lightness(), 30);
    EXPECT_EQ(inkOf(named).rgb(), SystemColors::value(SystemColor::red, ColorScheme::light).rgb());

    ThemeManager::shared().setTheme(AppTheme::dark);
    EXPECT_GT(inkOf(plain).lightness(), 200);
    EXPECT_EQ(inkOf(named).rgb(), SystemColors::value(SystemColor::red, ColorScheme::dark).rgb());
    // Disabled, it is dimmed as the style dims every icon.
    EXPECT_NE(inkOf(named, QIcon::Disabled).rgb(), inkOf(named).rgb());
}

TEST_F(FollowAppearance, TheLatestTextColourOfAViewIsTheOneItFollows)
{
    QLabel label(QStringLiteral("ON AIR"));
    vtForeground(&label, SystemColor::red);
    vtForeground(&label, SystemColor::secondaryLabel);
    vtForeground(&label, SystemColor::secondaryLabel);
    // Three calls leave one follower object on the label; a second one could put its older colour
    // back at the next switch.
    EXPECT_EQ(label.findChildren<VTForeground *>().size(), 1);
    const auto shown = [&] { return label.palette().color(QPalette::WindowText); };
    EXPECT_EQ(shown(), SystemColors::value(SystemColor::secondaryLabel, ColorScheme::light));

    // An earlier colour never comes back with a switch.
    ThemeManager::shared().setTheme(AppTheme::dark);
    EXPECT_EQ(shown(), SystemColors::value(SystemColor::secondaryLabel, ColorScheme::dark));
    EXPECT_EQ(label.palette().color(QPalette::Text), shown());

    vtForeground(
        &label, [](const DesignEnv &env) { return env.scheme == ColorScheme::dark ? Qt::yellow : Qt::blue; });
    EXPECT_EQ(shown(), QColor(Qt::yellow));
    ThemeManager::shared().setTheme(AppTheme::light);
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

} // namespace
