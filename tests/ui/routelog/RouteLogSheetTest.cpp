/*
 * Drives the route log sheet, its column layout and its row painting through real widgets, and
 * checks what they hold and draw. The sheet tests let a router log its takes and wrap its
 * controller in a ShownSheet; the log feeds the sheet's timeline, and the timeline's rows fill the
 * list model. Counters such as rebuilds() are compared with a value read before a step, so the
 * order of statements within a test matters. Clipboard and theme belong to the whole process, so
 * what a test changes there is cleared or reset.
 */
#include "RouteLogFixture.h"

#include "app/LookChecks.h"
#include "ui/design/ThemeManager.h"

#include "ui/routelog/DetailStrip.h"
#include "ui/routelog/RouteLogColumnHeader.h"
#include "ui/routelog/RouteLogColumns.h"
#include "ui/routelog/RouteLogDelegate.h"
#include "ui/routelog/RouteLogFinderBar.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogSheet.h"
#include "ui/routelog/RouteLogViewText.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The receiver decides what is copied: the list leaves the key to the sheet's copy shortcut, while
// the search field copies its own selection.
void sendCopy(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
}

// askToClear() returns before the question is answered, so the box is looked up by its object name
// after a turn of the event loop. The result is null when there is none; assert on it before use.
QMessageBox *openBox(QWidget *parent, const QString &name)
{
    QApplication::processEvents();
    return parent->findChild<QMessageBox *>(name);
}

// A sheet shown at a given size, as the host presents it.
struct ShownSheet {
    explicit ShownSheet(RouterController &controller, int width = 900, int height = 700)
        : sheet(controller)
    {
        // resize() cannot go below a widget's minimum size, so with the minimum left in place a
        // width such as 419 might never be reached.
        sheet.setMinimumSize(0, 0);
        sheet.resize(width, height);
        sheet.show();
        QApplication::processEvents();
    }
    ~ShownSheet() { QApplication::clipboard()->clear(); }
    RouteLogSheet sheet;
};
} // namespace

TEST(RouteLogSheet, KeepsTwoThousandEntriesAndRebuildsOnlyWhenItsKeyChanges)
{
    LogRouter router;
    // More takes than the log can hold: total() stops at the limit and dropped() counts the rest.
    // The live part at the end needs the log to be full.
    router.takes(2100);
    ASSERT_EQ(router.log().total(), RouteLog::maxEntries);
    EXPECT_GT(router.log().dropped(), 0);
    ShownSheet shown(*router);
    RouteLogSheet &sheet = shown.sheet;
    EXPECT_EQ(sheet.rebuilds(), 1);
    EXPECT_TRUE(sheet.coverageText().contains(QStringLiteral("newest 2,000 kept — older changes dropped")));
    EXPECT_EQ(sheet.model()->rowCount(), sheet.timeline().rows.size());

    // A redraw alone never rebuilds; each keystroke does, a trailing blank included.
    sheet.update();
    QApplication::processEvents();
    EXPECT_EQ(sheet.rebuilds(), 1);
    QLineEdit *field = sheet.finderBar()->field();
    QTest::keyClicks(field, QStringLiteral("out 5"));
    // One rebuild from showing the sheet plus one for each of the five characters of "out 5" makes
    // 6.
    EXPECT_EQ(sheet.rebuilds(), 6);
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(sheet.rebuilds(), 7);
    // Outputs are counted from 1 in the search and from 0 in an entry, so "out 5" leaves
    // destination 4. Rows that hold no entry of their own are passed over.
    for (const RouteLogRow &row : sheet.timeline().rows) {
        if (const auto entry = row.entry()) {
            EXPECT_EQ(entry->destination, 4);
        }
    }

    // A live log rebuilds once per turn that changed it, and keeps the rows it already had.
    sheet.clearFilters();
    const qint64 before = sheet.rebuilds();
    QSignalSpy turns(&router.log(), &RouteLog::entriesChanged);
    router.takes(3);
    EXPECT_GE(turns.count(), 1);
    EXPECT_EQ(sheet.rebuilds(), before + turns.count());
    const RouteLogModel::Touched touched = sheet.model()->lastTouched();
    EXPECT_FALSE(touched.reset);
    EXPECT_GE(touched.inserted, 1);
    EXPECT_EQ(touched.inserted, touched.removed); // full log: what comes in pushes the oldest out
    ASSERT_EQ(sheet.model()->rowCount(), sheet.timeline().rows.size());
    // The model was changed in place, not reset, so an equal row count proves little: each id must
    // also stand at the same position as in the timeline.
    for (int i = 0; i < sheet.model()->rowCount(); ++i)
        ASSERT_EQ(sheet.model()->row(i).id(), sheet.timeline().rows.at(i).id());
}

