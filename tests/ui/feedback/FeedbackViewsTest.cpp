/*
 * Drives the feedback form, its review sheet, the confirmation, the outbox rows and the help pane
 * with real key presses and clicks, then checks what is on screen, on the clipboard, in the outbox
 * and at a local report service. A report runs from a draft held by FeedbackCenter through the
 * form in the one shared window into ReportOutbox, and from there to whatever endpoint the test
 * has set. The connection store, center, outbox, window and clock are shared by the whole process,
 * so tests discard drafts, set the endpoint they need and remove what they stored. Diagnostics are
 * gathered on worker threads: settleViews() must come before a test reads a draft's trimmed
 * diagnostics, and settleCollections() before the clock is swapped.
 */
#include "ui/feedback/FeedbackViews.h"
#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"
#include "diagnostics/DiagnosticSection.h"
#include "diagnostics/DiagnosticsCollector.h"
#include "diagnostics/StoreDiagnostics.h"
#include "drivers/DriverRegistry.h"
#include "registry/ConnectionStore.h"
#include "reports/Analytics.h"
#include "reports/DiagnosticsIdentity.h"
#include "reports/ProductEventQueue.h"
#include "reports/ReportOutbox.h"
#include "support/OwnPort.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTNotice.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/AttachmentsSection.h"
#include "ui/feedback/DiagnosticsReviewView.h"
#include "ui/feedback/DiagnosticsSection.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackSentView.h"
#include "ui/feedback/FeedbackSetup.h"
#include "ui/feedback/FeedbackView.h"
#include "ui/feedback/FeedbackWindowRoot.h"
#include "ui/feedback/HelpFeedbackPane.h"
#include "ui/feedback/KindPicker.h"
#include "ui/feedback/LabeledField.h"
#include "ui/feedback/NoteEditor.h"
#include "ui/feedback/OutboxRow.h"
#include "ui/feedback/PlainTextBlock.h"
#include "ui/feedback/ProblemLine.h"
#include "ui/feedback/ReportProblemButton.h"

#include "FeedbackSupport.h"
#include "support/FakeClock.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTcpServer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// These strings are both input and the things to search for. The name and host are stored in the
// registry and typed into a report, the password stands only in the log lines, and the received
// report must contain none of the three. The attachment test also searches for "Studio", so a new
// name here needs that check changed with it.
const QString deviceName = QStringLiteral("Studio Router North");
const QString deviceHost = QStringLiteral("10.20.30.40");
const QString password = QStringLiteral("hunter2pass");

// Finds a child by its exact text and passes over those that are hidden, so a null result means
// "not shown" as well as "not there". Many checks below rely on that to tell that a row or a
// problem has gone.
template <typename T>
T *childWith(QWidget &root, const QString &text)
{
    // isVisibleTo() asks whether the child would be visible if the root were shown. That lets the
    // helper work on views that a test builds but does not show, where isVisible() would be false
    // for every child.
    for (T *child : root.findChildren<T *>()) {
        if (child->text() == text && child->isVisibleTo(&root))
            return child;
    }
    return nullptr;
}

// One registry for the whole run: the collector keeps describing it.
ConnectionStore &registry()
{
    // Runs on each call, outside the static initializer below, whereas the store is built on the
    // first call alone.
    SymbolIcon::installTheme();
    // The store is not deleted here: the diagnostics providers and FeedbackCenter are both given
    // this pointer and keep being used by later tests. The folder is static for the same reason,
    // since a local one would be removed as soon as the initializer returned.
    static ConnectionStore *store = [] {
        DriverRegistry::registerAll();
        static QTemporaryDir folder;
        auto *made = new ConnectionStore(folder.path());
        // Empties the store before the device is added, so that it is the sole device and the
        // tests can expect "Device 1" as its pseudonym.
        made->remove(made->connections());
        RouterConnection device;
        device.vendor = RouterVendor::blackmagicVideohub;
        device.name = deviceName;
        device.host = deviceHost;
        made->add(device);
        StoreDiagnostics::registerProviders(made, DiagnosticsCollector::shared());
        FeedbackCenter::shared().setStore(made);
        return made;
    }();
    return *store;
}

// A log long enough that the report must leave its older entries out, naming the device,
// its address and a password on every line.
void fillLog()
{
    // The log is shared by the process, so one filling is enough. std::exchange returns the old
    // value while setting the new one: false on the first call, which goes on, and true on later
    // calls, which return.
    static bool filled = false;
    if (std::exchange(filled, true))
        return;
    // The padding alone comes to 420 × 1800 = 756,000 characters, and the first test asserts that
    // this forces trimming. The three-argument arg() fills %1 to %3 in one pass and leaves %4 for
    // the number, so a percent sign in a value could not be taken for a placeholder in that pass.
    for (int i = 0; i < 420; ++i)
        AppLog::error(LogSubsystem::connection,
                      QStringLiteral("%1 at %2 refused login password=%3 line %4 ")
                              .arg(deviceName, deviceHost, password)
                              .arg(i) +
                          QString(1800, u'x'));
}

// Starts a report the way the button does and returns the form in the shared window. A new draft
// can bring a new form, so the reference serves for this draft only; tests fetch view() again
// after starting another.
FeedbackView &openReport(ReportKind kind)
{
    // The checks in this helper are EXPECT because ASSERT returns without a value, which does not
    // compile in a function that returns a reference. A window that fails to appear is therefore
    // reported, but does not stop the caller.
    ReportProblemButton::start(kind, ReportContext::menu());
    FeedbackWindowRoot &window = FeedbackWindowRoot::shared();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return *window.view();
}

// Waits until the draft has nothing left to gather, prepare or trim. Call it before dereferencing
// sentDiagnostics(). An ASSERT here ends this helper alone: after a timeout the calling test is
// marked failed but runs on.
void settleViews(FeedbackDraft &draft)
{
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Diagnostics can be present before their trimmed form is, so the last clause waits
            // for that too. A draft without diagnostics counts as settled, or the wait would run
            // into its 20 seconds.
            return !draft.isCollecting() && draft.preparing() == 0 &&
                (!draft.diagnostics() || draft.sentDiagnostics());
        },
        20000));
}

// Waits for every collection still running on the collector's threads, which read the program's
// clock: a test's fake clock is installed and let go only while none runs.
void settleCollections()
{
    // qWaitFor() keeps delivering events while it polls, so results that workers post to the main
    // thread can arrive. The clock tests call this twice: before installing the fake clock and
    // again before removing it.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return DiagnosticsCollector::workers().activeThreadCount() == 0; }, 20000));
}

} // namespace

