#include "RouteLogFixture.h"

#include "drivers/router/videohub/VideohubFixture.h"
#include "ui/design/DesignEnv.h"
#include "ui/routelog/DetailStrip.h"
#include "ui/routelog/RouteLogFinderBar.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogSaver.h"
#include "ui/routelog/RouteLogSheet.h"
#include "ui/routelog/RouteLogViewText.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
QStringList titles(QMenu &menu)
{
    QStringList out;
    for (QAction *action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// A Videohub on loopback through the real driver: one take proven by its echo, one change made
// elsewhere.
struct HubLog {
    HubLog()
        : router(4, 4, false)
    {
        record.vendor = RouterVendor::blackmagicVideohub;
        record.name = QStringLiteral("Studio/Hub");
        record.host = QStringLiteral("127.0.0.1");
        record.port = hub.port();
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        EXPECT_TRUE(waitUntil([this] { return controller->isConnected(); }));
        controller->take(3, 0);
        EXPECT_TRUE(waitUntil([this] { return controller->routeLog().changes() == 1; }));
        hub.write("VIDEO OUTPUT ROUTING:\n2 1\n\n");
        EXPECT_TRUE(waitUntil([this] { return controller->routeLog().changes() == 2; }));
    }
    ~HubLog() { controller.reset(); }
    LogRouter router; // installs the fake clock and the drivers
    VideohubFixture hub;
    RouterConnection record;
    std::unique_ptr<RouterController> controller;
};
} // namespace

TEST(RouteLogSearch, ParseTableNarrowsTheList)
{
    using N = RouteLog::Filter::Needle;
    struct Case {
        QString text;
        N needle;
    };
    const Case cases[] = {
        {QStringLiteral("OUT 5"), {N::Destination{5}}},
        {QStringLiteral("out5"), {N::Destination{5}}},
        {QStringLiteral("o 5"), {N::Destination{5}}},
        {QStringLiteral("d5"), {N::Destination{5}}},
        {QStringLiteral("In 3"), {N::Source{3}}},
        {QStringLiteral("i3"), {N::Source{3}}},
        {QStringLiteral("5"), {N::Number{5}}},
        {QStringLiteral("   "), {N::None{}}},
        {QStringLiteral("out"), {N::Text{QStringLiteral("out")}}},
        {QStringLiteral("o5x"), {N::Text{QStringLiteral("o5x")}}},
        {QStringLiteral("input 3"), {N::Text{QStringLiteral("input 3")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RouteLog::Filter::parse(c.text), c.needle) << c.text.toStdString();
}

TEST(RouteLogSearch, ChipsSuppressionShowAndClearTheFilters)
{
    HubLog log;
    RouteLogSheet sheet(*log.controller);
    sheet.setMinimumSize(0, 0);
    sheet.resize(900, 700);
    sheet.show();
    QApplication::processEvents();
    ASSERT_EQ(sheet.timeline().shown, 2);

    // This computer's take passes; the change from elsewhere is hidden and the line says so.
    sheet.setOrigin(RouteLogOrigin::here);
    EXPECT_EQ(sheet.timeline().hiddenElsewhere, 1);
    ASSERT_TRUE(sheet.suppressionLine()->isVisible());
    const QLabel *line = sheet.suppressionLine()->findChild<QLabel *>();
    EXPECT_EQ(line->text(), QStringLiteral("1 change from another controller is hidden"));
    sheet.setOnlyDestination(0);
    sheet.setOnlySource(3);
    ASSERT_TRUE(sheet.chipsRow()->isVisible());
    QStringList chips;
    for (const QLabel *chip : sheet.chipsRow()->findChildren<QLabel *>())
        chips << chip->text();
    EXPECT_EQ(chips, (QStringList{QStringLiteral("OUT 1"), QStringLiteral("IN 4")}));
    sheet.suppressionLine()->findChild<QToolButton *>(QStringLiteral("routeLogShowHidden"))->click();
    EXPECT_FALSE(sheet.filter().narrows());
    EXPECT_FALSE(sheet.chipsRow()->isVisible());
    EXPECT_FALSE(sheet.suppressionLine()->isVisible());

    // Nothing matches: the view names the filter and clears it.
    sheet.setSearch(QStringLiteral("out 4"));
    ASSERT_EQ(sheet.body()->currentIndex(), 1);
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("routeLogNothingMatches"))->text(),
              QStringLiteral("Nothing matches search “out 4”."));
    sheet.findChild<QPushButton *>(QStringLiteral("routeLogClearFilters"))->click();
    EXPECT_EQ(sheet.body()->currentIndex(), 2);

    // The detail strip pins, and the who of each change is proven or not.
    const RouteLog::Entry elsewhere = *sheet.model()->row(0).entry();
    EXPECT_EQ(elsewhere.origin, RouteLogOrigin::elsewhere);
    sheet.select(elsewhere);
    ASSERT_TRUE(sheet.detailStrip()->isVisible());
    // The hub reported output 3 (index 2) taking input 2 (index 1).
    EXPECT_EQ(sheet.detailStrip()->onlyOut()->text(), QStringLiteral("Only OUT 3"));
    EXPECT_EQ(sheet.detailStrip()->onlyIn()->text(), QStringLiteral("Only IN 2"));
    EXPECT_EQ(sheet.detailStrip()->pressLabel()->palette().color(QPalette::WindowText),
              DesignEnv::current().color(SystemColor::secondaryLabel));
    sheet.detailStrip()->onlyOut()->click();
    EXPECT_EQ(sheet.filter().destination, 2);
    EXPECT_EQ(sheet.filter().source, std::nullopt);
}

TEST(RouteLogSearch, SupersededLinkFollowsTheLogAndJumps)
{
    HubLog log;
    RouteLogSheet sheet(*log.controller);
    sheet.resize(900, 700);
    sheet.show();
    QApplication::processEvents();
    const RouteLog::Entry older = *sheet.model()->row(0).entry();
    sheet.select(older);
    EXPECT_FALSE(sheet.detailStrip()->superseded()->isVisibleTo(sheet.detailStrip()));
    log.hub.write("VIDEO OUTPUT ROUTING:\n2 0\n\n");
    ASSERT_TRUE(waitUntil([&] { return log.controller->routeLog().changes() == 3; }));
    QApplication::processEvents();
    ASSERT_TRUE(sheet.detailStrip()->superseded()->isVisibleTo(sheet.detailStrip()));
    EXPECT_TRUE(sheet.detailStrip()->superseded()->text().startsWith(QStringLiteral("superseded at ")));
    EXPECT_EQ(sheet.detailStrip()->superseded()->palette().color(QPalette::ButtonText),
              DesignEnv::current().color(SystemColor::secondaryLabel));
    sheet.detailStrip()->superseded()->click();
    EXPECT_NE(sheet.selectedID(), older.id);
    EXPECT_EQ(sheet.selectedEntry()->destination, 2);
}

TEST(RouteLogCopy, MenusPutTheirTextsOnTheClipboard)
{
    HubLog log;
    RouteLogSheet sheet(*log.controller);
    QMenu menu;
    sheet.fillCopyMenu(menu);
    EXPECT_EQ(titles(menu),
              (QStringList{QStringLiteral("Everything (2)"), QStringLiteral("What’s shown (2)"),
                           QStringLiteral("Last 10 minutes (2)")}));
    EXPECT_FALSE(menu.actions().at(1)->isEnabled()); // no filter
    sheet.setSearch(QStringLiteral("  "));
    sheet.fillCopyMenu(menu);
    EXPECT_FALSE(menu.actions().at(1)->isEnabled()); // blanks are no filter
    const RouteLog::Entry entry = *sheet.model()->row(1).entry();
    sheet.select(entry);
    sheet.fillCopyMenu(menu);
    EXPECT_EQ(titles(menu).mid(3),
              (QStringList{QStringLiteral("-"), QStringLiteral("This row"),
                           QStringLiteral("From here to the newest")}));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    menu.actions().at(4)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), entry.sentence());
    menu.actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), sheet.copyText({RouteLogScope::Everything{}}));

    // The row menu of a route offers its output and input.
    QMenu rowMenu;
    sheet.fillRowMenu(rowMenu, 0);
    EXPECT_EQ(titles(rowMenu),
              (QStringList{QStringLiteral("Copy This Row"), QStringLiteral("Copy From Here to the Newest"),
                           QStringLiteral("-"), QStringLiteral("Only OUT 3"), QStringLiteral("Only IN 2")}));
}

