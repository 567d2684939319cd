#include "RouteLogFixture.h"

#include "core/DriverFactory.h"
#include "core/RouterVendor.h"
#include "core/TextRules.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "routelog/RouteLogBudget.h"
#include "routelog/RouteLogExport.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogSheet.h"
#include "ui/routelog/RouteLogViewText.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
struct RefusalCase {
    QString message;
    QString seam;
    QString body;
};

// Every refusal reads as one sentence in the sheet's seam row, the entry's body and the text
// export: the routers whose own refusal already says that the device refused are not prefixed
// with the same words again, while a bare reason still is.
TEST(RouteLogRefusal, SaysThatTheDeviceRefusedOnce)
{
    const std::vector<RefusalCase> cases = {
        {VideohubParser::refusedText, QStringLiteral("The device refused the last command."),
         QStringLiteral("---- the device refused the last command. ----")},
        {QuartzParser::refusedText, QStringLiteral("The device refused the command."),
         QStringLiteral("---- the device refused the command. ----")},
        {SWP08Parser::commandRefusedText, QStringLiteral("The device refused the command (NAK)."),
         QStringLiteral("---- the device refused the command (NAK). ----")},
        {SWP08Parser::routeRefusedText, QStringLiteral("The router refused the route (NAK)."),
         QStringLiteral("---- the router refused the route (NAK). ----")},
        {QStringLiteral("Locked"), QStringLiteral("The device refused the last command: Locked"),
         QStringLiteral("---- the device refused the last command: Locked ----")},
    };
    for (const RefusalCase &refusal : cases) {
        SCOPED_TRACE(refusal.message.toStdString());
        LogRouter router;
        router.log().refused(refusal.message);
        const RouteLog::Entry &entry = router.log().entries().front();
        bool fault = false;
        // The seam says when, as the other seams do.
        EXPECT_EQ(RouteLogViewText::seamText(entry, &fault),
                  refusal.seam + QStringLiteral(" · ") + entry.clockText);
        EXPECT_TRUE(fault);
        EXPECT_EQ(entry.body(), refusal.body);
        const QString exported =
            RouteLogExport::text(router.log(), RouteLogScope{}, RouteLogDevice{}, Clock::now());
        EXPECT_TRUE(exported.contains(refusal.body)) << exported.toStdString();
        EXPECT_EQ(exported.count(QStringLiteral("refused")), 1) << exported.toStdString();
    }
}

// The sheet's seam row reads the one sentence, in both themes at the window's smallest size.
TEST(RouteLogRefusal, TheSheetsSeamRowSaysItOnce)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(scheme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        LogRouter router(12, 12);
        router.takes(3);
        router.log().refused(VideohubParser::refusedText);
        RouteLogSheet sheet(*router);
        sheet.setMinimumSize(0, 0);
        sheet.resize(940, 560);
        sheet.show();
        QApplication::processEvents();
        QStringList rows;
        for (int i = 0; i < sheet.model()->rowCount(); ++i)
            rows << sheet.model()->index(i).data(Qt::DisplayRole).toString();
        EXPECT_TRUE(rows.contains(QStringLiteral("The device refused the last command. · ") +
                                  router.log().entries().front().clockText))
            << rows.join(u'\n').toStdString();
        const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/routelog-refusal-") +
            (scheme == AppTheme::light ? QStringLiteral("light.png") : QStringLiteral("dark.png"));
        EXPECT_TRUE(sheet.grab().save(file)) << file.toStdString();
    }
}

// "Everything" counts what it lists: a log of no change lists its refusals, and the picker and the
// copy menu count them, with the changes once there are some.
TEST(RouteLogRefusal, EverythingCountsTheRefusalsItLists)
{
    LogRouter router(12, 12);
    router.log().clear();
    router.log().refused(QuartzParser::refusedText, QStringLiteral("In 2 → Out 5"));
    router.log().refused(SWP08Parser::routeRefusedText);
    RouteLogSheet sheet(*router);
    sheet.setMinimumSize(0, 0);
    sheet.resize(940, 560);
    sheet.show();
    QApplication::processEvents();
    const auto everything = [&] {
        const QList<QAbstractButton *> segments = sheet.finderBar()->segments();
        return segments.isEmpty() ? std::string() : segments.first()->text().toStdString();
    };
    const auto copied = [&] {
        QMenu *menu = sheet.copyButton()->menu();
        Q_EMIT menu->aboutToShow();
        return menu->actions().isEmpty() ? std::string() : menu->actions().first()->text().toStdString();
    };
    const int listed = sheet.model()->rowCount();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(everything(), "Everything (2)");
    EXPECT_EQ(copied(), "Everything (2)");
    // A take on each of the router's two levels: two changes more.
    router.takes(1);
    QApplication::processEvents();
    EXPECT_EQ(everything(), "Everything (4)");
    EXPECT_EQ(copied(), "Everything (4)");
}

// The footnote says what the router's own protocol tells, for every router the application speaks
// to: a Videohub, which alone says whose a lock is, or another router, which says neither who routed
// nor whose a lock is.
TEST(RouteLogFootnote, SaysWhatTheRoutersProtocolTells)
{
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        if (RouterVendors::kind(vendor) != DeviceKind::router)
            continue;
        SCOPED_TRACE(RouterVendors::rawValue(vendor).toStdString());
        RouterConnection record;
        record.name = QStringLiteral("Footnote router");
        record.vendor = vendor;
        record.host = QStringLiteral("127.0.0.1");
        const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(record);
        ASSERT_NE(driver, nullptr);
        RouterController controller(record, nullptr, nullptr, nullptr);
        RouteLogSheet sheet(controller);
        sheet.show();
        QApplication::processEvents();
        const auto *footer = sheet.findChild<QLabel *>(QStringLiteral("routeLogFooter"));
        ASSERT_NE(footer, nullptr);
        const QString text = footer->text();
        const bool videohub = vendor == RouterVendor::blackmagicVideohub;
        EXPECT_EQ(text.contains(QStringLiteral("Videohub")), videohub) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("lock rows name an owner")), driver->attributesLocks())
            << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("lock rows name no owner")), !driver->attributesLocks())
            << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("This computer’s takes are proven")));
    }
}
} // namespace

// A router whose log the shared budget has cut below 2,000 says how many entries it keeps and why,
// rather than claiming its newest 2,000.
TEST(RouteLogCoverage, ALogCutByTheSharedBudgetSaysWhatItKeepsAndWhy)
{
    std::vector<std::unique_ptr<RouteLog>> logs;
    const auto longest = [](qint64 route) -> QString {
        const QString stem = QString::number(route) + u'-';
        return stem + QString(deviceTextLimit - stem.size(), u'x');
    };
    qint64 route = 0;
    while (logs.empty() || logs.front()->total() == RouteLog::maxEntries) {
        logs.push_back(std::make_unique<RouteLog>());
        for (qint64 i = 0; i < RouteLog::maxEntries; ++i, ++route)
            logs.back()->record({.destination = i,
                                 .destinationLabel = longest(route),
                                 .prior = RouteLog::Prior::source(i, longest(route + 1)),
                                 .to = i,
                                 .toLabel = longest(route + 2)});
    }
    const RouteLog &cut = *logs.front();
    const QString text = RouteLogViewText::coverage(cut, false).text;
    EXPECT_TRUE(text.contains(QStringLiteral(" · newest ") + QLocale().toString(cut.total()) +
                              QStringLiteral(" kept — older changes dropped, as the route logs of every "
                                             "device share %1 MB")
                                  .arg(RouteLogBudget::heldBytes / (1024 * 1024))))
        << qPrintable(text);
}