// What the review shows, what "Copy as Text" copies and what the summary measures is the very
// diagnostics part the service receives; typed names leave as their pseudonyms.
TEST(FeedbackViews, WhatIsReviewedIsWhatIsSent)
{
    // The service lives as long as the test: its destructor kills the process. running() is false
    // if no port was read within ten seconds, and the test stops there rather than failing later
    // on a missing report.
    ReportService service;
    ASSERT_TRUE(service.running());
    registry();
    fillLog();
    FeedbackViews::install({QStringLiteral("vantrel.app"), QStringLiteral("https://vantrel.app/"),
                            QStringLiteral("https://vantrel.app/privacy/")});
    // The outbox takes a callback rather than an address, which lets a test change or remove the
    // service while reports wait. The url is captured by value, so the callback holds no reference
    // to the local service object. It stays set on the shared outbox until another test replaces
    // it.
    ReportOutbox::shared().setEndpoint([url = service.endpoint()] { return std::optional(url); });
    // Drops a draft that an earlier test may have left. A changed draft would stay in the form and
    // the new request would merely wait beside it.
    FeedbackCenter::shared().discard();

    FeedbackView &view = openReport(ReportKind::bug);
    FeedbackDraft &draft = *view.draft();
    // The first line edit of the form is the summary, and the first note editor is the details.
    // Both get the device name, and the details its address too, so the fields as well as the log
    // have something to be pseudonymised.
    QTest::keyClicks(view.findChild<QLineEdit *>(), QStringLiteral("Take lost on ") + deviceName);
    auto *details = view.findChildren<NoteEditor *>().first();
    QTest::keyClicks(details,
                     QStringLiteral("After the take ") + deviceName + QStringLiteral(" at ") + deviceHost +
                         QStringLiteral(" went quiet."));
    details->insertPlainText(QStringLiteral(" token ") + QString(400, u'y')); // one run without spaces
    settleViews(draft);
    // A copy, not a reference, so that the sheet, the clipboard and the received report are all
    // compared with the same value. The draft may build a new one whenever its text or its
    // sections change.
    const DiagnosticsBundle::Trimmed sent = *draft.sentDiagnostics();
    ASSERT_LE(sent.data.size(), FeedbackDraft::diagnosticsLimit);
    // The approved diagnostics are those before trimming. If the two were equal, the log would
    // have fitted and the limit check above would prove nothing.
    EXPECT_NE(sent.bundle, *draft.approvedDiagnostics()); // the log had to be trimmed
    EXPECT_TRUE(sent.bundle.text().contains(u"Older entries were left out to keep the report small."));

    // The review sheet takes its height from the window it sits on.
    FeedbackWindowRoot::shared().resize(640, 600);
    // The form opens the sheet through its presenter, so the sheet is taken from
    // sheets()->dialog(). qobject_cast gives null if another dialog or none is open, and the test
    // then stops before using it.
    QTest::mouseClick(view.diagnostics()->reviewButton(), Qt::LeftButton);
    auto *review = qobject_cast<DiagnosticsReviewView *>(view.sheets()->dialog());
    ASSERT_TRUE(review);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(review));
    // The sheet stands 80 pixels lower than its window at both sizes: 600 gives 520 and 800 gives
    // 720. Going back to 600 below shows that it shrinks as well as grows.
    EXPECT_EQ(review->height(), 520);
    // And follows it while open, as every sheet does.
    FeedbackWindowRoot::shared().resize(640, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(review->height(), 720);
    FeedbackWindowRoot::shared().resize(640, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(review->height(), 520);
    // The long run wraps inside the sheet rather than running past its edge.
    auto *scroll = review->findChild<QScrollArea *>();
    // A content widget wider than the viewport would mean that the text runs past the edge and has
    // to be scrolled sideways. The 400 letters without a space are what would force that if
    // wrapping took place at words alone.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_TRUE(review->reportText().contains(QString(400, u'y')));
    // The fixed-width texts take the design's sizes, which are set in pixels, not in points.
    for (const PlainTextBlock *block : review->findChildren<PlainTextBlock *>())
        EXPECT_EQ(block->font().pixelSize(), Font::vtFootnote().pixelSize());
    // From here `copied` stands for the text a user could read before sending. It is compared with
    // the trimmed bundle now and with the bundle that the service received at the end, which ties
    // the three together.
    QTest::mouseClick(review->copyButton(), Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied, sent.bundle.text());
    EXPECT_TRUE(review->reportText().contains(u"Device 1"));
    // Opens the sections so that the screenshots include their texts. The button changes its text
    // when opened, so comparing with "Show what’s sent" leaves one that is already open alone.
    for (QPushButton *disclose : review->findChildren<QPushButton *>())
        if (disclose->text() == u"Show what’s sent")
            disclose->click();
    // The colour is read through the label's own foreground role rather than a fixed palette
    // entry, so the check follows the role the label really draws with. It runs once in each
    // scheme because a colour set once would stay that of the first.
    inBothSchemes([&](const QString &scheme) {
        screenshot(*review, QStringLiteral("review-") + scheme);
        // Each section's count is in the secondary label colour.
        for (QLabel *count : review->findChildren<QLabel *>(QStringLiteral("count")))
            EXPECT_EQ(count->palette().color(count->foregroundRole()),
                      SystemColors::current(SystemColor::secondaryLabel))
                << scheme.toStdString() << " " << count->text().toStdString();
    });
    review->accept();
    QLabel *summary = view.diagnostics()->summary();
    EXPECT_TRUE(summary->text().startsWith(QString::number(sent.bundle.sections.size()) +
                                           QStringLiteral(" sections, ")));
    // Beside the stretch before the review button, the summary keeps the room its text needs.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The layout may settle some events after the text has changed, so the width is polled
        // instead of read once. Less width than the text's advance would mean that the summary is
        // cut off.
        return summary->width() >= summary->fontMetrics().horizontalAdvance(summary->text());
    })) << summary->width();

    // The details are given the keyboard so that Ctrl+Return is pressed from inside a multi-line
    // editor, where Return is ordinary text. The phase is checked with no wait in between: saving
    // has to be complete when the key press returns.
    QApplication::setActiveWindow(&FeedbackWindowRoot::shared());
    details->setFocus();
    QTest::keyClick(details, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(draft.phase(), FeedbackDraft::Phase::saved);
    // Saved and sent are separate steps. The draft is already saved in the outbox when the upload
    // begins, so the outbox item is what has to be watched for the service's answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ReportOutbox::shared().item(draft.id)->state == OutboxItem::State::sent; }, 20000));
    ASSERT_TRUE(view.sentView());
    EXPECT_EQ(view.sentView()->title(), u"Thank you — it’s arrived");
    inBothSchemes([&](const QString &scheme) {
        screenshot(FeedbackWindowRoot::shared(), QStringLiteral("sent-") + scheme);
    });

    // Exactly one request must have arrived; a second would mean that the report was sent twice.
    // The service wraps each part as text, so the diagnostics and the report are JSON inside a
    // JSON string and need parsing a second time.
    const QList<QJsonObject> received = service.received();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject parts = received[0][u"parts"].toObject();
    const QString diagnostics = parts[u"diagnostics"][u"text"].toString();
    const auto arrived = DiagnosticsBundle::fromJson(QJsonDocument::fromJson(diagnostics.toUtf8()).object());
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->text(), copied);
    const QJsonObject report =
        QJsonDocument::fromJson(parts[u"report"][u"text"].toString().toUtf8()).object();
    // sentFields() is the draft's account of its fields after the names were replaced. The
    // comparison shows that the service received those and not the typed originals.
    EXPECT_EQ(report[u"fields"].toObject(), draft.sentFields());
    // The whole request is searched, not just its fields, so a secret in a header, a file name or
    // the log would be found too. The three strings are plain ASCII without quotes or backslashes,
    // so JSON escaping cannot hide them from the search.
    const QString everything = QJsonDocument(received[0]).toJson();
    for (const QString &secret : {deviceName, deviceHost, password})
        EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();

    const auto ids = view.sentView()->findChildren<QLabel *>();
    // The projection compares each label's text with the id. "R-1" is expected because the service
    // was started for this test and this is its first report.
    const auto id = std::ranges::find(ids, QStringLiteral("R-1"), &QLabel::text);
    ASSERT_NE(id, ids.end());
    EXPECT_EQ((*id)->font().pixelSize(), Font::vtTitle().pixelSize());
    // The service's id, copied as plain text.
    QTest::mouseClick(view.sentView()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"R-1");
    // Done both hides the window and lets the draft go, unlike closing a form with unsent changes,
    // which keeps the draft.
    QTest::mouseClick(view.doneButton(), Qt::LeftButton);
    EXPECT_FALSE(FeedbackWindowRoot::shared().isVisible());
    EXPECT_FALSE(FeedbackCenter::shared().draft());
}

// Ticking a section off in the review takes it out of the form's count and size behind the sheet
// at once, out of "Copy as Text" and out of what is sent, shows its text faded, and holds when
// the sheet is opened again; with every section off the count is 0.
TEST(FeedbackViews, TickingASectionOffTakesItOutOfTheCountTheCopyAndWhatIsSent)
{
    registry();
    FeedbackCenter::shared().discard();
    FeedbackView &view = openReport(ReportKind::bug);
    FeedbackDraft &draft = *view.draft();
    settleViews(draft);
    // At least two sections are needed, so that ticking one off leaves others and the count has to
    // go down rather than to zero.
    const qsizetype sections = draft.sentDiagnostics()->bundle.sections.size();
    ASSERT_GE(sections, 2);
    QLabel *summary = view.diagnostics()->summary();
    // Builds the expected text from the draft as it is when called, not when the lambda is made.
    // The same helper therefore gives the new count and the new size after a section has gone.
    const auto summaryOf = [&](qsizetype count) -> QString {
        return QString::number(count) + QStringLiteral(" sections, ") +
            AttachmentsSection::sizeText(draft.sentDiagnostics()->data.size());
    };
    EXPECT_EQ(summary->text(), summaryOf(sections));
    // Used twice, to open the sheet and to open it again. It returns a value, so it can only
    // EXPECT; callers assert the pointer before they use it.
    const auto openReview = [&] {
        QTest::mouseClick(view.diagnostics()->reviewButton(), Qt::LeftButton);
        auto *review = qobject_cast<DiagnosticsReviewView *>(view.sheets()->dialog());
        EXPECT_TRUE(review && QTest::qWaitForWindowExposed(review));
        return review;
    };
    DiagnosticsReviewView *review = openReview();
    ASSERT_TRUE(review);
    const QList<QCheckBox *> switches = review->findChildren<QCheckBox *>();
    ASSERT_EQ(switches.size(), sections);
    // The texts are kept rather than the widgets, because the second sheet has check boxes of its
    // own. The switch's text finds the section there, while the bundle's title is what is looked
    // for in the copied and sent text.
    const QString title = switches.first()->text();
    const QString heading = draft.sentDiagnostics()->bundle.sections.first().title;
    const QString before = summary->text();
    // Pressed on its box, as an operator does.
    const auto press = [](QCheckBox *box) {
        // Without a point mouseClick() hits the middle of the widget, which on a wide check box
        // lies far from the box. Eight pixels from the left edge at half height lands on the box
        // itself.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    press(switches.first());
    EXPECT_FALSE(switches.first()->isChecked());
    // Leaving a section out means trimming again, and the draft may have no trimmed result until
    // that is done. The optional is therefore tested before it is read on each poll.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return draft.sentDiagnostics() && draft.sentDiagnostics()->bundle.sections.size() == sections - 1;
    }));
    for (const DiagnosticSection &section : draft.sentDiagnostics()->bundle.sections)
        EXPECT_NE(section.title, heading) << "the section is not sent";
    EXPECT_EQ(summary->text(), summaryOf(sections - 1));
    EXPECT_NE(summary->text(), before) << "the size follows too";
    QTest::mouseClick(review->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), draft.sentDiagnostics()->bundle.text());
    EXPECT_FALSE(QApplication::clipboard()->text().contains(heading));
    // Its text can still be read, faded.
    QPushButton *disclose = nullptr;
    // The search starts at the switch's parent, which holds that one section. Searching the whole
    // sheet would find the disclosure buttons of the other sections too.
    for (QPushButton *button : switches.first()->parentWidget()->findChildren<QPushButton *>())
        if (button->text() == u"Show what’s sent")
            disclose = button;
    ASSERT_NE(disclose, nullptr);
    disclose->click();
    EXPECT_EQ(disclose->text(), u"Hide what’s sent");
    const auto *shown = switches.first()->parentWidget()->findChild<PlainTextBlock *>();
    ASSERT_NE(shown, nullptr);
    // The heading is still in the text shown here although it has just been checked to be missing
    // from the clipboard. The faded text is for reading and does not mean that the section is
    // sent.
    EXPECT_TRUE(shown->text().contains(heading));
    const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(shown->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
    review->accept();

    review = openReview();
    ASSERT_TRUE(review);
    QCheckBox *again = nullptr;
    for (QCheckBox *box : review->findChildren<QCheckBox *>())
        if (box->text() == title)
            again = box;
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isChecked()) << "the switch holds while the sheet is closed";
    // Only boxes that are still checked are pressed. Pressing toggles, so a click on the one
    // already off would bring that section back and the list would not become empty.
    for (QCheckBox *box : review->findChildren<QCheckBox *>())
        if (box->isChecked())
            press(box);
    // With everything ticked off there is still a trimmed result, one with an empty list. That
    // differs from no result, which means that trimming is not finished, so both conditions are
    // needed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return draft.sentDiagnostics() && draft.sentDiagnostics()->bundle.sections.isEmpty(); }));
    EXPECT_TRUE(summary->text().startsWith(QStringLiteral("0 sections, "))) << summary->text().toStdString();
    EXPECT_TRUE(review->copyButton()->isEnabled());
    review->accept();
    FeedbackCenter::shared().discard();
    FeedbackWindowRoot::shared().hide();
}