TEST(RouteLogExport, CsvReadsBackWithPythonAndAFailedSaveIsTold)
{
    HubLog log;
    RouteLogSheet sheet(*log.controller);
    sheet.show();
    QTemporaryDir folder;

    sheet.exportAs(true);
    QFileDialog *dialog = sheet.saver()->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("CSV (*.csv)")});
    // The name's "/" would have made a path into a folder that does not exist.
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral(".csv")));
    EXPECT_TRUE(QFileInfo(dialog->selectedFiles().value(0))
                    .fileName()
                    .startsWith(QStringLiteral("Route Log — Studio-Hub — ")));
    const QString path = folder.filePath(QStringLiteral("log.csv"));
    dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
    QApplication::processEvents();
    ASSERT_TRUE(QFile::exists(path));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        QProcess reader;
        reader.start(
            python,
            {QStringLiteral("-c"),
             QStringLiteral("import csv,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='utf-8')))\n"
                            "print(len(rows));print(rows[0][0])"),
             path});
        ASSERT_TRUE(reader.waitForFinished());
        const QStringList out = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'));
        // A header row, then one row per event, the two changes among them.
        EXPECT_GE(out.value(0).toInt(), 3) << out.join(QLatin1Char('|')).toStdString();
    }

    // A place that cannot be written (its folder is a file, which stops root too): the alert
    // names the file and the reason.
    const QString locked = folder.filePath(QStringLiteral("locked"));
    QFile blocker(locked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(sheet.saver()->write(locked + QStringLiteral("/log.txt"), QStringLiteral("x")));
    QApplication::processEvents();
    auto *alert = sheet.findChild<QMessageBox *>(QStringLiteral("routeLogSaveFailed"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("“log.txt”")));
}

TEST(RouteLogExport, NameRule)
{
    const QDateTime at(QDate(2025, 3, 7), QTime(14, 5));
    EXPECT_EQ(RouteLogViewText::exportName(QStringLiteral("Studio Router"), at),
              QStringLiteral("Route Log — Studio Router — 2025-03-07 14-05"));
    EXPECT_EQ(RouteLogViewText::exportName(QStringLiteral(" A/B\tC\u0000 "), at),
              QStringLiteral("Route Log — A-B-C- — 2025-03-07 14-05"));
}
