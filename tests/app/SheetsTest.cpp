/*
 * Drives the activity log sheet, the configuration section form and the usage consent sheet as an
 * operator would, through clicks, keys and emitted signals, and checks what they show. The log
 * tests write entries to a log in a temporary folder, wait for the sheet to catch up over the
 * event loop, and then read the sheet's model, its row widgets or its pixels. Entries come newest
 * first, so row 0 is the one noted last. The consent tests advance the fixture's clock in place of
 * waiting, and share the application-wide `Analytics` state with the windows they open.
 */
#include "AppFixture.h"

#include "app/MainWindow.h"
#include "app/UsageConsentPresenter.h"
#include "app/VantrelApp.h"
#include "core/TextRules.h"
#include "routelog/ActivityLog.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTSegment.h"
#include "ui/sheets/ActivityLogDelegate.h"
#include "ui/sheets/ActivityLogModel.h"
#include "ui/sheets/ActivityLogRowText.h"
#include "ui/sheets/ActivityLogSheet.h"
#include "ui/sheets/ConfigSectionForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
class ActivitySheetTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Installed after the base `SetUp`, and before a test builds its sheet, because the sheet
        // gets its report button through this hook.
        ViewServices::shared().reportButton = [](const ReportButtonRequest &request, QWidget *parent) {
            auto *button = new QPushButton(request.title, parent);
            // What the button reports is read as it is pressed.
            button->setProperty("context", request.context);
            // With a reader given, the context set above is replaced on each press, so a failure
            // noted after the button was made is still the one carried. Without one, the initial
            // context stays.
            if (request.contextWhenPressed)
                QObject::connect(
                    button, &QPushButton::pressed, button,
                    [button, read = request.contextWhenPressed] { button->setProperty("context", read()); });
            return button;
        };
    }
    // Declared before `log`, whose initializer takes its path from it; members are destroyed in
    // reverse, so the folder also outlives the log that writes there.
    QTemporaryDir logFolder;
    ActivityLog log{logFolder.filePath(QStringLiteral("activity.jsonl")), true};
};

// The darkest pixel a widget draws: the core of its text's glyphs.
QColor darkestInk(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    QColor darkest = Qt::white;
    // Starting from white with a strict comparison, a widget that draws nothing darker yields
    // white. Lightness is the mean of the largest and smallest channel, so pure red (255, 0, 0)
    // counts as about 127, not as bright.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.lightness() < darkest.lightness())
                darkest = pixel;
    return darkest;
}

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
    // Both entries are notices, which the sheet's starting filter leaves out: the list is empty
    // although the log holds two entries. That is why the clear button stays enabled here.
    EXPECT_TRUE(sheet.showsEmptyState());
    EXPECT_EQ(sheet.emptyHeading()->text(), QStringLiteral("Nothing has failed"));
    EXPECT_EQ(sheet.reportButton(), nullptr);
    EXPECT_TRUE(sheet.clearButton()->isEnabled());

    // A failure noted while the sheet is open brings the list and the Report… button.
    note(log, ActivityLogEntry::Kind::clipFailed, QStringLiteral("The clip did not land."));
    // The log announces on the next turn and the sheet refreshes on the one after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.showsEmptyState(); }));
    ASSERT_NE(sheet.reportButton(), nullptr);
    // One failure out of three entries; the same log gives 3 rows once the filter is set to
    // everything.
    EXPECT_EQ(sheet.model().rowCount(), 1);
    sheet.filter()->setValue(QStringLiteral("everything"));
    // The test emits `chosen` itself, as a pick in the control would, so the sheet hears of the
    // new value whether or not `setValue` announces it.
    Q_EMIT sheet.filter()->chosen(QStringLiteral("everything"));
    EXPECT_EQ(sheet.model().rowCount(), 3);
}