// A section's count reads its log entries, else its items, else the note that stands for them.
TEST(FeedbackViews, ASectionCountsItsEntriesItsItemsOrGivesItsNote)
{
    // Leaving items or entries unset is not the same as giving 0: unset stays at the section's
    // default, while 0 sets an empty list. The rows below depend on that difference. The given
    // number makes that many default elements, since only their count matters.
    const auto section = [](std::optional<int> items, std::optional<int> entries,
                            std::optional<QString> note) {
        DiagnosticSection made;
        made.note = note;
        if (items)
            made.items = QList<DiagnosticSection::Item>(*items);
        if (entries)
            made.entries = QList<DiagnosticSection::Entry>(*entries);
        return made;
    };
    // Entries win as soon as they are set, even when empty: 2 items with 0 entries read "0 log
    // entries". Items win over the note only when there are some: 0 items with a note give the
    // note, 1 item with a note gives "1 item". With nothing at all the text is "0 items". One is
    // singular in both forms.
    const std::pair<DiagnosticSection, QString> rows[] = {
        {section(std::nullopt, std::nullopt, QStringLiteral("Not collected")), "Not collected"},
        {section(0, std::nullopt, QStringLiteral("Nothing yet")), "Nothing yet"},
        {section(1, std::nullopt, QStringLiteral("Cut")), "1 item"},
        {section(3, std::nullopt, std::nullopt), "3 items"},
        {section(std::nullopt, std::nullopt, std::nullopt), "0 items"},
        {section(2, 0, std::nullopt), "0 log entries"},
        {section(std::nullopt, 1, std::nullopt), "1 log entry"},
        {section(std::nullopt, 2, QStringLiteral("Older left out")), "2 log entries"},
    };
    for (const auto &[shown, text] : rows)
        EXPECT_EQ(DiagnosticsReviewView::countText(shown), text);
}

// Takes the one shared window through its ways of opening and closing. Each block leaves it closed
// and its draft discarded, since the next block counts on a fresh form; the help menu built at the
// top serves again near the end.
TEST(FeedbackViews, OneWindowOneDraftAndTheUndoClaim)
{
    registry();
    FeedbackViews::install(
        {QStringLiteral("vantrel.app"), QStringLiteral("https://vantrel.app/"), QString()});
    FeedbackCenter::shared().discard();
    QMenu help;
    // The items are added to a plain menu through ViewServices, the way a menu bar would get them.
    // The empty title in the list below is the separator before the home page.
    ViewServices::shared().feedbackMenuItems(help);
    QStringList titles;
    for (QAction *action : help.actions())
        titles.append(action->text());
    // No privacy page in this build: only the home page follows the report items.
    EXPECT_EQ(titles,
              (QStringList{"Report a Bug…", "Suggest a Feature…", "Send Feedback…",
                           "Report a Performance Problem…", "", "vantrel.app"}));
    EXPECT_EQ(help.actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));

    help.actions()[0]->trigger();
    FeedbackWindowRoot &window = FeedbackWindowRoot::shared();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Kept for comparison alone. The next request replaces this untouched draft, so the pointer
    // must not be dereferenced after it.
    FeedbackDraft *bug = FeedbackCenter::shared().draft();
    EXPECT_EQ(window.windowTitle(), u"Report a Bug");
    help.actions()[1]->trigger(); // untouched: replaced by a feature draft in the same window
    EXPECT_NE(FeedbackCenter::shared().draft(), bug);
    EXPECT_EQ(window.windowTitle(), u"Suggest a Feature");
    EXPECT_EQ(QApplication::topLevelWidgets().count(static_cast<QWidget *>(&window)), 1);
    // The new form, shown in the open window, puts the keyboard in its empty summary.
    EXPECT_EQ(window.focusWidget(), window.view()->findChild<QLineEdit *>());

    // Touched, a new request waits and the form offers to switch.
    FeedbackView *view = window.view();
    // One typed word makes the draft count as changed. The same menu action that replaced the form
    // above now has to leave it in place, since otherwise the typed text would be lost.
    QTest::keyClicks(view->findChildren<NoteEditor *>().first(), QStringLiteral("folders"));
    help.actions()[0]->trigger();
    EXPECT_EQ(window.view(), view);
    // Unlike the menu request just before, this one carries an error of its own. The form then has
    // something different to offer, and shows "Switch to It" beside the draft being written.
    ReportContext error;
    error.source = ReportSource::error;
    error.errorCode = QStringLiteral("connect.failed");
    error.message = QStringLiteral("Deck 2 did not answer.");
    ReportProblemButton::start(ReportKind::bug, error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return childWith<QPushButton>(*view, "Switch to It") != nullptr; }));

    // The undo claim follows the active window and never goes below 0.
    ConnectionStore &store = registry();
    // Opening the window may already have made it claim the undo key. A deactivation first
    // withdraws that claim, and only then is the counter set to 0; the other order would leave the
    // window believing that it still holds one.
    QEvent leave(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &leave);
    store.setPanelsOwningUndoKey(0);
    struct Step {
        QEvent::Type event;
        int expected;
    };
    // Activation and deactivation are each sent twice. The counter must go 1, 1, 0, 0: the window
    // remembers its claim, so a repeated activation does not make it 2 and a repeated deactivation
    // does not make it -1.
    for (const Step &step : {Step{QEvent::WindowActivate, 1}, Step{QEvent::WindowActivate, 1},
                             Step{QEvent::WindowDeactivate, 0}, Step{QEvent::WindowDeactivate, 0}}) {
        QEvent event(step.event);
        QApplication::sendEvent(&window, &event);
        EXPECT_EQ(store.panelsOwningUndoKey(), step.expected);
    }
    // Closes the window while it holds the claim and without a deactivation being sent by hand. A
    // claim left behind would keep the undo key from the panels for good.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    window.close();
    EXPECT_EQ(store.panelsOwningUndoKey(), 0);
    EXPECT_TRUE(FeedbackCenter::shared().draft()); // changed: kept for the next opening
    FeedbackCenter::shared().discard();

    // Code that is not a view (the transfer alert) prepares the report and has the opener
    // show the window.
    ViewServices::shared().startReport({QStringLiteral("bug"),
                                        {{QStringLiteral("source"), QStringLiteral("error")},
                                         {QStringLiteral("errorCode"), QStringLiteral("import.failed")}},
                                        QString(),
                                        ReportButtonRequest::Style::button,
                                        true});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The request names its kind and context as strings. The code given there has to come out in
    // the typed context of the draft, which shows that the map was translated and not dropped.
    EXPECT_EQ(window.view()->draft()->context.errorCode, u"import.failed");
    window.close();
    FeedbackCenter::shared().discard();

    // In a menu the button is one of its items: as high as the others, and choosing it takes
    // the menu away as it starts the report.
    QMenu menu;
    // An ordinary menu item serves as the yardstick: the button's height and its edge colour are
    // compared with this one instead of with fixed numbers that depend on the style.
    QAction *plain = menu.addAction(QStringLiteral("Edit…"));
    auto *holder = new QWidgetAction(&menu);
    auto *item =
        new ReportProblemButton(ReportKind::bug, ReportContext::menu(), QStringLiteral("Report a Problem…"),
                                ReportProblemButton::Style::menuItem, false, &menu);
    // The action takes ownership of the widget, and the menu owns the action, so neither is
    // deleted here.
    holder->setDefaultWidget(item);
    menu.addAction(holder);
    // popup() returns at once, where exec() would block until the menu closes and leave no chance
    // to measure it.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(item->height(), menu.actionGeometry(plain).height());
    const QImage shown = menu.grab().toImage();
    // Samples the row one pixel from its left edge at half height, where a button's frame would
    // show but no text stands. Equal colours mean that the item has the same flat background as
    // its neighbour.
    const auto edgeOf = [&](const QRect &row) { return shown.pixel(row.left() + 1, row.center().y()); };
    EXPECT_EQ(edgeOf(item->geometry()), edgeOf(menu.actionGeometry(plain))); // no button bezel
    // Starts as true, so that the test also fails if the draft never changes. It turns false only
    // when the menu is already hidden at the moment the new draft is announced, which pins the
    // order: first the menu closes, then the report starts.
    bool menuUp = true;
    const QMetaObject::Connection watch = QObject::connect(
        &FeedbackCenter::shared(), &FeedbackCenter::draftChanged, [&] { menuUp = menu.isVisible(); });
    QTest::mouseClick(item, Qt::LeftButton);
    // The slot refers to local variables, and the discard below may announce another change, so
    // the connection ends as soon as its answer is in.
    QObject::disconnect(watch);
    EXPECT_FALSE(menuUp);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.close();
    FeedbackCenter::shared().discard();

    // Escape is Cancel: an untouched report goes with the window.
    help.actions()[0]->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The untouched draft is dropped along with the window, so its collection is allowed to finish
    // first. The window must also be active for it to have a focus widget that takes the key.
    settleViews(*window.view()->draft());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.focusWidget(), Qt::Key_Escape); // a button's key presses it after a beat
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_FALSE(FeedbackCenter::shared().draft());

    // As an icon the button names itself by its title without the "…".
    const ReportProblemButton icon(ReportKind::bug, ReportContext::menu(),
                                   QStringLiteral("Report This Issue…"), ReportProblemButton::Style::icon,
                                   false);
    EXPECT_EQ(icon.toolTip(), u"Report This Issue");
    EXPECT_EQ(icon.accessibleName(), u"Report This Issue");
    EXPECT_TRUE(icon.text().isEmpty());
    // An icon has no text to give it width, so a least size of 28 by 28 keeps it large enough to
    // hit.
    EXPECT_GE(icon.minimumSize().width(), 28);
    EXPECT_GE(icon.minimumSize().height(), 28);
}

