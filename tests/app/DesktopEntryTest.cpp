#include "AppFixture.h"

#include "app/VantrelApp.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <cstdlib>

namespace {
// The mean difference of the channels of two pictures of one size, out of 255; edges drawn by two
// painters differ by a shade or two, another picture by tens.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 total = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            for (const int shift : {0, 8, 16, 24})
                total += std::abs(int((left.pixel(x, y) >> shift) & 0xff) -
                                  int((right.pixel(x, y) >> shift) & 0xff));
    return double(total) / (4.0 * left.width() * left.height());
}
} // namespace

// The installed entry is "vantrel.desktop" and its icon the one in the hicolor theme: the desktop
// pairs the windows with the entry by the name the application gives, and the task switcher and
// the menus then show the windows' own icon.
TEST_F(AppFixture, TheDesktopPairsTheWindowsWithTheInstalledEntryAndItsIcon)
{
    QGuiApplication::setDesktopFileName({});
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"vantrel");

    for (const int side : {16, 48, 256}) {
        SCOPED_TRACE(side);
        const QImage installed(
            QStringLiteral(VANTREL_DIST_DIR "/icons/hicolor/%1x%1/apps/vantrel.png").arg(side));
        ASSERT_EQ(installed.size(), QSize(side, side));
        const QImage window = QApplication::windowIcon().pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(window.size(), installed.size());
        EXPECT_LT(meanDifference(window, installed), 4);
    }
}
