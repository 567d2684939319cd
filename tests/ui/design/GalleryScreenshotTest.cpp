// Renders the gallery in light and dark appearance to PNGs for review, and probes a few pixels.
#include "ui/design/DesignGallery.h"
#include "ui/design/Font.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>

#ifndef VANTREL_SCREENSHOT_DIR
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

QImage render(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint centreIn(QWidget &gallery, QWidget *child, const QPointF &local)
{
    return child->mapTo(&gallery, local.toPoint());
}

} // namespace

TEST(GalleryScreenshots, LightAndDarkWithProbes)
{
    DesignFonts::load();
    SymbolIcon::installTheme();
    ThemeManager &theme = ThemeManager::shared();
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        theme.setTheme(scheme);
        const ColorScheme colors = theme.scheme();
        QApplication::setPalette(SystemColors::palette(colors));
        DesignGallery gallery;
        gallery.resize(1280, 940);
        gallery.show();
        QApplication::processEvents();
        const QImage image = render(gallery);
        const QString name = scheme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        ASSERT_TRUE(image.save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/design-gallery-") + name +
                               QStringLiteral(".png")));

        // Badge core: the online ink of the scheme.
        auto *badge = gallery.findChild<StatusBadge *>(QStringLiteral("badgeConnected"));
        ASSERT_TRUE(badge);
        const QPoint core = centreIn(gallery, badge, badge->markRect().center());
        EXPECT_EQ(image.pixelColor(core).rgb(), VTColor::ink(VTColor::online, colors).rgb())
            << name.toStdString();

        // Lamp glow: just outside the lit core the green still shows over the housing.
        auto *lamp = gallery.findChild<StatusLamp *>(QStringLiteral("lampReference"));
        ASSERT_TRUE(lamp);
        const QColor glow =
            image.pixelColor(centreIn(gallery, lamp, lamp->lampRect().center() + QPointF(7, 0)));
        EXPECT_GT(glow.green(), glow.red() + 20) << name.toStdString();

        // Card border: the hairline differs from the card's fill just inside it.
        auto *card = gallery.findChild<QWidget *>(QStringLiteral("cardRouting"));
        ASSERT_TRUE(card);
        const QColor edge = image.pixelColor(centreIn(gallery, card, QPointF(card->width() / 2, 0)));
        const QColor inside = image.pixelColor(centreIn(gallery, card, QPointF(card->width() / 2, 5)));
        EXPECT_NE(edge.rgb(), inside.rgb()) << name.toStdString();

        // Every card fits its column, so no card's border is cut off at the bottom.
        for (QWidget *column : gallery.findChildren<QWidget *>(QStringLiteral("vtCardColumn")))
            for (QWidget *card : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                EXPECT_TRUE(column->rect().contains(card->geometry())) << name.toStdString();
    }
    theme.setTheme(AppTheme::system);
}