// Follows one window from a refused send through two stored reports. The endpoint is empty, so the
// reports are kept in the outbox and not sent, and the test removes both of them by id.
TEST(FeedbackViews, TheFormShowsProblemsOnlyAfterTheFirstSend)
{
    registry();
    FeedbackCenter::shared().discard();
    ReportOutbox::shared().setEndpoint([] { return std::nullopt; });
    FeedbackView &view = openReport(ReportKind::feature);
    FeedbackDraft &draft = *view.draft();
    settleViews(draft);
    EXPECT_FALSE(childWith<QLabel>(view, "This one is needed."));
    // The draft has neither summary nor details. Sending must leave it in the editing phase and
    // bring up both messages, of which the first was looked for in vain just above.
    QTest::mouseClick(view.sendButton(), Qt::LeftButton);
    EXPECT_EQ(draft.phase(), FeedbackDraft::Phase::editing);
    EXPECT_TRUE(childWith<QLabel>(view, "This one is needed."));
    EXPECT_TRUE(childWith<QLabel>(view, "Add a short summary."));
    // The summary counts characters as the operator sees them, as the draft does, and is cut
    // at 160 of them.
    auto *summary = view.findChild<QLineEdit *>();
    // Goes through the clipboard because paste() counts as an edit by the user in Qt and setText()
    // does not. The field is emptied first so that each text is judged and cut by itself.
    const auto pasteSummary = [&](const QString &text) {
        summary->selectAll();
        summary->backspace();
        QApplication::clipboard()->setText(text);
        summary->paste();
    };
    // Each of these symbols takes two UTF-16 units. Two of them are four units but two characters
    // and still too short; three are enough. Counting units would have let the first text pass.
    pasteSummary(QStringLiteral("\U0001F600\U0001F600"));
    EXPECT_TRUE(childWith<QLabel>(view, "Add a short summary."));
    pasteSummary(QStringLiteral("\U0001F600\U0001F600\U0001F600"));
    EXPECT_FALSE(childWith<QLabel>(view, "Add a short summary."));
    pasteSummary(QString(200, u's'));
    // 200 letters are pasted and 160 stay, both in the field and in the draft. If the field alone
    // were cut, the report would carry more than the user sees.
    EXPECT_EQ(summary->text(), QString(160, u's'));
    EXPECT_EQ(draft.summary, QString(160, u's'));
    // Empties the summary again so that its problem is back for the screenshots and the typing
    // further down starts from nothing.
    pasteSummary(QString());
    inBothSchemes(
        [&](const QString &scheme) { screenshot(FeedbackWindowRoot::shared(), "form-problems-" + scheme); });

    // Each kind asks its own questions; a change to performance collects again.
    for (const ReportKind kind : reportKindNames.allCases()) {
        QTest::mouseClick(view.kindPicker()->tile(kind), Qt::LeftButton);
        EXPECT_EQ(draft.kind(), kind);
        EXPECT_EQ(FeedbackWindowRoot::shared().windowTitle(), KindTile::title(kind));
        screenshot(FeedbackWindowRoot::shared(), "form-" + reportKindNames.rawValue(kind));
        // Asks through the accessibility interface, as a screen reader would, so a tile that
        // merely looks selected does not pass.
        auto *tile = QAccessible::queryAccessibleInterface(view.kindPicker()->tile(kind));
        EXPECT_TRUE(tile->state().checked);
    }
    // Either answer is right: the collection started by the change of kind may still run or may
    // have finished during the screenshots.
    EXPECT_TRUE(draft.isCollecting() || draft.diagnostics()); // performance collects anew
    settleViews(draft);

    // The bar: gathering, then sendable; saving leads to the confirmation with Done.
    QTest::mouseClick(view.kindPicker()->tile(ReportKind::bug), Qt::LeftButton);
    // The two checks follow without letting events through, so the collection's result cannot be
    // delivered in between and the gathering state is certain to be seen.
    draft.recollect();
    EXPECT_EQ(view.statusText()->text(), u"Gathering diagnostics…");
    EXPECT_FALSE(view.sendButton()->isEnabled());
    // A hairline runs along the top of the bar.
    {
        const QWidget *bar = view.findChild<QWidget *>(QStringLiteral("feedbackActionBar"));
        const QImage shot = view.grab().toImage();
        const QPoint top = bar->mapTo(&view, QPoint(bar->width() / 2, 0));
        // Compares the bar's topmost pixel row with the colour four pixels further down. They
        // differ only if something is drawn along the edge, whatever colour the scheme gives it.
        EXPECT_NE(shot.pixel(top), shot.pixel(top + QPoint(0, 4)));
        screenshot(FeedbackWindowRoot::shared(), QStringLiteral("form-gathering"));
    }
    settleViews(draft);
    EXPECT_TRUE(view.sendButton()->isEnabled());
    QTest::keyClicks(view.findChild<QLineEdit *>(), QStringLiteral("Tally stuck"));
    QTest::keyClicks(view.findChildren<NoteEditor *>().first(), QStringLiteral("The tally stayed red."));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(draft.phase(), FeedbackDraft::Phase::saved);
    // Without a report service it says once that the report is kept, and where.
    EXPECT_EQ(view.sentView()->title(), u"Kept on this computer");
    // The text names the report's own folder, so it is built here from the outbox directory and
    // the draft's id. The check after it looks for the report inside that folder, so the
    // instruction to copy it leads to something that exists.
    EXPECT_EQ(view.sentView()->detail(),
              QStringLiteral("This build has no report service, so the report is not sent. It is kept in "
                             "the outbox folder ") +
                  QDir(ReportOutbox::shared().directory()).filePath(draft.id) +
                  QStringLiteral(" — copy that folder to pass the report on."));
    EXPECT_TRUE(QFileInfo::exists(QDir(ReportOutbox::shared().directory()).filePath(draft.id) +
                                  QStringLiteral("/report.json")));
    EXPECT_TRUE(view.doneButton()->isVisible());
    EXPECT_FALSE(view.sendButton()->isVisible());
    // The confirmation is still open while its report is taken out of the outbox, and must follow
    // that change by itself.
    ReportOutbox::shared().remove(draft.id);
    EXPECT_EQ(view.sentView()->title(), u"Removed from the outbox — it will not be sent.");
    QTest::mouseClick(view.sentView()->sendAnotherButton(), Qt::LeftButton);
    ASSERT_TRUE(FeedbackCenter::shared().draft());
    // The form now belongs to a new draft, so the earlier `draft` and `view` are not used from
    // here on. The id is copied because Done discards this draft, while its stored report still
    // has to be removed by id afterwards.
    FeedbackDraft &another = *FeedbackCenter::shared().draft();
    const QString anotherID = another.id;
    EXPECT_EQ(another.phase(), FeedbackDraft::Phase::editing);
    settleViews(another); // the new draft's collection ends within the test

    // The next report, stored too: Return is Done's wherever the focus stands.
    FeedbackView &next = *FeedbackWindowRoot::shared().view();
    EXPECT_EQ(FeedbackWindowRoot::shared().focusWidget(), next.findChild<QLineEdit *>());
    QTest::keyClicks(next.findChild<QLineEdit *>(), QStringLiteral("Second"));
    QTest::keyClicks(next.findChildren<NoteEditor *>().first(), QStringLiteral("Again."));
    QTest::keyClick(&next, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(another.phase(), FeedbackDraft::Phase::saved);
    // The focus is put on the other button on purpose. If Return pressed the focused button, a new
    // form would open; the window hiding shows that Done took the key.
    next.sentView()->sendAnotherButton()->setFocus();
    QTest::keyClick(next.sentView()->sendAnotherButton(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([] { return !FeedbackWindowRoot::shared().isVisible(); }));
    EXPECT_FALSE(FeedbackCenter::shared().draft());
    ReportOutbox::shared().remove(anotherID);
    FeedbackCenter::shared().discard();
}

// The tiles stand two by two, in one column in the compact phone layout, and follow a change.
TEST(FeedbackViews, KindTilesStandInOneColumnOnAPhone)
{
    SymbolIcon::installTheme();
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *picker = new KindPicker(ReportKind::feature, &window);
    column->addWidget(picker);
    column->addStretch(1);
    window.resize(360, 420);
    // The layout value is published before the window is shown, so the first layout is already the
    // one for the phone.
    EnvScope::publish(&window, EnvKey::vtPhoneLayout, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto place = [picker](ReportKind kind) { return picker->tile(kind)->geometry(); };
    const QList<ReportKind> kinds = reportKindNames.allCases();
    EXPECT_EQ(picker->columns(), 1);
    for (qsizetype i = 1; i < kinds.size(); ++i) {
        EXPECT_EQ(place(kinds[i]).left(), place(kinds[0]).left());
        EXPECT_EQ(place(kinds[i]).width(), place(kinds[0]).width());
        // QRect::bottom() is the last row inside the rectangle, so one is added to reach its edge,
        // and the remaining 8 is the gap between tiles. The same correction applies to right()
        // below, where the gap is 10.
        EXPECT_EQ(place(kinds[i]).top(), place(kinds[i - 1]).bottom() + 1 + 8);
    }
    screenshot(window, QStringLiteral("kinds-phone"));

    // The change has to reach a picker that is already on screen. Events are processed so that the
    // new layout is in place before the positions are read: bug and feature above, feedback and
    // performance below.
    EnvScope::publish(&window, EnvKey::vtPhoneLayout, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->columns(), 2);
    EXPECT_EQ(place(ReportKind::bug).top(), place(ReportKind::feature).top());
    EXPECT_EQ(place(ReportKind::feature).left(), place(ReportKind::bug).right() + 1 + 10);
    EXPECT_EQ(place(ReportKind::feedback).left(), place(ReportKind::bug).left());
    EXPECT_EQ(place(ReportKind::performance).top(), place(ReportKind::feedback).top());
    EXPECT_GT(place(ReportKind::feedback).top(), place(ReportKind::bug).bottom());
    // The tiles must be moved and not made anew without their state: the kind given at the start
    // is still the checked one.
    EXPECT_TRUE(picker->tile(ReportKind::feature)->isChecked());
}

TEST(FeedbackViews, NotesAreCutInUserPerceivedCharacters)
{
    // The limit is 8 characters. The same limit is used for the second editor, so the expected
    // texts in this test can be counted directly.
    NoteEditor note(QStringLiteral("Prompt"), 52, 8);
    note.show();
    // Three symbols joined by two joiners make 2 + 1 + 2 + 1 + 2 = 8 UTF-16 units but one
    // character. With the seven letters the note holds exactly 8 characters in 15 units, so it is
    // full and nothing may be cut.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character
    QTest::keyClicks(&note, QStringLiteral("abcdefg"));
    note.insertPlainText(family);
    EXPECT_EQ(note.toPlainText(), QStringLiteral("abcdefg") + family);
    note.insertPlainText(QStringLiteral("z")); // typed at the end of a full note: no change
    EXPECT_EQ(note.toPlainText(), QStringLiteral("abcdefg") + family);
    QTextCursor start = note.textCursor();
    start.setPosition(0);
    note.setTextCursor(start);
    // The Q makes nine characters, and the ninth is the whole family. It has to go in one piece:
    // cutting by units would leave a broken symbol behind. The cursor must stay after the Q and
    // not jump to the end.
    note.insertPlainText(QStringLiteral("Q")); // at the start: the last character goes
    EXPECT_EQ(note.toPlainText(), QStringLiteral("Qabcdefg"));
    EXPECT_EQ(note.textCursor().position(), 1);

    // A text over the limit that the editor starts with stays whole until its next change.
    NoteEditor given(QStringLiteral("Prompt"), 52, 8);
    // Ten digits pass the limit of 8 unharmed because nobody has edited them yet. The first key
    // makes eleven characters, of which the first eight remain: the new "a" and 0 to 6.
    given.setPlainText(QStringLiteral("0123456789"));
    given.show();
    EXPECT_EQ(given.toPlainText(), u"0123456789");
    given.moveCursor(QTextCursor::Start);
    QTest::keyClick(&given, Qt::Key_A);
    EXPECT_EQ(given.toPlainText(), u"a0123456");

    // A huge paste is cut before it reaches the document.
    note.clear();
    // Five million characters are slow to lay out, so cutting after the insertion would give the
    // right text too late. The time limit is what tells the two ways apart.
    QApplication::clipboard()->setText(QString(5'000'000, u'p'));
    QElapsedTimer timer;
    timer.start();
    note.paste();
    EXPECT_EQ(note.toPlainText(), QString(8, u'p'));
    EXPECT_LT(timer.elapsed(), 500);
}

// The symbol of a problem takes the same warning ink as its sentence, in both schemes.
TEST(FeedbackViews, AProblemIsDrawnInTheWarningInk)
{
    SymbolIcon::installTheme();
    LabeledField field(QStringLiteral("Email"), false, new QLineEdit);
    field.setProblem(QString()); // an empty problem still shows its symbol
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_FALSE(childWith<QLabel>(field, "optional"));
    inBothSchemes([&](const QString &) {
        // The problem's text is empty, so the symbol is the one coloured thing in the line. Pixels
        // at its smoothed edges are mixed with the background and paler, so the most saturated
        // pixel is taken as its full ink.
        const QImage shot = field.problemLine()->grab().toImage();
        // The symbol's most colourful pixel, from the line's leading 12 points.
        QColor symbol;
        for (int y = 0; y < std::min(12, shot.height()); ++y)
            for (int x = 0; x < 12; ++x)
                if (const QColor pixel = shot.pixelColor(x, y);
                    pixel.hsvSaturation() > symbol.hsvSaturation())
                    symbol = pixel;
        const QColor ink = ThemedColor::ink(VTColor::warning).current();
        // A tolerance of 3 per channel allows for rounding while drawing and still tells the
        // warning ink from other colours. The ink is read inside the scheme loop, since it is
        // looked up for the current scheme.
        EXPECT_NEAR(symbol.red(), ink.red(), 3);
        EXPECT_NEAR(symbol.green(), ink.green(), 3);
        EXPECT_NEAR(symbol.blue(), ink.blue(), 3);
    });
}

// The notices around the fields: the error the report is about, a request waiting beside
// it, a failed save with its retry; and the reply rows.
TEST(FeedbackViews, TheFormsNoticesAndReply)
{
    // Finds a notice by its title and returns null if the form has none, which the checks below
    // use to tell that a notice has not appeared or has gone.
    const auto notice = [](FeedbackView &view, const QString &title) -> VTNotice * {
        for (VTNotice *each : view.findChildren<VTNotice *>())
            if (each->titleLabel()->text() == title)
                return each;
        return nullptr;
    };
    const QString attached = QStringLiteral(
        ". This is attached to the report with addresses and names taken out; just say what happened.");
    // Two errors at the extremes: one with nothing but a code, one with each part that the banner
    // can mention. Copying the first into the second keeps source and code equal.
    ReportContext codeOnly;
    codeOnly.source = ReportSource::error;
    codeOnly.errorCode = QStringLiteral("connect.failed");
    ReportContext full = codeOnly;
    full.errorCategory = QStringLiteral("device");
    full.deviceKind = QStringLiteral("HyperDeck");
    full.message = QStringLiteral("Deck 2 did not answer.");
    full.correlationID = QStringLiteral("c-1");
    full.occurredAt = QDateTime(QDate(2026, 3, 4), QTime(14, 5), Qt::UTC);
    // The error's time is given in UTC, and the banner shows it in local time. Converting it the
    // same way here, with the default locale's short format, keeps the test independent of the
    // machine's zone and language.
    const QString time = QLocale().toString(full.occurredAt->toLocalTime().time(), QLocale::ShortFormat);
    // A message becomes the title; without one a general title stands in. The detail joins what is
    // known: with the code alone it is "connect.failed", in full it is "HyperDeck — device ·
    // connect.failed — " and the time.
    const struct {
        ReportContext context;
        QString title;
        QString detail;
    } banners[] = {
        {codeOnly, QStringLiteral("About an error in the app"), QStringLiteral("connect.failed") + attached},
        {full, full.message, QStringLiteral("HyperDeck — device · connect.failed — ") + time + attached},
    };
    FeedbackCenter::shared().discard();
    for (const auto &banner : banners) {
        // The draft is declared before the view that refers to it, so the view is destroyed first.
        // Neither goes through FeedbackCenter, and the two callbacks are empty because these
        // checks do not send or close.
        FeedbackDraft draft(ReportKind::feature, banner.context, &registry());
        FeedbackView view(
            draft, [] {}, [] {});
        VTNotice *shown = notice(view, banner.title);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->detailLabel()->text(), banner.detail);
    }

    // A request waiting beside this draft: shown only for another context.
    FeedbackCenter &center = FeedbackCenter::shared();
    // prepare() sets up the draft without showing the window, so the form can be built directly
    // over it. The text given next makes the draft count as changed, and later requests then wait
    // instead of replacing it.
    center.prepare(ReportKind::feature, ReportContext::menu());
    FeedbackDraft &draft = *center.draft();
    draft.details = QStringLiteral("typed");
    FeedbackView view(
        draft, [] {}, [] {});
    const QString waitingTitle = QStringLiteral("You asked to report something else");
    // This request differs in kind but has the same menu context as the draft, so no notice
    // appears. The next brings an error without a message and is named by its kind; the last
    // replaces it and is named by its message.
    center.prepare(ReportKind::performance, ReportContext::menu());
    EXPECT_FALSE(notice(view, waitingTitle));
    center.prepare(ReportKind::performance, codeOnly);
    ASSERT_TRUE(notice(view, waitingTitle));
    EXPECT_EQ(notice(view, waitingTitle)->detailLabel()->text(), u"Performance Problem");
    center.prepare(ReportKind::bug, full);
    EXPECT_EQ(notice(view, waitingTitle)->detailLabel()->text(), full.message);

    // The reply rows follow the toggle; the address's problem shows after a send attempt.
    view.show();
    auto *reply = childWith<QCheckBox>(view, QStringLiteral("I’d like a reply"));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(
        childWith<QLabel>(view, "Without an address the report is anonymous; nobody can write back."));
    reply->click();
    EXPECT_TRUE(childWith<QLabel>(view, "Used only to answer this report."));
    EXPECT_TRUE(childWith<QLabel>(view, "Email"));
    // Summary and details are both filled in now, so the missing address is the one thing that can
    // keep the report in the editing phase.
    draft.summary = QStringLiteral("Colour labels");
    draft.send(ReportOutbox::shared());
    EXPECT_EQ(draft.phase(), FeedbackDraft::Phase::editing);
    EXPECT_TRUE(childWith<QLabel>(view, "Enter an email address, or turn off the reply."));
    // Turning the reply off takes away the row and its problem together. A problem left behind
    // would point at a field that is no longer there.
    reply->click();
    EXPECT_FALSE(childWith<QLabel>(view, "Email"));
    EXPECT_FALSE(childWith<QLabel>(view, "Enter an email address, or turn off the reply."));

    // A failed save shows its reason; Try Again with the details emptied stores nothing.
    QTemporaryDir folder;
    // An ordinary file stands where the outbox wants its folder, so nothing can be created below
    // it and saving is bound to fail, whatever rights the user has.
    QFile blocker(folder.filePath(QStringLiteral("Blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportOutbox blocked(blocker.fileName());
    draft.send(blocked);
    ASSERT_EQ(draft.phase(), FeedbackDraft::Phase::failed);
    VTNotice *failure = notice(view, QStringLiteral("Not saved"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->detailLabel()->text(), draft.failure());
    // While the failure is shown, the way on is the notice's Try Again, and the send button is
    // off. Trying again checks the form anew, so with the details emptied it ends in the editing
    // phase with the missing field marked, not in another failure.
    EXPECT_FALSE(view.sendButton()->isEnabled());
    view.findChildren<NoteEditor *>().first()->clear();
    QTest::mouseClick(childWith<QPushButton>(*failure, "Try Again"), Qt::LeftButton);
    EXPECT_EQ(draft.phase(), FeedbackDraft::Phase::editing);
    EXPECT_FALSE(notice(view, QStringLiteral("Not saved")));
    EXPECT_TRUE(childWith<QLabel>(view, "This one is needed."));
    EXPECT_FALSE(ReportOutbox::shared().item(draft.id));

    // Text that looks like a password is flagged once the typing pauses.
    QTest::keyClicks(view.findChildren<NoteEditor *>().first(), QStringLiteral("token=abc123"));
    // The warning comes after a pause in typing and not with each key, so it has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return childWith<QLabel>(view,
                                 "Something here looks like a password or token. It will be taken out "
                                 "before the report is sent.") != nullptr;
    }));
    center.discard();
}

// Each kind asks its own questions; text in a row that a kind hides is there again when the
// kind comes back.
TEST(FeedbackViews, EachKindAsksItsOwnQuestions)
{
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), &registry());
    FeedbackView view(
        draft, [] {}, [] {});
    view.show();
    // The questions that depend on the kind. The table below picks from this list by position, so
    // its order must not change without the table.
    const QStringList rows = {"About",
                              "What kind of problem",
                              "What did you expect to happen?",
                              "Steps to reproduce",
                              "Why would it help?",
                              "How serious is it?"};
    const struct {
        ReportKind kind;
        QString details;
        QStringList shown;
    } kinds[] = {
        {ReportKind::bug, "What went wrong?", {rows[2], rows[3], rows[5]}},
        {ReportKind::feature, "Your idea", {rows[4]}},
        {ReportKind::feedback, "Your comments", {rows[0]}},
        {ReportKind::performance, "What happened?", {rows[1], rows[5]}},
    };
    // The second note editor is the expected result, and the details are the first. The pointer
    // stays usable through the changes of kind because rows are hidden and not destroyed.
    auto *expected = view.findChildren<NoteEditor *>().at(1);
    QTest::keyClicks(expected, QStringLiteral("The route to change"));
    for (const auto &each : kinds) {
        // Each row is compared with the table both ways, so a question that should be hidden but
        // is shown fails as much as a missing one.
        QTest::mouseClick(view.kindPicker()->tile(each.kind), Qt::LeftButton);
        EXPECT_TRUE(childWith<QLabel>(view, each.details)) << each.details.toStdString();
        for (const QString &row : rows)
            EXPECT_EQ(childWith<QLabel>(view, row) != nullptr, each.shown.contains(row)) << row.toStdString();
    }
    // Performance: the symptom above the summary, the severity below the details.
    const auto top = [&](const QString &label) {
        // The labels can sit in different containers, so their positions are mapped to the form
        // before they are compared. The loop has ended on performance, the kind whose order is
        // checked here.
        return childWith<QLabel>(view, label)->mapTo(&view, QPoint()).y();
    };
    EXPECT_LT(top(rows[1]), top("Summary"));
    EXPECT_GT(top(rows[5]), top("What happened?"));
    QTest::mouseClick(view.kindPicker()->tile(ReportKind::bug), Qt::LeftButton);
    EXPECT_TRUE(expected->isVisible());
    EXPECT_EQ(expected->toPlainText(), u"The route to change");
    EXPECT_EQ(draft.expected, u"The route to change");
    settleViews(draft);
}

