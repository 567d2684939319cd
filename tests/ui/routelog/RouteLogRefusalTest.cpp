#include "RouteLogFixture.h"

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

#include <QDir>
#include <QLocale>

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