TEST(RouteLogSheet, FreezesWhileScrolledAwayAndJumpsBackToTop)
{
    LogRouter router;
    router.takes(200);
    ShownSheet shown(*router);
    RouteLogSheet &sheet = shown.sheet;
    QScrollBar *bar = sheet.list()->verticalScrollBar();
    // 8 is the last scroll position that still counts as the top, and 9 is the first that freezes
    // the list.
    bar->setValue(8);
    QApplication::processEvents();
    EXPECT_FALSE(sheet.scrolledAway());
    bar->setValue(9);
    QApplication::processEvents();
    ASSERT_TRUE(sheet.scrolledAway());
    EXPECT_TRUE(sheet.pausePill()->isVisible());
    EXPECT_EQ(sheet.pausePill()->text(), QStringLiteral("Jump to top"));
    const QString newest = sheet.model()->row(0).id();
    const qint64 rebuilds = sheet.rebuilds();

    router.takes(3);
    // frozenInserted() is the log's insert count at the freeze, so the difference is what came in
    // since. It can exceed 3, because one take may log a change on several levels.
    const qint64 arrived = router.log().inserted() - sheet.frozenInserted();
    ASSERT_GE(arrived, 3);
    EXPECT_EQ(sheet.rebuilds(), rebuilds);
    EXPECT_EQ(sheet.model()->row(0).id(), newest);
    EXPECT_EQ(sheet.pausePill()->text(), QStringLiteral("%1 new — jump to top").arg(arrived));
    // The filter still rebuilds, from the log as it is now.
    sheet.setSearch(QStringLiteral("zzz-no-such"));
    EXPECT_EQ(sheet.rebuilds(), rebuilds + 1);
    sheet.setSearch(QString());
    EXPECT_EQ(sheet.body()->currentIndex(), 2);
    // The filter changes replaced the rows, so the bar is moved well past 8 again and the jump
    // starts from a list that is scrolled away.
    bar->setValue(60);
    QApplication::processEvents();

    QTest::mouseClick(sheet.pausePill(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(sheet.scrolledAway());
    EXPECT_FALSE(sheet.pausePill()->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_NE(sheet.model()->row(0).id(), newest);
    EXPECT_GT(sheet.model()->indexOf(newest), 0);
}

TEST(RouteLogSheet, WidthsChooseMenusColumnsAndTheDetailStrip)
{
    LogRouter router;
    router.takes(5);
    ShownSheet shown(*router, 520, 600);
    RouteLogSheet &sheet = shown.sheet;
    // With an entry selected, the strip has something to show and its visibility hangs on the
    // width alone.
    sheet.select(*sheet.model()->row(0).entry());
    struct Case {
        int width;
        bool narrow;
        bool detail;
    };
    // The widths sit on both sides of two limits. At 520 the full arrangement holds; at 519 the
    // More button replaces Copy and the WAS column goes; the detail strip stays down to 420 and is
    // gone at 419.
    for (const Case c :
         {Case{520, false, true}, Case{519, true, true}, Case{420, true, true}, Case{419, true, false}}) {
        sheet.resize(c.width, 600);
        QApplication::processEvents();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(sheet.moreButton()->isVisible(), c.narrow);
        EXPECT_EQ(sheet.copyButton()->isVisible(), !c.narrow);
        EXPECT_EQ(sheet.columnHeader()->titles().contains(QStringLiteral("WAS")), !c.narrow);
        EXPECT_EQ(sheet.detailStrip()->isVisible(), c.detail);
    }
}

TEST(RouteLogSheet, CtrlCCopiesTheSelectedRowUnlessTheSearchFieldHasFocus)
{
    LogRouter router;
    router.takes(5);
    ShownSheet shown(*router);
    RouteLogSheet &sheet = shown.sheet;
    sheet.activateWindow();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    sendCopy(sheet.list());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")); // nothing selected

    const RouteLog::Entry entry = *sheet.model()->row(1).entry();
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {},
                      sheet.list()->visualRect(sheet.model()->index(1)).center() - QPoint(100, 0));
    ASSERT_EQ(sheet.selectedID(), entry.id);
    sheet.list()->setFocus();
    sendCopy(sheet.list());
    EXPECT_EQ(QApplication::clipboard()->text(), entry.sentence());

    QLineEdit *field = sheet.finderBar()->field();
    field->setFocus();
    QApplication::processEvents();
    // With the shortcut off, Ctrl+C is left to the field's own copy, which takes "cam" and not the
    // row's sentence.
    EXPECT_FALSE(sheet.copyShortcut()->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    field->setText(QStringLiteral("cam"));
    field->selectAll();
    sendCopy(field);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cam"));
}

// The coverage line counts what the filters count, and names the entries apart when a log holds
// more than its changes.
TEST(RouteLogSheet, CoverageCountsWhatTheFiltersCount)
{
    LogRouter router;
    router.log().clear();
    // A lost link is an entry but not a change, so the line counts 0 changes and 1 entry, and the
    // filter title, which counts changes, says 0.
    router.log().linkLost(QStringLiteral("The router closed the connection."));
    ShownSheet shown(*router);
    RouteLogSheet &sheet = shown.sheet;
    EXPECT_TRUE(
        sheet.coverageText().contains(QStringLiteral(" · 0 changes · 1 entry kept of the newest 2,000")))
        << sheet.coverageText().toStdString();
    EXPECT_EQ(RouteLogViewText::originTitle(std::nullopt, router.log()), QStringLiteral("Everything (0)"));
    // A take on a router of two levels is a change on each.
    router.log().connected();
    router.takes(1);
    QApplication::processEvents();
    // The lost link, the new connection and two changes make 4 entries.
    EXPECT_TRUE(sheet.coverageText().contains(QStringLiteral(" · 2 changes · 4 entries kept of the newest")))
        << sheet.coverageText().toStdString();
    router.log().clear();
    router.takes(2);
    QApplication::processEvents();
    // Two takes on two levels are 4 changes and nothing else is in the log, so a separate entry
    // count is not shown.
    EXPECT_TRUE(sheet.coverageText().contains(QStringLiteral(" · 4 changes kept of the newest 2,000")))
        << sheet.coverageText().toStdString();
}

TEST(RouteLogSheet, ClearAsksAndReturnChoosesCancel)
{
    LogRouter router;
    router.takes(5);
    ShownSheet shown(*router);
    RouteLogSheet &sheet = shown.sheet;
    for (QPushButton *button : sheet.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Clear…")) {
            // In a dialog Qt makes push buttons autoDefault by itself, so both flags have to be
            // off for Return not to press this one.
            EXPECT_FALSE(button->autoDefault() || button->isDefault())
                << "a destructive button is never the default";
        }
    sheet.setSearch(QStringLiteral("out 1"));
    sheet.askToClear();
    QMessageBox *box = openBox(&sheet, QStringLiteral("routeLogClear"));
    ASSERT_NE(box, nullptr);
    // The key goes to the box and not to a button, so its default button answers.
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GT(router.log().changes(), 0);

    sheet.askToClear();
    box = openBox(&sheet, QStringLiteral("routeLogClear"));
    ASSERT_NE(box, nullptr);
    for (QAbstractButton *button : box->buttons())
        if (button->text() == QStringLiteral("Clear"))
            button->click();
    QApplication::processEvents();
    EXPECT_EQ(router.log().total(), 0);
    EXPECT_EQ(sheet.body()->currentIndex(), 0); // the empty-log state
    EXPECT_EQ(sheet.filter().search, QStringLiteral("out 1")); // the filter stays
}

// The header's host and port are quieter than the device's name: the tertiary colour, read from
// what the sheet draws in both themes.
TEST(RouteLogSheet, TheAddressIsDrawnInTheTertiaryColour)
{
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    record.name = QStringLiteral("Studio Router");
    record.host = QStringLiteral("10.1.2.3");
    record.port = 9990;
    RouterController controller(record, nullptr, nullptr, nullptr);
    ShownSheet shown(controller);
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        QApplication::processEvents();
        EXPECT_EQ(LookChecks::expectTextsInTheirRoles(&shown.sheet), 1) << "10.1.2.3:9990";
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// A member row under a press or an away window shows its whole clock text: its time column takes
// the room it needs from the space before its rule, so the columns after it stay in line with
// the other rows and the header.
TEST(RouteLogColumnsTest, MemberRowsShowTheirWholeTimeInLineWithTheOtherRows)
{
    const double clock = QFontMetricsF(Font::vtNumeric()).horizontalAdvance(QStringLiteral("23:59:59"));
    // The sheet's least width (the window's sizes do not change it), a wide one, and a narrow row.
    for (const double width : {800.0, 1100.0, 519.0}) {
        const bool narrow = width < RouteLogColumns::narrowBelow;
        const QRectF bounds(13, 0, width - 13 - 16, 24);
        const RouteLogColumns plain = RouteLogColumns::layout(bounds, narrow, false);
        const RouteLogColumns member = RouteLogColumns::layout(bounds, narrow, true, clock + 1);
        SCOPED_TRACE(width);
        EXPECT_GE(member.time.width(), clock);
        // The time column may take room from the indent, but the rule must stay at least
        // leastIndentSpace to the right of the gutter.
        EXPECT_GE(member.rule,
                  member.gutter + RouteLogColumns::gutterWidth + RouteLogColumns::leastIndentSpace);
        EXPECT_LE(member.rule + 1, member.time.left());
        for (const auto &[a, b] : {std::pair{member.inNumber, plain.inNumber},
                                   {member.outNumber, plain.outNumber},
                                   {member.who, plain.who}})
            EXPECT_NEAR(a.left(), b.left(), 1);
    }
}

// The rows of one take on several levels differ only in their level, so on a router with more than
// one level each names its own, in the narrow arrangement (no WAS column) too; on a router with one
// level they stay as they are.
TEST(RouteLogRowsTest, RowsOfOneTakeOnSeveralLevelsNameTheirLevel)
{
    RouteLogEntry video;
    video.clockText = QStringLiteral("10:00:00");
    video.kind.value = RouteLogKind::Route{};
    video.destination = 0;
    video.destinationLabel = QStringLiteral("MON 1");
    video.to = 2;
    video.toLabel = QStringLiteral("CAM 3");
    video.levelName = QStringLiteral("Video");
    RouteLogEntry audio = video;
    audio.level = 2;
    audio.levelName = QStringLiteral("Audio 2");
    // The ids are given after the copy; set before it, both entries would share one.
    video.id = QUuid::createUuid();
    audio.id = QUuid::createUuid();
    RouteLogModel model;
    // Rows 0 and 2 are members and rows 1 and 3 singles, so each pair differs in its entry only.
    model.setRows({RouteLogRow{RouteLogRow::Member{video}}, RouteLogRow{RouteLogRow::Single{audio}},
                   RouteLogRow{RouteLogRow::Member{audio}}, RouteLogRow{RouteLogRow::Single{video}}});
    RouteLogRowContext context;
    context.narrow = true;
    context.sources = 16;
    // One delegate serves both passes of the loop and has to see context.levels change after it
    // was built, so context must live as long as the delegate.
    RouteLogDelegate delegate(model, context);
    const auto shown = [&](int row) {
        QImage image(500, RouteLogDelegate::routeRowHeight() + 1, QImage::Format_ARGB32);
        // Without the fill the image holds undefined pixels, and two equal rows could compare as
        // different.
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        delegate.paint(&painter, option, model.index(row));
        return image;
    };
    for (const qsizetype levels : {1, 3}) {
        context.levels = levels;
        SCOPED_TRACE(levels);
        EXPECT_EQ(shown(0) != shown(2), levels > 1) << "member rows";
        EXPECT_EQ(shown(1) != shown(3), levels > 1) << "single rows";
    }
}