// The Report… button carries the newest failure, also one noted while the sheet is open, and a
// row's device address is offered for copying.
TEST_F(ActivitySheetTest, ReportCarriesTheNewestFailureAndARowOffersItsAddress)
{
    // The leading blank lines and the second line check how the message is picked: it is the first
    // line with text, "The clip did not land.", not the empty start of the reason.
    note(log, ActivityLogEntry::Kind::clipFailed, QStringLiteral("\n\nThe clip did not land.\nSecond line"));
    ActivityLogSheet sheet(log);
    sheet.resize(660, 480);
    sheet.show();
    const auto context = [&] {
        Q_EMIT static_cast<QPushButton *>(sheet.reportButton())->pressed();
        return sheet.reportButton()->property("context").toMap();
    };
    ASSERT_NE(sheet.reportButton(), nullptr);
    // A `QPointer` turns null if the button is deleted, so the later comparison cannot match a new
    // button that happens to reuse the old address.
    const QPointer<QWidget> button = sheet.reportButton();
    EXPECT_EQ(context().value("message"), QStringLiteral("The clip did not land."));
    EXPECT_EQ(context().value("errorCode"), QStringLiteral("clipFailed"));
    // `entries(true)` lists failures. The expected id is "a-" and the first 8 hex digits of the
    // entry's UUID: one that begins 1B4E28BA- gives "a-1b4e28ba". Keeping the braces would shift a
    // "{" into those 8 characters.
    const QUuid first = log.entries(true).constFirst().id;
    EXPECT_EQ(context().value("correlationID"),
              QString("a-" + first.toString(QUuid::WithoutBraces).left(8).toLower()));

    // A device's reason may break its lines with any newline character.
    note(log, ActivityLogEntry::Kind::deckProblem, QStringLiteral("\u2029Busy\u0085Slot 2 is empty\rRetry"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == 2; }));
    EXPECT_EQ(sheet.reportButton(), button.data()) << "a newer failure keeps the button";
    // The reason opens with a paragraph separator and ends its first word with U+0085, so "Busy"
    // comes out only if both count as line breaks and the empty first line is skipped.
    EXPECT_EQ(context().value("message"), QStringLiteral("Busy"));
    EXPECT_EQ(context().value("errorCode"), QStringLiteral("deckProblem"));

    const QRect row = sheet.list()->visualRect(sheet.model().index(0));
    // The signal is emitted directly with a point in row 0, now the deck problem; the menu it
    // opens is then found as a child of the list.
    Q_EMIT sheet.list()->customContextMenuRequested(row.center());
    auto *menu = sheet.list()->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Copy 10.0.0.2"));
    // Puts other text on the clipboard first, so the check below cannot pass on an address left
    // there earlier.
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
    // The sheet keeps 80 below the published height: 1000 gives 920 and 700 gives 620. For 300 the
    // result would be 220, and the lower bound of 360 takes over. The last step goes up again,
    // which shows that the bound does not stick.
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 1000.0);
    ActivityLogSheet sheet(log, &window);
    EXPECT_EQ(sheet.maximumHeight(), 920);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 300.0);
    EXPECT_EQ(sheet.maximumHeight(), 360);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 700.0);
    EXPECT_EQ(sheet.maximumHeight(), 620);
}

// The log's announcements are gathered over the event loop, so many notes made in one turn cost
// the sheet a single refresh.
TEST_F(ActivitySheetTest, ABurstOfNotesRefreshesOnceAndOpenRowsStayOpen)
{
    log.note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck A"), {}, {}, std::nullopt,
             QStringLiteral("Lost"), QStringLiteral("550 No such file"));
    ActivityLogSheet sheet(log);
    sheet.model().toggleDetail(sheet.model().index(0));
    // Read before the burst, so that the check counts just the refreshes made from here on. The
    // loop below runs no events, which keeps all 50 notes and the first one's announcement in the
    // same turn.
    const int before = sheet.refreshCount();
    for (int index = 0; index < 50; ++index)
        note(log, ActivityLogEntry::Kind::deckProblem, QStringLiteral("Busy %1").arg(index));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == 51; }));
    // One more round of events gives a surplus refresh the chance to show up in the count before
    // it is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.refreshCount(), before + 1);
    EXPECT_EQ(sheet.model().rowCount(), 51);
    // The opened entry was row 0 and has been pushed to row 50 by 50 newer ones. The open state
    // has to follow the entry; kept by row number, it would now belong to the newest one.
    EXPECT_TRUE(sheet.model().index(50).data(ActivityLogModel::openRole).toBool());
}

