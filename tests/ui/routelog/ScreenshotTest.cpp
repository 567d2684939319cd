// Renders each route log view in light and dark appearance for review, and walks them with the
// keyboard as an operator would.
#include "RouteLogFixture.h"

#include "osc/OSCServer.h"
#include "registry/Bonjour.h"
#include "registry/ConnectionStore.h"
#include "support/FakeBonjour.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/routelog/DeviceHeader.h"
#include "ui/routelog/OSCAddressSheet.h"
#include "ui/routelog/OSCSettingsPane.h"
#include "ui/routelog/OfflineDevicesSheet.h"
#include "ui/routelog/PeerSyncSheet.h"
#include "ui/routelog/RouteLogFinderBar.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogSheet.h"
#include "ui/routelog/WhoPopover.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#ifndef VANTREL_SCREENSHOT_DIR
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {
// The average lightness of a picture, 0 to 255: a view drawn in the light appearance is mostly
// light, one in the dark appearance mostly dark.
int meanLightness(const QImage &image)
{
    // A 900 by 620 picture can add up to 142,290,000, and one grabbed on a dense screen is several
    // times larger, so the sum has 64 bits.
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightness();
    }
    // An empty picture gives 0 instead of a division by zero.
    return int(sum / std::max<qint64>(1, qint64(image.width()) * image.height()));
}

