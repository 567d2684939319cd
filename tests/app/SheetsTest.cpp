#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/UsageConsentPresenter.h"
#include "app/VantrelApp.h"
#include "routelog/ActivityLog.h"
#include "ui/design/EnvScope.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/VTSegment.h"
#include "ui/sheets/ActivityLogModel.h"
#include "ui/sheets/ActivityLogSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
class ActivitySheetTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ViewServices::shared().reportButton = [](const ReportButtonRequest &request, QWidget *parent) {
            auto *button = new QPushButton(request.title, parent);
            button->setProperty("context", request.context);
            return button;
        };
    }
    QTemporaryDir logFolder;
    ActivityLog log{logFolder.filePath(QStringLiteral("activity.jsonl")), true};
};

void note(ActivityLog &log, ActivityLogEntry::Kind kind, const QString &reason)
{
    log.note(kind, QStringLiteral("Deck A"), QStringLiteral("10.0.0.2"), {}, std::nullopt, reason, {});
}
} // namespace

TEST_F(ActivitySheetTest, NoticesOnlyShowNothingHasFailedWithoutReport)
{
    note(log, ActivityLogEntry::Kind::erase, QStringLiteral("Erased"));
    note(log, ActivityLogEntry::Kind::deckRecording, QStringLiteral("Recording"));
    ActivityLogSheet sheet(log);
    EXPECT_TRUE(sheet.showsEmptyState());
    EXPECT_EQ(sheet.emptyHeading()->text(), QStringLiteral("Nothing has failed"));
    EXPECT_EQ(sheet.reportButton(), nullptr);
    EXPECT_TRUE(sheet.clearButton()->isEnabled());

    // A failure noted while the sheet is open brings the list and the Report… button.
    note(log, ActivityLogEntry::Kind::clipFailed, QStringLiteral("The clip did not land."));
    // The log announces on the next turn and the sheet refreshes on the one after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.showsEmptyState(); }));
    ASSERT_NE(sheet.reportButton(), nullptr);
    EXPECT_EQ(sheet.model().rowCount(), 1);
    sheet.filter()->setValue(QStringLiteral("everything"));
    Q_EMIT sheet.filter()->chosen(QStringLiteral("everything"));
    EXPECT_EQ(sheet.model().rowCount(), 3);
}

// The Report… button carries the newest failure, also one noted while the sheet is open, and a
// row's device address is offered for copying.
TEST_F(ActivitySheetTest, ReportCarriesTheNewestFailureAndARowOffersItsAddress)
{
    note(log, ActivityLogEntry::Kind::clipFailed, QStringLiteral("\n\nThe clip did not land.\nSecond line"));
    ActivityLogSheet sheet(log);
    sheet.resize(660, 480);
    sheet.show();
    const auto context = [&] { return sheet.reportButton()->property("context").toMap(); };
    ASSERT_NE(sheet.reportButton(), nullptr);
    EXPECT_EQ(context().value("message"), QStringLiteral("The clip did not land."));
    EXPECT_EQ(context().value("errorCode"), QStringLiteral("clipFailed"));
    const QUuid first = log.entries(true).constFirst().id;
    EXPECT_EQ(context().value("correlationID"),
              QString("a-" + first.toString(QUuid::WithoutBraces).left(8).toLower()));

    note(log, ActivityLogEntry::Kind::deckProblem, QStringLiteral("Busy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == 2; }));
    ASSERT_NE(sheet.reportButton(), nullptr);
    EXPECT_EQ(context().value("message"), QStringLiteral("Busy"));
    EXPECT_EQ(context().value("errorCode"), QStringLiteral("deckProblem"));

    const QRect row = sheet.list()->visualRect(sheet.model().index(0));
    Q_EMIT sheet.list()->customContextMenuRequested(row.center());
    auto *menu = sheet.list()->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Copy 10.0.0.2"));
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10.0.0.2"));
    menu->close();
}

// The sheet is bounded by its window's height, never below 360, and follows the window when it
// is resized while the sheet is open.
TEST_F(ActivitySheetTest, MaximumHeightFollowsTheWindow)
{
    QWidget window;
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 1000.0);
    ActivityLogSheet sheet(log, &window);
    EXPECT_EQ(sheet.maximumHeight(), 920);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 300.0);
    EXPECT_EQ(sheet.maximumHeight(), 360);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 700.0);
    EXPECT_EQ(sheet.maximumHeight(), 620);
}

TEST_F(ActivitySheetTest, ABurstOfNotesRefreshesOnceAndOpenRowsStayOpen)
{
    log.note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck A"), {}, {}, std::nullopt,
             QStringLiteral("Lost"), QStringLiteral("550 No such file"));
    ActivityLogSheet sheet(log);
    sheet.model().toggleDetail(sheet.model().index(0));
    const int before = sheet.refreshCount();
    for (int index = 0; index < 50; ++index)
        note(log, ActivityLogEntry::Kind::deckProblem, QStringLiteral("Busy %1").arg(index));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == 51; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.refreshCount(), before + 1);
    EXPECT_EQ(sheet.model().rowCount(), 51);
    EXPECT_TRUE(sheet.model().index(50).data(ActivityLogModel::openRole).toBool());
}

TEST_F(AppFixture, ConsentIsAskedAfterTwoSecondsAndFollowsEveryWindow)
{
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    MainWindow *first = app.newWindow();
    MainWindow *second = app.newWindow();
    first->show();
    second->show();
    clock.advance(1999);
    EXPECT_FALSE(first->consent().sheet().isPresented());
    clock.advance(1);
    ASSERT_TRUE(first->consent().sheet().isPresented());
    ASSERT_TRUE(second->consent().sheet().isPresented());

    // Escape keeps it.
    QDialog *sheet = first->consent().sheet().dialog();
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(first->consent().sheet().isPresented());

    // Acknowledging anywhere (here: as the privacy pane does) closes both windows' sheets.
    Analytics::shared().acknowledgeDisclosure();
    EXPECT_FALSE(first->consent().sheet().isPresented());
    EXPECT_FALSE(second->consent().sheet().isPresented());
}

TEST_F(AppFixture, DontShareTurnsStatisticsOffAndIsNotAskedAgain)
{
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    MainWindow *window = app.newWindow();
    window->show();
    clock.advance(UsageConsentPresenter::settleMs);
    QDialog *sheet = window->consent().sheet().dialog();
    ASSERT_NE(sheet, nullptr);
    for (QPushButton *button : sheet->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Don't Share"))
            button->click();
    }
    EXPECT_FALSE(Analytics::shared().enabled());
    EXPECT_FALSE(window->consent().sheet().isPresented());
    Analytics::shared().reload();
    EXPECT_FALSE(Analytics::shared().enabled());
    EXPECT_EQ(Analytics::shared().disclosureVersion(), Analytics::currentDisclosureVersion());
}