// The reason and the open detail of a row are text the operator can select and copy; only the
// disclosure opens and closes the detail. A quiet kind's symbol and the detail read secondary.
TEST_F(ActivitySheetTest, ARowsReasonAndDetailCanBeSelected)
{
    log.note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck A"), {}, {}, std::nullopt,
             QStringLiteral("The clip did not land."), QStringLiteral("550 No such file"));
    ActivityLogSheet sheet(log);
    sheet.resize(660, 480);
    sheet.show();
    const QModelIndex index = sheet.model().index(0);
    // Fetches the index anew on each call, since a refresh of the model may come between two
    // calls.
    const auto open = [&] { return sheet.model().index(0).data(ActivityLogModel::openRole).toBool(); };
    // The note's announcement re-reads the list first; the row being read keeps its texts. The
    // pointer comes from outside the row, wherever an earlier test left it.
    QTest::mouseMove(sheet.list()->viewport(), sheet.list()->viewport()->rect().bottomRight());
    QTest::mouseMove(sheet.list()->viewport(), sheet.list()->visualRect(index).center());
    // Waits out the refresh that the note above still has pending, so that the row widget is
    // looked up after it and not while it may yet change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.refreshCount() > 0; }));
    auto *texts = sheet.list()->viewport()->findChild<ActivityLogRowText *>();
    ASSERT_NE(texts, nullptr);
    QLabel *reason = texts->reason();
    EXPECT_EQ(reason->text(), QStringLiteral("The clip did not land."));
    EXPECT_TRUE(reason->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(reason->palette().color(QPalette::Text), VTColor::ink(VTColor::fault, ColorScheme::light));
    QTest::mouseClick(reason, Qt::LeftButton, {}, reason->rect().center());
    EXPECT_FALSE(open()) << "a click on the reason selects, it does not open the detail";

    // A point on the disclosure, in viewport coordinates: 6 px in from the reason's left edge and
    // half a text line plus 4 px below its bottom. With a font 16 px high that is 12 px down. It
    // is derived from the label's geometry and so moves with the reason's height.
    const QPoint disclosure = texts->mapTo(sheet.list()->viewport(), reason->geometry().bottomLeft()) +
        QPoint(6, 4 + reason->fontMetrics().height() / 2);
    // The click goes where the pointer's click would: to the widget under it.
    QWidget *under = sheet.list()->viewport()->childAt(disclosure);
    // `childAt` returns null where no child widget covers the point; the viewport itself then
    // takes the click.
    if (!under)
        under = sheet.list()->viewport();
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(sheet.list()->viewport(), disclosure));
    ASSERT_TRUE(open());
    QLabel *detail = texts->detail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->isVisible(); }));
    EXPECT_EQ(detail->text(), QStringLiteral("550 No such file"));
    EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(detail->palette().color(QPalette::Text), SystemColors::current(SystemColor::secondaryLabel));
    // Smoothed glyph edges mix the ink with the background, so the drawn colour is judged by its
    // darkest pixel and by a margin of red over green, not by equality.
    const QColor red = darkestInk(reason);
    EXPECT_GT(red.red(), red.green() + 60) << "the reason is drawn in the fault colour";
    const QColor secondary = SystemColors::current(SystemColor::secondaryLabel);
    // The secondary colour may be translucent, so its lightness is blended with white by its
    // alpha: black at half opacity would give about 127. The check allows 12 below that for
    // rounding and smoothing; text drawn in a full-strength dark ink would fall well under it.
    const int secondaryOnWhite =
        int(secondary.lightness() * secondary.alphaF() + 255 * (1 - secondary.alphaF()));
    EXPECT_GE(darkestInk(detail).lightness(), secondaryOnWhite - 12) << "the detail is drawn secondary";
    sheet.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/activity-log-open-row.png"));
    // The detail takes clicks for selecting text, just as the reason does, so a click there must
    // leave the row open.
    QTest::mouseClick(detail, Qt::LeftButton, {}, detail->rect().center());
    EXPECT_TRUE(open());

    for (const auto kind : {ActivityLogEntry::Kind::deckRecording, ActivityLogEntry::Kind::erase,
                            ActivityLogEntry::Kind::deckRenamed})
        EXPECT_EQ(ActivityLogDelegate::symbolColour(int(kind)),
                  SystemColors::current(SystemColor::secondaryLabel));
}

// A deck's refusal may break its lines with a bare CR or a Unicode separator: the row measures
// every break the label makes, so no line of the reason is cut off.
TEST_F(ActivitySheetTest, ARowMakesRoomForEveryLineBreakOfItsReason)
{
    for (const QString &breakText : {QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("\u2028"),
                                     QStringLiteral("\u2029"), QStringLiteral("\u0085")}) {
        // A new folder and log for each kind of break keeps the sheet at one row, so index 0 is
        // the entry under test.
        QTemporaryDir folder;
        ActivityLog fresh(folder.filePath(QStringLiteral("activity.jsonl")), true);
        fresh.note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck A"), {}, {}, std::nullopt,
                   QStringLiteral("550 Busy") + breakText + QStringLiteral("try later") + breakText +
                       QStringLiteral("or not"),
                   {});
        ActivityLogSheet sheet(fresh);
        sheet.resize(660, 480);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.refreshCount() > 0; }));
        // The signal stands in for the pointer, which makes the list create the row's text widget;
        // the wait below is for that widget.
        Q_EMIT sheet.list()->entered(sheet.model().index(0)); // the pointer comes over the row
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return sheet.list()->viewport()->findChild<ActivityLogRowText *>(); }));
        QLabel *reason = sheet.list()->viewport()->findChild<ActivityLogRowText *>()->reason();
        // Three pieces of text have two breaks between them, whichever character the device used.
        // The label must hold each as a single newline: "\r\n" turned into two would count 4.
        EXPECT_EQ(reason->text().count(u'\n'), 2);
        // `heightForWidth` is the height the label needs at its present width; more than its
        // actual height would mean a line cut off.
        EXPECT_LE(reason->heightForWidth(reason->width()), reason->height())
            << "the reason needs more room than its row gives it";
        if (breakText == u"\u2029")
            sheet.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/activity-log-broken-reason.png"));
    }
}