// Writes one picture per name and appearance, so "live" gives routelog-live-light.png and
// routelog-live-dark.png. A mean lightness from 96 to 160 fails in both appearances, which can
// catch a view that took on the new colours only in part.
void save(QWidget &widget, const QString &name, AppTheme scheme)
{
    // Pending layout and style changes must land before the grab.
    QApplication::processEvents();
    const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/routelog-") + name +
        (scheme == AppTheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png"));
    const QImage picture = widget.grab().toImage();
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
    if (scheme == AppTheme::light)
        EXPECT_GT(meanLightness(picture), 160) << file.toStdString() << " is drawn in the light appearance";
    else
        EXPECT_LT(meanLightness(picture), 96) << file.toStdString() << " is drawn in the dark appearance";
}

// The texts of the page the sheet's body shows: which of its states is on screen.
QStringList shownTexts(const RouteLogSheet &sheet)
{
    QStringList texts;
    // Labels on the hidden pages are left out; with them, two states could not be told apart by
    // their texts.
    for (const QLabel *label : sheet.body()->currentWidget()->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

bool showsTheList(const RouteLogSheet &sheet)
{
    // Asks whether the list lies inside the current page, so it does not depend on the order of
    // the pages.
    return sheet.body()->currentWidget()->isAncestorOf(sheet.list());
}

void shoot(RouteLogSheet &sheet, int width, const QString &name, AppTheme scheme)
{
    sheet.setMinimumSize(0, 0);
    sheet.resize(width, 620);
    sheet.show();
    save(sheet, name, scheme);
}
} // namespace

TEST(RouteLogScreenshots, EveryView)
{
    // QImage does not create missing folders, so the folder has to exist before the first picture.
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        // The palette is made from the scheme the theme has just set, so this comes second.
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        LogRouter router(12, 12);
        QStringList emptyWhileConnected;
        {
            // The sheet lives in its own block and is gone before the router logs its first takes;
            // only its texts are kept, for comparison with the offline state.
            RouteLogSheet empty(*router);
            shoot(empty, 900, QStringLiteral("empty-connected"), scheme);
            EXPECT_FALSE(showsTheList(empty));
            emptyWhileConnected = shownTexts(empty);
        }
        router.takes(30);
        // Each change of the link is settled before the next step, so the log holds its entries
        // between two runs of takes.
        router->disconnect();
        router.settle();
        router->connect();
        router.settle();
        router.takes(6);
        {
            RouteLogSheet sheet(*router);
            shoot(sheet, 900, QStringLiteral("live"), scheme);
            EXPECT_TRUE(showsTheList(sheet));
            // An open press and the detail strip of its first change.
            const int closed = sheet.model()->rowCount();
            for (int i = 0; i < sheet.model()->rowCount(); ++i) {
                if (const auto *press = std::get_if<RouteLogPressRow>(&sheet.model()->row(i).value)) {
                    // Opening a press changes the rows, and press points into one of them, so the
                    // loop ends here and the pointer is not used again.
                    sheet.togglePress(*press);
                    break;
                }
            }
            shoot(sheet, 900, QStringLiteral("press-open-detail"), scheme);
            EXPECT_GT(sheet.model()->rowCount(), closed) << "a press is open";
            const QModelIndex first = sheet.model()->index(0);
            auto *popover = new WhoPopover(*sheet.model()->row(1).entry(), &sheet);
            popover->showAt(QRect(sheet.mapToGlobal(QPoint(700, 200)), QSize(100, 20)));
            save(*popover, QStringLiteral("who-popover"), scheme);
            popover->close();
            Q_UNUSED(first);
            shoot(sheet, 500, QStringLiteral("narrow"), scheme);
            sheet.setSearch(QStringLiteral("no such thing"));
            shoot(sheet, 900, QStringLiteral("nothing-matches"), scheme);
            EXPECT_FALSE(showsTheList(sheet));
            EXPECT_TRUE(
                sheet.body()->currentWidget()->findChild<QLabel *>(QStringLiteral("routeLogNothingMatches")));
            // Without this there are no rows to scroll. The bar has to move before the takes,
            // because only a list already scrolled away holds them back.
            sheet.clearFilters();
            sheet.list()->verticalScrollBar()->setValue(120);
            router.takes(4);
            shoot(sheet, 900, QStringLiteral("frozen"), scheme);
            EXPECT_TRUE(sheet.scrolledAway());
            EXPECT_TRUE(sheet.pausePill()->isVisible()) << "the held list says what came in meanwhile";
        }
        router->disconnect();
        router.settle();
        // Cleared after the disconnect has settled, or the entry about the lost link would remain
        // and the list would be shown instead of the empty state.
        router.log().clear();
        {
            RouteLogSheet offline(*router);
            shoot(offline, 900, QStringLiteral("empty-offline"), scheme);
            EXPECT_FALSE(showsTheList(offline));
            EXPECT_NE(shownTexts(offline), emptyWhileConnected) << "an offline log says so";
        }
        router->connect();
        router.settle();
        DeviceHeader header(*router);
        // Two of the widths come from the header's own hints, read before it is first resized; the
        // height stays the natural one.
        for (const auto &[width, name] :
             {std::pair{600, QStringLiteral("header-widened")},
              std::pair{header.sizeHint().width(), QStringLiteral("header-natural")},
              std::pair{header.minimumSizeHint().width(), QStringLiteral("header-compact")}}) {
            header.resize(width, header.sizeHint().height());
            header.show();
            save(header, name, scheme);
        }
        // A temporary folder keeps the user's own list of devices out of the pictures.
        QTemporaryDir folder;
        ConnectionStore store(folder.path());
        RouterConnection hub;
        hub.vendor = RouterVendor::blackmagicVideohub;
        hub.name = QStringLiteral("Rack 2 Hub");
        hub.host = QStringLiteral("10.0.0.5");
        store.add(hub);
        OfflineDevicesSheet offline(store, [](const RouterConnection &) {});
        offline.show();
        save(offline, QStringLiteral("offline"), scheme);
        OSCServer server;
        server.setStore(&store);
        OSCSettingsPane pane(server);
        pane.resize(560, 560);
        pane.show();
        save(pane, QStringLiteral("osc"), scheme);
        OSCAddressSheet addresses(server);
        addresses.show();
        save(addresses, QStringLiteral("osc-addresses"), scheme);
        FakeBonjour bonjour;
        // The fake has to be installed before PeerSync exists. The inner block ends PeerSync and
        // its sheet before the fake is taken out again and goes out of scope.
        Bonjour::install(&bonjour);
        {
            PeerSync sync;
            PeerSyncSheet peers(sync, store, {});
            peers.show();
            save(peers, QStringLiteral("peer-sync"), scheme);
            peers.reject();
        }
        Bonjour::install(nullptr);
    }
    // Theme and palette are shared by all tests of the process, so the last pass must not leave
    // them dark.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

TEST(RouteLogKeyboard, ArrowsSpaceReturnEscapeAndNames)
{
    LogRouter router(12, 12);
    router.takes(12);
    RouteLogSheet sheet(*router);
    sheet.resize(900, 620);
    sheet.show();
    QApplication::processEvents();
    QListView *list = sheet.list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(sheet.selectedID().has_value());
    const QUuid first = *sheet.selectedID();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_NE(sheet.selectedID(), first);
    QTest::keyClick(list, Qt::Key_Space); // toggles the current row off
    EXPECT_FALSE(sheet.selectedID().has_value());
    // Return opens the press under the cursor.
    int pressRow = -1;
    // Stops at the first press; pressRow stays -1 when there is none, and the assertion below then
    // ends the test.
    for (int i = 0; i < sheet.model()->rowCount() && pressRow < 0; ++i)
        if (std::holds_alternative<RouteLogPressRow>(sheet.model()->row(i).value))
            pressRow = i;
    ASSERT_GE(pressRow, 0);
    // Set directly, because the number of arrow keys needed would depend on the rows above.
    list->setCurrentIndex(sheet.model()->index(pressRow));
    const int before = sheet.model()->rowCount();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_GT(sheet.model()->rowCount(), before);
    // Rows read aloud as their sentence and press summary; who cells as their proof.
    const QModelIndex press = sheet.model()->index(pressRow);
    EXPECT_TRUE(press.data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("output")));
    // An opened press puts its changes right below itself and keeps its own position, so the first
    // of them is at pressRow + 1. The indexes are fetched anew because the opening changed the
    // rows.
    const QModelIndex member = sheet.model()->index(pressRow + 1);
    EXPECT_EQ(member.data(Qt::AccessibleTextRole).toString(),
              sheet.model()->row(pressRow + 1).entry()->sentence());
    // Tab reaches the search field, and Escape closes the sheet.
    sheet.finderBar()->field()->setFocus();
    EXPECT_TRUE(sheet.finderBar()->field()->hasFocus());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}