TEST(FeedbackViews, SentStatesRead)
{
    OutboxItem item;
    item.id = QStringLiteral("r");
    // lookOf() works out title and detail from its arguments, so the states can be read without a
    // window, a service or a stored report. Passing no item stands for a report that is gone from
    // the outbox.
    const auto look = [&](std::optional<OutboxItem> which, ReportKind kind = ReportKind::bug) {
        return FeedbackSentView::lookOf(which, kind, true, QStringLiteral("reports.vantrel.app"),
                                        QStringLiteral("/outbox/r"));
    };
    using State = OutboxItem::State;
    item.state = State::queued;
    EXPECT_EQ(look(item).detail,
              u"There’s no connection to reports.vantrel.app right now. It’s saved on this computer "
              u"and goes by itself when there is. You can see it in Settings › Help & Feedback.");
    // The reason is put into the same sentence in brackets: "right now" becomes "right now (timed
    // out)". For a failed report the reason is the whole detail, and "It was refused." stands in
    // when there is none.
    item.lastProblem = QStringLiteral("timed out");
    EXPECT_TRUE(look(item).detail.contains(u" right now (timed out). "));
    item.state = State::cancelled;
    EXPECT_EQ(look(item).title, u"Cancelled");
    item.state = State::expired;
    EXPECT_EQ(look(item).title, u"Not sent: it waited two weeks without a connection");
    item.state = State::failed;
    EXPECT_EQ(look(item).detail, u"timed out");
    item.lastProblem.reset();
    EXPECT_EQ(look(item).detail, u"It was refused.");
    item.state = State::sent;
    EXPECT_EQ(look(item, ReportKind::feature).detail,
              u"Your suggestion is in the list. Keep the id if you want to ask about it.");
    EXPECT_EQ(look(std::nullopt).title, u"Removed from the outbox — it will not be sent.");

    // The sentence is in the secondary label colour.
    FeedbackSentView view(QStringLiteral("r"), ReportKind::bug, {});
    QLabel *detail = nullptr;
    // The sentence is recognised by its font, so this search needs a change if another label of
    // the view takes the same one.
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->font() == Font::vtSupport())
            detail = label;
    ASSERT_TRUE(detail);
    inBothSchemes([&](const QString &scheme) {
        EXPECT_EQ(detail->palette().color(detail->foregroundRole()),
                  SystemColors::current(SystemColor::secondaryLabel))
            << scheme.toStdString();
    });
}