// Every character a device may send, of every class: Latin-1 with its controls, the line and
// paragraph separators, and every format character; and words of every script the toolkit knows,
// which a font may lack and a fallback font draw taller. The row measures each text as its
// selectable label lays it out, so no line is cut off and none is left empty.
TEST_F(ActivitySheetTest, ARowMeasuresEveryCharacterAsItsLabelDrawsIt)
{
    QStringList pieces;
    // The length is passed explicitly because the first character is U+0000, which a terminated
    // string would take as its end.
    for (char32_t c = 0; c <= 0xFF; ++c)
        pieces << QString::fromUcs4(&c, 1);
    // Above Latin-1, just the format characters and the two separator categories are taken, which
    // keeps the number of rows, and so the run time, within reason.
    for (char32_t c = 0x100; c <= 0x10FFFF; ++c) {
        const auto category = QChar::category(c);
        if (category == QChar::Other_Format || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            pieces << QString::fromUcs4(&c, 1);
    }
    // Starts one past `Any`, which names no script, and stops before `WritingSystemsCount`, which
    // is the number of values and not one of them.
    for (int script = QFontDatabase::Any + 1; script < QFontDatabase::WritingSystemsCount; ++script)
        pieces << QFontDatabase::writingSystemSample(QFontDatabase::WritingSystem(script));
    // The wait further down expects one row per piece, so a log that dropped old entries would
    // leave it waiting until it timed out.
    ASSERT_LT(pieces.size(), 1000) << "the log keeps every one";
    for (const QString &piece : pieces) {
        QString text;
        // The piece sits between letters, where it can affect joining and wrapping, and 24 repeats
        // make the text long enough to run over several lines at this sheet width.
        for (int word = 0; word < 24; ++word)
            text += QStringLiteral("word") + piece + QStringLiteral("word ");
        log.note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Deck") + piece,
                 QStringLiteral("10.0.0.2"), {}, std::nullopt, text, text);
    }
    ActivityLogSheet sheet(log);
    sheet.resize(660, 480);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == pieces.size(); }));
    for (int row = 0; row < sheet.model().rowCount(); ++row) {
        const ActivityLogEntry entry = sheet.model().entries().at(row);
        // Recovers the piece from the entry by skipping the 4 letters of "Deck", for the trace
        // message. A script sample is named by its first character, and 0 stands in when nothing
        // follows. U+00AD, for example, is traced as "U+00AD", padded to four digits.
        const char32_t c = entry.device.mid(4).toUcs4().value(0, 0);
        SCOPED_TRACE(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper().toStdString());
        sheet.model().toggleDetail(sheet.model().index(row));
        QCoreApplication::processEvents();
        // Taken again after the toggle and the events it caused, then scrolled into view so that
        // the row has a place on screen for its widget.
        const QModelIndex index = sheet.model().index(row);
        sheet.list()->scrollTo(index);
        Q_EMIT sheet.list()->entered(index);
        ActivityLogRowText *texts = nullptr;
        // The widget is looked up by index, not searched for in the viewport, so it cannot be the
        // one of a previously visited row. The wait also covers the labels, whose heights are
        // compared next.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            texts = qobject_cast<ActivityLogRowText *>(sheet.list()->indexWidget(index));
            return texts && texts->reason()->isVisible() && texts->detail()->isVisible();
        }));
        // Equality is asked for, not just enough room: a label taller than its text would show an
        // empty line, a shorter one would lose a line.
        for (QLabel *label : {texts->reason(), texts->detail()}) {
            EXPECT_EQ(label->heightForWidth(label->width()), label->height())
                << (label == texts->reason() ? "the reason" : "the detail")
                << " is measured unlike its label";
        }
        // The same inset as the row's content: 16 px at the sides and 8 px above and below.
        const ActivityLogDelegate::HeaderLine header =
            ActivityLogDelegate::headerLine(sheet.list()->visualRect(index).adjusted(16, 8, -16, -8), entry);
        // The box is the text's fractional width rounded up, plus 1 px: 41.3 gives 42 + 1 = 43.
        // Measuring with the bold body font that the header uses shows whether the shown name and
        // its box belong together.
        EXPECT_EQ(
            int(std::ceil(QFontMetricsF(Font::vtBodyEmphasis()).horizontalAdvance(header.device.text))) + 1,
            header.device.box.width());
        EXPECT_TRUE(header.device.text.startsWith(u"Deck")) << "the name is not cut at the character";
        // Closes the row again, so that one row at a time is open while the loop goes on through
        // the list.
        sheet.model().toggleDetail(index);
    }
}

