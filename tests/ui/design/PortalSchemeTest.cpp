// The desktop's colour scheme through the settings portal. These tests need a session bus of
// their own; the folder's extra test runs them in a private one (dbus-run-session).
#include "PortalFixture.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/ThemedColor.h"
#include "ui/design/VTColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

TEST(PortalScheme, FollowsThePortalAndRepaintsInks)
{
    if (qEnvironmentVariableIsEmpty("VANTREL_TEST_PRIVATE_BUS"))
        GTEST_SKIP() << "runs in its own session bus";
    PortalFixture portal;
    ASSERT_TRUE(portal.isRegistered());
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    portal.set(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(0)));

    ThemeManager &theme = ThemeManager::shared();
    QSignalSpy schemes(&theme, &ThemeManager::schemeChanged);
    theme.install();
    // No preference: the desktop palette's lightness decides (the offscreen palette is light).
    EXPECT_EQ(theme.scheme(), ColorScheme::light);

    QLabel label(QStringLiteral("Online"));
    vtStatusInk(&label, VTColor::online);
    StatusBadge badge(ConnectionStatus::connected(), false, StatusBadge::Layout::inline_);
    badge.resize(badge.sizeHint());
    // A status word's ink reaches the text contrast on the window of the scheme in force.
    EXPECT_EQ(label.palette().color(QPalette::WindowText), ThemedColor::ink(VTColor::online).current());
    const QColor lightText = label.palette().color(QPalette::WindowText);

    portal.set(appearance, QStringLiteral("color-scheme"), QVariant::fromValue(uint(1)));
    ASSERT_TRUE(schemes.wait(5000));
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
    const QColor darkInk = VTColor::ink(VTColor::online, ColorScheme::dark);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), ThemedColor::ink(VTColor::online).current());
    EXPECT_NE(label.palette().color(QPalette::WindowText), lightText);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              SystemColors::value(SystemColor::windowBackground, ColorScheme::dark));

    // The badge's core is drawn in the dark ink now.
    const QImage image = badge.grab().toImage();
    EXPECT_EQ(image.pixelColor(badge.markRect().center().toPoint()).rgb(), darkInk.rgb());

    // An answer of another type leaves the decision to the palette's lightness again.
    portal.set(appearance, QStringLiteral("color-scheme"), QStringLiteral("dark"));
    ASSERT_TRUE(schemes.wait(5000));
    EXPECT_EQ(theme.scheme(), ColorScheme::light);

    // The operator's choice wins over the desktop.
    theme.setTheme(AppTheme::dark);
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
    theme.setTheme(AppTheme::system);
}