TEST(FeedbackViews, ThePaneListsTheOutboxAndResetsTheDiagnosticsId)
{
    registry();
    ReportOutbox::shared().setEndpoint([] { return std::nullopt; });
    // Makes sure that an identifier is stored, so that the label has something to show and the
    // reset has something to forget.
    DiagnosticsIdentity::installID();
    FeedbackViews::install();
    // Built without a parent, so nobody but the test deletes it. This checks that install()
    // registered the pane; the rest of the test uses a pane over its own reporter.
    QWidget *made = ViewServices::shared().helpFeedbackPane(nullptr);
    ASSERT_TRUE(qobject_cast<HelpFeedbackPane *>(made));
    delete made;
    // The pane over a reporter of its own, which holds no crash whatever other tests recorded.
    AppLog log{std::nullopt};
    // Each of these objects is given the ones before it, so the order of declaration matters and
    // they are destroyed in reverse. The pane uses the reporter and is deleted at the end of the
    // test while all of them still exist.
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    CrashReporter crashes{ledger, store};
    auto *pane = new HelpFeedbackPane(crashes);
    pane->resize(640, 900);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    EXPECT_TRUE(childWith<QLabel>(*pane, "No crashes recorded."));
    EXPECT_FALSE(pane->sendCrashesButton()->isVisible());
    inBothSchemes([&](const QString &scheme) { screenshot(*pane, "pane-" + scheme); });

    // Every control is reached by Tab.
    QList<QWidget *> reached;
    pane->activateWindow();
    QWidget *first = pane->nextInFocusChain();
    first->setFocus();
    // Notes the focused widget before each press and sends Tab to whatever has the focus at that
    // time. Forty presses must be more than the pane has stops; a pane with more controls needs a
    // higher number.
    for (int i = 0; i < 40; ++i) {
        reached.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    for (QPushButton *button : pane->findChildren<QPushButton *>())
        if (button->isVisible() && button->isEnabled()) {
            EXPECT_TRUE(reached.contains(button)) << button->text().toStdString();
        }

    // A row's actions follow its state in the real outbox.
    const QString reportID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // With no endpoint the report stays in the outbox and its row offers Cancel. The result
    // carries either success or an error text, which is printed if saving fails.
    const auto saved =
        ReportOutbox::shared().enqueue(reportID, ReportKind::feedback, QStringLiteral("Sidebar colours"),
                                       QByteArray("{}"), std::nullopt, {});
    ASSERT_TRUE(saved) << saved.error().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return childWith<QPushButton>(*pane, "Cancel") != nullptr; }));
    QTest::mouseClick(childWith<QPushButton>(*pane, "Cancel"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return childWith<QLabel>(*pane, "Cancelled") != nullptr; }));
    EXPECT_EQ(ReportOutbox::shared().item(reportID)->state, OutboxItem::State::cancelled);
    QPushButton *remove = nullptr;
    // Matches by report id, because the shared outbox may hold others, and by visibility, because
    // a row that was replaced can still be among the children. The button is an icon, so its
    // accessible name is what identifies it.
    for (OutboxRow *row : pane->findChildren<OutboxRow *>())
        for (QPushButton *button : row->buttons())
            if (row->item().id == reportID && button->accessibleName() == u"Remove from the list" &&
                button->isVisibleTo(pane))
                remove = button;
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->toolTip(), u"Remove from this list");
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ReportOutbox::shared().item(reportID); }));

    // The reset asks first: "Cancel" keeps the identifier, "Reset" forgets it.
    EXPECT_NE(pane->diagnosticsIDLabel()->text(), u"not made yet");
    // Answers the question as a user would. The click returns while the question is still open, so
    // it can be found as a child of the pane and one of its buttons pressed. Waiting until it is
    // gone keeps the next call from finding the old box.
    const auto answer = [&](const QString &choice) {
        QTest::mouseClick(pane->resetButton(), Qt::LeftButton);
        QMessageBox *ask = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (ask = pane->findChild<QMessageBox *>()) != nullptr; }));
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->text(), u"Reset the diagnostics id?");
        EXPECT_EQ(ask->informativeText(),
                  u"Reports sent from now on will look like they came from a new install.");
        for (QAbstractButton *button : ask->buttons())
            if (button->text() == choice)
                button->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->findChild<QMessageBox *>(); }));
    };
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(DiagnosticsIdentity::stored());
    answer(QStringLiteral("Reset"));
    EXPECT_FALSE(DiagnosticsIdentity::stored());
    EXPECT_EQ(pane->diagnosticsIDLabel()->text(), u"not made yet");
    EXPECT_FALSE(pane->resetButton()->isEnabled());
    delete pane;
}