// Long names give way to the phase's words: the device and the host are cut before them, and
// short ones are drawn whole.
TEST_F(ActivitySheetTest, TheHeaderLineKeepsTheDeviceAndHostOffThePhase)
{
    // One header line to lay out; `cut` says whether the device or the host is expected to be
    // shortened.
    struct Case {
        const char *what;
        QString device;
        QString host;
        bool cut;
    };
    const QString longName = QStringLiteral("Ingest deck in the second control room, rack B, slot 14 of 16");
    const QString longHost = QStringLiteral(
        "hyperdeck-studio-4k-pro-ingest-b14.second-control-room.studio-b.broadcast.example.net");
    const QList<Case> cases{{"short names", QStringLiteral("Deck A"), QStringLiteral("10.0.0.2"), false},
                            {"a long name", longName, QStringLiteral("10.0.0.2"), true},
                            {"a long host", QStringLiteral("Deck A"), longHost, true},
                            {"both long", longName, longHost, true},
                            {"no host", longName + longName, QString(), true}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        ActivityLogEntry entry;
        entry.at = QDateTime::currentDateTimeUtc();
        entry.device = each.device;
        entry.host = each.host;
        entry.phase = ActivityLogEntry::Phase::connect;
        // The content of a row in a sheet 660 px wide: 628 px from x 16 to x 643, since
        // `QRect::right()` is the last pixel inside.
        const QRect area(16, 8, 660 - 32, 60);
        const ActivityLogDelegate::HeaderLine line = ActivityLogDelegate::headerLine(area, entry);
        EXPECT_EQ(line.phase.text, QStringLiteral("opening the connection"));
        EXPECT_EQ(line.phase.box.right(), area.right());
        EXPECT_LT(line.time.box.right(), line.device.box.left());
        // With `right()` being the last pixel, the 8 leaves at least 7 empty ones: a box ending at
        // 100 lets the next begin at 108. Without a host the device name is measured against the
        // phase directly.
        EXPECT_LE(line.device.box.right() + 8,
                  each.host.isEmpty() ? line.phase.box.left() : line.host.box.left());
        if (!each.host.isEmpty()) {
            EXPECT_LE(line.host.box.right() + 8, line.phase.box.left());
        }
        // One shortened text is enough to count as cut, and a row with short names must keep both
        // unchanged.
        EXPECT_EQ(line.device.text != each.device || line.host.text != each.host, each.cut);
    }
    log.note(ActivityLogEntry::Kind::clipFailed, longName, longHost, QStringLiteral("A001C002.mov"),
             ActivityLogEntry::Phase::connect, QStringLiteral("The deck did not answer."), {});
    ActivityLogSheet sheet(log);
    sheet.resize(660, 300);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == 1; }));
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        // Lets the sheet take on the new theme before it is grabbed.
        QCoreApplication::processEvents();
        sheet.grab().save(
            QStringLiteral(VANTREL_SCREENSHOT_DIR "/activity-log-long-names-%1.png")
                .arg(theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark")));
    }
    // The theme manager is shared by the whole process, and other tests here compare against light
    // colours.
    ThemeManager::shared().setTheme(AppTheme::light);
}

// However wide the sheet, what the header line draws stays in its boxes and each box in its room:
// no ink of a cut device or host name runs into the gap before the next text, nor past the row.
// Names of Latin letters, of a script the fonts lack, and of the widest letter, with a host and
// the phase's words or without.
TEST_F(ActivitySheetTest, ACutDeviceOrHostIsDrawnWithinItsRoom)
{
    const QString host = QStringLiteral("hyperdeck-studio-4k-pro-ingest-b14.second-control-room.example.net");
    const struct {
        QString device;
        QString host;
        std::optional<ActivityLogEntry::Phase> phase;
    } rows[] = {
        {QStringLiteral("Ingest deck in the second control room, rack B, slot 14 of 16"), QString(),
         ActivityLogEntry::Phase::connect},
        {QStringLiteral("Ingest ދިވެހި deck in the second control room, rack B"), host,
         ActivityLogEntry::Phase::streaming},
        {QString(60, u'W'), QString(), std::nullopt},
    };
    for (const auto &row : rows)
        log.note(ActivityLogEntry::Kind::clipFailed, row.device, row.host, QStringLiteral("A001C002.mov"),
                 row.phase, QStringLiteral("No answer."), {});
    ActivityLogSheet sheet(log);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.model().rowCount() == 3; }));
    // Just the header's line is scanned for ink; the reason below it has its own layout and no
    // boxes in `line`.
    const int lineHeight = QFontMetrics(Font::vtBodyEmphasis()).height();
    int cut = 0;
    // Steps through 541 widths pixel by pixel, because an overrun of a cut name can depend on
    // where exactly the cut falls. With 3 rows that makes 1623 lines to check.
    for (int width = 360; width <= 900; ++width) {
        sheet.resize(width, 400);
        QCoreApplication::processEvents();
        const QImage shot = sheet.list()->viewport()->grab().toImage();
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(QStringLiteral("row %1 at %2").arg(index).arg(width).toStdString());
            const QRect area = sheet.list()->visualRect(sheet.model().index(index)).adjusted(16, 8, -16, -8);
            const ActivityLogEntry entry = sheet.model().entries().at(index);
            const ActivityLogDelegate::HeaderLine line = ActivityLogDelegate::headerLine(area, entry);
            cut += line.device.text != entry.device;
            // The first x that the names may not reach: 8 px before the phase's words, or, without
            // a phase, one past the row's last content pixel.
            const int end = entry.phase ? line.phase.box.left() - 8 : area.right() + 1;
            ASSERT_LT(entry.host.isEmpty() ? line.device.box.right() : line.host.box.right(), end);
            if (!entry.host.isEmpty()) {
                ASSERT_LE(line.device.box.right() + 8, line.host.box.left());
            }
            // The background is sampled in the row's own right margin, 8 px beyond its content, so
            // a row with a different ground is compared with its own colour.
            const QColor ground = shot.pixelColor(area.right() + 8, area.top() + 2);
            for (int y = area.top(); y < area.top() + lineHeight; ++y) {
                // Begins after the time, which is not under test, and goes on to the picture's
                // edge, so ink that runs past the row's content is found as well.
                for (int x = line.time.box.right() + 1; x < shot.width(); ++x) {
                    const bool boxed = std::ranges::any_of(
                        std::array{line.device.box, line.host.box, line.phase.box},
                        [x](const QRect &box) { return x >= box.left() && x <= box.right(); });
                    // The ground is compared exactly, so even a faint smoothed edge outside the
                    // boxes counts. `FAIL` leaves the test at the first such pixel, with row and
                    // width in the trace.
                    if (!boxed && shot.pixelColor(x, y) != ground)
                        FAIL() << "ink at " << x << "," << y << " outside every text's box";
                }
            }
        }
    }
    // Guards the test itself: if the names fitted at most widths, the pixel scan would say little
    // about cut texts. More than 1000 of the 1623 lines must have a cut device name.
    EXPECT_GT(cut, 1000) << "most widths cut the names";
}

// Who wrote what is imported may run to a device name's bound: the preview stays narrower than the
// smallest window and cuts it in the middle, so where it came from still shows.
TEST(ConfigSectionPicker, APreviewCutsALongWriterInTheMiddle)
{
    // The part that must survive the cut; it stands at the very end, after a writer's name filled
    // up to `deviceTextLimit`.
    const QString origin = QStringLiteral(" · from Edit Bay (10.0.0.9)");
    ConfigSectionForm form({QStringLiteral("Import Configuration"),
                            QStringLiteral("Written by Vantrel R&D ") + QString(deviceTextLimit, u'9') +
                                QStringLiteral(" · 1 Mar 2026, 14:05:00") + origin,
                            QStringLiteral("Import")},
                           {1, 0, 0, 0, 0});
    form.show();
    QCoreApplication::processEvents();
    // The size hint limited by the maximum size is the widest the form can open at, whatever width
    // the screen gives it now.
    EXPECT_LE(form.sizeHint().boundedTo(form.maximumSize()).width(), MainWindow::minimumWidth)
        << "the widest it opens";
    const QList<QLabel *> labels = form.findChildren<QLabel *>();
    // The search text ends in the first "9" of the long name, so it also requires that the
    // beginning is kept and that the cut comes later.
    const auto subtitle = std::ranges::find_if(
        labels, [](const QLabel *label) { return label->text().startsWith(u"Written by Vantrel R&D 9"); });
    ASSERT_NE(subtitle, labels.end());
    EXPECT_TRUE((*subtitle)->text().endsWith(origin)) << (*subtitle)->text().toStdString();
    // A text may end correctly and still be clipped by its label, so its drawn width is compared
    // with the label's.
    EXPECT_LE((*subtitle)->fontMetrics().horizontalAdvance((*subtitle)->text()), (*subtitle)->width())
        << "what it shows fits it";
}