// The pane lists the five newest crash records, each state readable beside its title, and asks
// about the waiting ones with their count until they are answered.
TEST(FeedbackViews, ThePaneListsTheNewestCrashesAndAsksAboutTheWaitingOnes)
{
    registry();
    // A reporter of its own: the records it adds stay out of every other test's.
    AppLog log{std::nullopt};
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    CrashReporter crashes{ledger, store};
    crashes.setMode(CrashReportingMode::ask);
    QList<CrashRecord> records;
    // Record 0 is the newest, and each further one is ten minutes older, so the index is also the
    // place in the list. Each has its own key and type, so the records and their titles can be
    // told apart.
    for (int i = 0; i < 7; ++i) {
        CrashRecord record;
        record.occurredAt = QDateTime::currentDateTimeUtc().addSecs(-600 * i);
        record.incidentKey = QStringLiteral("pane-%1").arg(i);
        record.exceptionType = QStringLiteral("EXC_%1").arg(i);
        crashes.add(record);
        records.append(record);
    }
    // Three records are answered in three ways: sent with an id, sent without one, declined.
    // Records 3 to 6 stay waiting. The marks go straight to the store and not through the
    // reporter, and the mode is set again before the pane is built.
    store.mark(records[0].id, CrashRecord::State::sent, QStringLiteral("C-7"));
    store.mark(records[1].id, CrashRecord::State::sent);
    store.mark(records[2].id, CrashRecord::State::declined);
    crashes.setMode(CrashReportingMode::ask);

    auto *pane = new HelpFeedbackPane(crashes);
    pane->resize(640, 900);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    // Finds the title's label and returns another label with the same parent, which in a crash row
    // is its state. Null means that the record is not listed.
    const auto stateOf = [&](const QString &title) -> QLabel * {
        for (QLabel *label : pane->findChildren<QLabel *>())
            if (label->text() == title && label->isVisibleTo(pane))
                for (QLabel *sibling : label->parentWidget()->findChildren<QLabel *>())
                    if (sibling != label)
                        return sibling;
        return nullptr;
    };
    const QStringList states = {"sent (C-7)", "sent", "kept here", "not sent yet", "not sent yet"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        QLabel *state = stateOf(records[i].title());
        // Records 5 and 6 are beyond the five newest and must not appear, though they still wait
        // for an answer.
        if (i >= 5) {
            EXPECT_FALSE(state);
            continue;
        }
        ASSERT_TRUE(state);
        EXPECT_EQ(state->text(), states[i]);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return state->width() >= state->fontMetrics().horizontalAdvance(state->text());
        })) << state->width();
    }
    EXPECT_TRUE(pane->sendCrashesButton()->isVisible());
    // Four wait: records 3, 4, 5 and 6. The list shows just two of them, so the count has to come
    // from the records and not from the visible rows.
    EXPECT_EQ(pane->sendCrashesButton()->text(), u"Send 4 Crash Reports");
    inBothSchemes([&](const QString &scheme) { screenshot(*pane, "pane-crashes-" + scheme); });
    // Declining 3, 4 and 5 leaves record 6, which is not listed; the pane still asks about it, now
    // in the singular.
    for (int i = 3; i < 6; ++i)
        store.mark(records[i].id, CrashRecord::State::declined);
    crashes.setMode(CrashReportingMode::ask);
    EXPECT_EQ(pane->sendCrashesButton()->text(), u"Send 1 Crash Report");
    QTest::mouseClick(pane->declineCrashesButton(), Qt::LeftButton);
    EXPECT_FALSE(pane->sendCrashesButton()->isVisible());
    EXPECT_TRUE(crashes.awaitingAnswer().isEmpty());
    delete pane;
}

namespace {
// Finds a row by report id whether or not it is visible; buttonOf() adds the check for visibility.
OutboxRow *rowOf(QWidget &pane, const QString &id)
{
    for (OutboxRow *row : pane.findChildren<OutboxRow *>())
        if (row->item().id == id)
            return row;
    return nullptr;
}

// Compares both the text and the accessible name, since an icon button such as the copy button is
// known by the latter. Null covers a missing row, a missing button and a hidden one.
QPushButton *buttonOf(QWidget &pane, const QString &id, const QString &name)
{
    if (OutboxRow *row = rowOf(pane, id))
        for (QPushButton *button : row->buttons())
            if ((button->text() == name || button->accessibleName() == name) && button->isVisibleTo(&pane))
                return button;
    return nullptr;
}
} // namespace

// A summary longer than two lines shows its first two: four lines of text, or one long line
// wrapped in a narrow row.
TEST(FeedbackViews, AnOutboxRowShowsTwoLinesOfItsSummary)
{
    OutboxItem item;
    item.created = QDateTime::currentDateTimeUtc();
    // The first summary has four short lines, the second is one line of 33 × 8 = 264 characters,
    // far too long for two lines in a row 260 pixels wide. The first tests the cut at line breaks,
    // the second the one at wrapping.
    for (const QString &summary : {QStringLiteral("one\ntwo\nthree\nfour"),
                                   QStringLiteral("Tally stuck on the second camera ").repeated(8)}) {
        item.summary = summary;
        OutboxRow row(item, ReportOutbox::shared());
        row.resize(260, 200);
        row.show();
        QLabel *label = nullptr;
        for (QLabel *candidate : row.findChildren<QLabel *>())
            if (candidate->font() == Font::vtBody())
                label = candidate;
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->text().contains(u"three"));
        // The height allows two lines at most, and the top alignment below makes sure that what is
        // cut off is the end of the text and not its beginning.
        EXPECT_LE(label->height(), QFontMetrics(label->font()).lineSpacing() * 2);
        EXPECT_TRUE(label->alignment() & Qt::AlignTop) << summary.toStdString();
    }
}

// The row dates its report in the abbreviated date style with the short time, not in digits.
TEST(FeedbackViews, AnOutboxRowDatesItsReportWithTheAbbreviatedDate)
{
    const QLocale before;
    // The row writes its date while it is being built, so the British default is needed for the
    // constructor alone. It is put back at once, so that a failure further down cannot leave it
    // set for other tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    OutboxItem item;
    item.summary = QStringLiteral("Tally stuck");
    // 14:05 is local time, turned into UTC as the outbox stores it. The row turns it back, so the
    // expected text holds in any time zone.
    item.created = QDateTime(QDate(2026, 12, 18), QTime(14, 5)).toUTC();
    OutboxRow row(item, ReportOutbox::shared());
    QLocale::setDefault(before);
    EXPECT_TRUE(childWith<QLabel>(row, "18 Dec 2026, 14:05"));
}