// A section without items shows "(0)", off and disabled, and leaves the selection's field on as it
// started; the confirm is off while no section with items is chosen, and from the start when every
// count is 0.
TEST(ConfigSectionPicker, EmptySectionsAreOffAndTheConfirmFollowsWhatIsChosen)
{
    // The counts are in the order of the titles below: devices, groups, panels, salvos, labels.
    // Sections 1, 3 and 4 are therefore the empty ones.
    ConfigSectionForm form({QStringLiteral("Export"), std::nullopt, QStringLiteral("Export")},
                           {3, 0, 2, 0, 0});
    const QStringList titles{"Devices (3)", "Device groups (0)", "Virtual panels (2)", "Salvos (0)",
                             "Labels (0)"};
    for (int section = 0; section < 5; ++section) {
        SCOPED_TRACE(section);
        QCheckBox *toggle = form.toggle(section);
        const bool empty = section == 1 || section >= 3;
        EXPECT_EQ(toggle->text(), titles[section]);
        EXPECT_EQ(toggle->isChecked(), !empty);
        EXPECT_EQ(toggle->isEnabled(), !empty);
    }
    // The check boxes of these three sections are off, yet their fields in the selection are still
    // true. The confirm button can therefore not be decided from the selection's fields alone; the
    // counts matter too.
    EXPECT_TRUE(form.selection().groups && form.selection().salvos && form.selection().labels)
        << "an empty section keeps its field as it started";
    ASSERT_TRUE(form.confirmButton()->isEnabled());
    form.toggle(0)->click();
    EXPECT_TRUE(form.confirmButton()->isEnabled()) << "the panels are still chosen";
    form.toggle(2)->click();
    EXPECT_FALSE(form.confirmButton()->isEnabled()) << "only empty sections are left on";
    // Turns the panels back on, so the confirmed selection differs from the starting one just by
    // the devices.
    form.toggle(2)->click();
    QList<ConfigSelection> confirmed;
    QObject::connect(&form, &ConfigSectionForm::confirmed,
                     [&](const ConfigSelection &chosen) { confirmed << chosen; });
    form.confirmButton()->click();
    // Asserted before `first()`, which needs a non-empty list; it also shows that one click
    // confirms once.
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_FALSE(confirmed.first().devices);
    EXPECT_TRUE(confirmed.first().panels);
    EXPECT_TRUE(confirmed.first().groups);

    ConfigSectionForm nothing({QStringLiteral("Export"), std::nullopt, QStringLiteral("Export")},
                              {0, 0, 0, 0, 0});
    EXPECT_FALSE(nothing.confirmButton()->isEnabled());
    for (int section = 0; section < 5; ++section)
        EXPECT_FALSE(nothing.toggle(section)->isEnabled());
}

// Copy All copies what the filter shows ("Nothing has been logged." for nothing); Clear… asks
// first, Return and Cancel keep the log, Clear empties it into the empty state.
TEST_F(ActivitySheetTest, CopyAllAndTheClearConfirmation)
{
    // Built while the log is empty, and compared with a second sheet made after two entries have
    // been noted.
    ActivityLogSheet empty(log);
    EXPECT_EQ(empty.filter()->findChildren<QAbstractButton *>().size(), 2);
    EXPECT_FALSE(empty.clearButton()->isEnabled());
    EXPECT_EQ(empty.reportButton(), nullptr);
    EXPECT_TRUE(empty.showsEmptyState());
    empty.copyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Nothing has been logged."));

    note(log, ActivityLogEntry::Kind::clipFailed, QStringLiteral("Lost"));
    note(log, ActivityLogEntry::Kind::erase, QStringLiteral("Erased"));
    ActivityLogSheet sheet(log);
    sheet.show();
    sheet.copyAll();
    // The expected text comes from the log itself, with the failures-only flag matching the
    // sheet's starting filter. The next check shows that the flag really leaves the erase out, so
    // the two copies are not the same by accident.
    EXPECT_EQ(QApplication::clipboard()->text(), log.text(true));
    EXPECT_FALSE(log.text(true).contains(QStringLiteral("Erased")));
    sheet.filter()->setValue(QStringLiteral("everything"));
    Q_EMIT sheet.filter()->chosen(QStringLiteral("everything"));
    sheet.copyAll();
    EXPECT_EQ(QApplication::clipboard()->text(), log.text(false));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Erased")));

    // Looked up by object name on each call, because the question is opened twice and an earlier
    // pointer need not be the box now on screen.
    const auto question = [&] { return sheet.findChild<QMessageBox *>(QStringLiteral("clearQuestion")); };
    // The question is found straight after `click()` returns, so it must be opened without
    // blocking; a nested `exec()` here would keep the test from going on.
    sheet.clearButton()->click();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->text(), QStringLiteral("Clear the log?"));
    QPushButton *cancel = nullptr;
    QPushButton *clear = nullptr;
    // Picked by their text, since the platform's style decides the order of a message box's
    // buttons.
    for (QAbstractButton *button : question()->buttons()) {
        if (button->text() == u"Cancel")
            cancel = qobject_cast<QPushButton *>(button);
        if (button->text() == u"Clear")
            clear = qobject_cast<QPushButton *>(button);
    }
    ASSERT_TRUE(cancel && clear);
    // Return presses the default button. Both entries must still be there afterwards, so the
    // default has to be Cancel and not the destructive choice.
    QTest::keyClick(question(), Qt::Key_Return);
    QTest::qWait(0);
    EXPECT_EQ(log.entries(false).size(), 2) << "Return cancels";

    sheet.clearButton()->click();
    ASSERT_NE(question(), nullptr);
    for (QAbstractButton *button : question()->buttons())
        if (button->text() == u"Clear")
            button->click();
    EXPECT_TRUE(log.entries(false).isEmpty());
    // The log is empty at once, but the sheet learns of it over the event loop, so its state is
    // waited for and not read directly.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sheet.showsEmptyState() && !sheet.clearButton()->isEnabled(); }));
    // This heading is for an empty log; a log that holds just notices says "Nothing has failed"
    // instead.
    EXPECT_EQ(sheet.emptyHeading()->text(), QStringLiteral("Nothing logged yet"));
    EXPECT_EQ(sheet.reportButton(), nullptr);
}

TEST_F(AppFixture, ConsentIsAskedAfterTwoSecondsAndFollowsEveryWindow)
{
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    MainWindow *first = app.newWindow();
    MainWindow *second = app.newWindow();
    first->show();
    second->show();
    // Stops 1 ms short of the two seconds and then takes the last step, so both a sheet that comes
    // too early and one that comes too late are caught. The number is written out here, which pins
    // the delay independently of `settleMs`.
    clock.advance(1999);
    EXPECT_FALSE(first->consent().sheet().isPresented());
    clock.advance(1);
    ASSERT_TRUE(first->consent().sheet().isPresented());
    ASSERT_TRUE(second->consent().sheet().isPresented());

    // Each point's symbol is drawn in the secondary colour beside its sentence.
    const QDialog *asked = first->consent().sheet().dialog();
    for (const auto &[symbol, opening] :
         {std::pair{"checkmark.circle", "How long"}, std::pair{"xmark.circle", "Never router"}}) {
        const QLabel *sentence = nullptr;
        for (const QLabel *label : asked->findChildren<QLabel *>())
            if (label->text().startsWith(QLatin1String(opening)))
                sentence = label;
        ASSERT_NE(sentence, nullptr) << opening;
        // The first label beside the sentence is its symbol, so the symbol has to be created
        // before the sentence under their common parent.
        const QLabel *icon = sentence->parentWidget()->findChildren<QLabel *>().first();
        // The images are compared pixel by pixel, so the expected one must be drawn at the same
        // size, colour and device pixel ratio as the icon.
        EXPECT_EQ(icon->pixmap().toImage(),
                  SymbolIcon::pixmap(QLatin1String(symbol), 16,
                                     SystemColors::current(SystemColor::secondaryLabel),
                                     icon->devicePixelRatioF())
                      .toImage())
            << symbol;
    }

    // Escape keeps it.
    QDialog *sheet = first->consent().sheet().dialog();
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(first->consent().sheet().isPresented());

    // Acknowledging anywhere (here: as the privacy pane does) closes both windows' sheets.
    Analytics::shared().acknowledgeDisclosure();
    EXPECT_FALSE(first->consent().sheet().isPresented());
    EXPECT_FALSE(second->consent().sheet().isPresented());
}

// Declining is an answer too: it turns statistics off, closes the sheet and records the disclosure
// as seen.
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
    // Reads the state again, so that the refusal has to hold beyond the value kept in memory.
    Analytics::shared().reload();
    EXPECT_FALSE(Analytics::shared().enabled());
    // The recorded version equals the current one, which marks this disclosure as answered even
    // though the answer was no.
    EXPECT_EQ(Analytics::shared().disclosureVersion(), Analytics::currentDisclosureVersion());
}