// "Send Now" sends a report that waits for its next try at once; once the service has it, the
// row offers its id, and the copy button leaves only that id on the clipboard.
TEST(FeedbackViews, AnOutboxRowSendsNowAndCopiesTheId)
{
    ReportService service;
    ASSERT_TRUE(service.running());
    registry();
    FeedbackViews::install();
    // Nothing listens on this port, so the first attempt fails quickly with a refused connection
    // and the report is left waiting for a retry.
    const quint16 closed = TestSupport::closedPort();
    ReportOutbox &outbox = ReportOutbox::shared();
    outbox.setEndpoint(
        [closed] { return std::optional(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closed))); });
    auto *pane = qobject_cast<HelpFeedbackPane *>(ViewServices::shared().helpFeedbackPane(nullptr));
    ASSERT_TRUE(pane);
    pane->resize(640, 900);
    pane->show();

    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    ASSERT_TRUE(outbox.enqueue(id, ReportKind::bug, QStringLiteral("Tally stuck"), QByteArray("{}"),
                               std::nullopt, {}));
    outbox.pump(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A new report is queued before its first attempt too, so the state alone proves
            // nothing. The recorded problem and the time of the next attempt show that one attempt
            // has been made and has failed.
            const auto item = outbox.item(id);
            return item && item->state == OutboxItem::State::queued && item->lastProblem && item->nextAttempt;
        },
        10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonOf(*pane, id, "Send Now") != nullptr; }));
    EXPECT_TRUE(buttonOf(*pane, id, "Cancel"));
    EXPECT_FALSE(buttonOf(*pane, id, "Copy report id R-1"));

    // The service comes within reach while the retry is still waiting. The outbox asks its
    // callback for the address, so the change applies to the next attempt, and the button makes
    // that happen now.
    outbox.setEndpoint([url = service.endpoint()] { return std::optional(url); });
    QTest::mouseClick(buttonOf(*pane, id, "Send Now"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.item(id)->state == OutboxItem::State::sent; }, 10000));
    EXPECT_EQ(service.received().size(), 1);
    // The id is read from the stored item, so that the row's text and the clipboard are compared
    // with what the outbox recorded.
    const QString serverID = *outbox.item(id)->serverID;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return childWith<QLabel>(*pane, "Received as " + serverID) != nullptr; }));
    QPushButton *copy = buttonOf(*pane, id, "Copy report id " + serverID);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toolTip(), "Copy " + serverID);
    EXPECT_FALSE(buttonOf(*pane, id, "Send Now"));
    // Puts other text on the clipboard first, so that finding the id there can only come from this
    // click.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), serverID);
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());
    outbox.remove(id);
    // The service ends with this test, so its address is taken out of the shared outbox and the
    // report with it.
    outbox.setEndpoint([] { return std::nullopt; });
    delete pane;
}

// Each outbox row is kept while its report reads as it did: a change of another report leaves it
// and the keyboard on it, and pressing its own Cancel from the keyboard leaves the keyboard on the
// row as it now reads.
TEST(FeedbackViews, ThePaneKeepsEachOutboxRowAndTheKeyboardAcrossChanges)
{
    registry();
    ReportOutbox &outbox = ReportOutbox::shared();
    outbox.setEndpoint([] { return std::nullopt; });
    AppLog log{std::nullopt};
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    CrashReporter crashes{ledger, store};
    HelpFeedbackPane pane(crashes);
    pane.resize(640, 900);
    pane.show();
    // The application has a focus widget only while one of its windows is active, and this test is
    // about where the keyboard is.
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    // The row shown for a report; one taken away may linger hidden until it is deleted.
    const auto shownRow = [&](const QString &id) -> OutboxRow * {
        for (OutboxRow *row : pane.findChildren<OutboxRow *>())
            if (row->item().id == id && row->isVisibleTo(&pane))
                return row;
        return nullptr;
    };
    const auto shownButton = [&](const QString &id, const QString &name) -> QPushButton * {
        if (OutboxRow *row = shownRow(id))
            for (QPushButton *button : row->buttons())
                if (button->text() == name && button->isVisibleTo(&pane))
                    return button;
        return nullptr;
    };
    QStringList ids;
    for (const QString &summary : {QStringLiteral("Tally stuck"), QStringLiteral("Sidebar colours")}) {
        ids << QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        ASSERT_TRUE(outbox.enqueue(ids.last(), ReportKind::bug, summary, QByteArray("{}"), std::nullopt, {}));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownButton(ids[0], "Cancel") && shownButton(ids[1], "Cancel"); }));
    // A QPointer turns null when its widget is deleted. If the row were rebuilt, the comparison
    // below would therefore fail even if a new row happened to get the same address.
    const QPointer<OutboxRow> kept = shownRow(ids[0]);
    QPushButton *cancel = shownButton(ids[0], "Cancel");
    cancel->setFocus(Qt::TabFocusReason);
    outbox.cancel(ids[1]);
    // Waits until the cancelled report's row has visibly changed. Checking earlier would find the
    // first row unchanged simply because the pane had not updated yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRow(ids[1]) && !shownButton(ids[1], "Cancel"); }));
    EXPECT_EQ(shownRow(ids[0]), kept.data()) << "the other report's row is the same widget";
    EXPECT_EQ(QApplication::focusWidget(), cancel);

    // The focused button disappears as a result of its own key press. The keyboard must then be
    // somewhere in the row now shown for the same report, so the row is looked up again instead of
    // using the earlier pointer.
    QTest::keyClick(cancel, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownRow(ids[0]) && !shownButton(ids[0], "Cancel"); }));
    QWidget *focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && shownRow(ids[0])->isAncestorOf(focused))
        << "the keyboard stays on the cancelled report, not on "
        << (focused ? focused->metaObject()->className() + std::string(" ") +
                    focused->accessibleName().toStdString()
                    : std::string("nothing"));
    for (const QString &id : ids)
        outbox.remove(id);
}

// A screen that stays a second on screen is counted in usage statistics, as the application
// wires it at start.
TEST(FeedbackViews, AScreenShownASecondReachesUsageStatistics)
{
    settleCollections();
    // The clock is a local object that the whole program reads while it is installed. It has to be
    // removed before the function returns, and no worker may be reading it at that moment.
    FakeClock clock;
    Clock::install(&clock);
    Analytics &statistics = Analytics::shared();
    statistics.setSettings({std::nullopt, {}, {}, std::nullopt, QStringLiteral("phc_testkey")});
    statistics.setEnabled(true);
    FeedbackSetup::countUsage();
    // Statistics count a screen shown again within moments once; another screen last makes this
    // one new, whatever an earlier run in this process showed on its fake clock.
    statistics.screen(QStringLiteral("Sidebar"), {});
    {
        // The inner block ends the tracker and the view while the fake clock is still installed.
        // Moving the clock by 1000 milliseconds gives the screen its full second without a real
        // wait.
        QWidget view;
        ScreenTracker tracker(&view, QStringLiteral("RouteLog"),
                              {{QStringLiteral("rows"), QStringLiteral("12")}});
        view.show();
        clock.advance(1000);
    }
    const QList<QJsonObject> &events = statistics.productQueue().events();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last()[u"event"].toString(), u"$screen");
    const QJsonObject properties = events.last()[u"properties"].toObject();
    EXPECT_EQ(properties[u"$screen_name"].toString(), u"RouteLog");
    EXPECT_EQ(properties[u"rows"].toString(), u"12");
    // Empties the queue and restores the build's own settings, so that the test's key and event do
    // not stay in the shared statistics.
    statistics.productQueue().forget();
    statistics.setSettings(Analytics::buildSettings());
    settleCollections();
    Clock::install(nullptr);
}

// A file named after a device goes out under the device's pseudonym, its extension kept. A name
// that starts with its only dot (".bashrc") has no extension: all of it is the name.
TEST(FeedbackViews, AttachmentNamesCarryDevicePseudonyms)
{
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), &registry());
    // Four shapes of name: with an extension, without the device and without a dot, with a leading
    // dot, and with a trailing dot. The first becomes "Device 1" and ".log", the second stays
    // "notes", and the last two must not let the name through by having it taken for an extension
    // or skipped.
    draft.add({QUuid::createUuid(), deviceName + QStringLiteral(".log"), QStringLiteral("text/plain"), "x"});
    draft.add({QUuid::createUuid(), QStringLiteral("notes"), QStringLiteral("text/plain"), "y"});
    draft.add({QUuid::createUuid(), u'.' + deviceName, QStringLiteral("text/plain"), "z"});
    draft.add({QUuid::createUuid(), deviceName + u'.', QStringLiteral("text/plain"), "z"});
    ASSERT_EQ(draft.attachments().size(), 4);
    const QString named = draft.attachments()[0].name;
    EXPECT_FALSE(named.contains(u"Studio")) << named.toStdString();
    EXPECT_TRUE(named.startsWith(u"Device 1")) << named.toStdString();
    EXPECT_TRUE(named.endsWith(u".log")) << named.toStdString();
    EXPECT_EQ(draft.attachments()[1].name, u"notes");
    for (const qsizetype at : {2, 3}) {
        const QString hidden = draft.attachments()[at].name;
        EXPECT_FALSE(hidden.contains(u"Studio")) << hidden.toStdString();
        EXPECT_TRUE(hidden.contains(u"Device 1")) << hidden.toStdString();
    }
    // The leading dot is kept when the name behind it is replaced, so the file still reads as a
    // dot file.
    EXPECT_EQ(draft.attachments()[2].name.front(), u'.');
}

// A queued report names its last problem while the retry waits, and reads plainly once the retry
// is due, with nothing else happening in the outbox.
TEST(FeedbackViews, AnOutboxRowsStateFollowsTheRetryTime)
{
    settleCollections();
    FakeClock clock;
    Clock::install(&clock);
    OutboxItem item;
    // The item is not stored in the outbox. The row is built from it directly, so no change in the
    // outbox can be what updates the text.
    item.id = QStringLiteral("0b9a4c1e-2f3d-4e5f-8a6b-7c8d9e0f1a2b");
    item.summary = QStringLiteral("The matrix froze");
    item.created = clock.now();
    item.lastProblem = QStringLiteral("The service did not answer.");
    // The retry is due after 30 seconds and the clock is moved by 31, just past it. The row reads
    // differently on either side of that moment.
    item.nextAttempt = clock.now().addSecs(30);
    {
        // The row is destroyed at the end of this block, before the fake clock its retry time
        // depends on is removed.
        OutboxRow row(item, ReportOutbox::shared());
        row.show();
        EXPECT_TRUE(childWith<QLabel>(row, "Waiting to send — The service did not answer."));
        // Both checks follow at once, without events being processed, so the row must update while
        // the clock advances. childWith() compares the full text, so the plain "Waiting to send"
        // cannot be matched by the longer one.
        clock.advance(31'000);
        EXPECT_TRUE(childWith<QLabel>(row, "Waiting to send"));
        EXPECT_FALSE(childWith<QLabel>(row, "Waiting to send — The service did not answer."));
    }
    settleCollections();
    Clock::install(nullptr);
}
