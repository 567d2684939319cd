/*
 * Drives the offload panel through its widgets and compares what it draws, which clips and deck it
 * holds as picked or open, and which command it sends. Tests on OffloadPanel use the drivers that
 * registerAll supplies, simulated or real, and read commands back from the xfer.command setting.
 * Tests on OffloadEdits put a ToldOffload in the engine's place, so publish can feed the page a
 * chosen report and engine->commands lists what was sent. A report passes through the controller's
 * flush delay on fake time before it reaches the widgets, which is why waits, settle and refresh
 * stand between a cause and its check.
 */
#include "OffloadPanelRig.h"

#include "../../app/TextSizeChecks.h"
#include "ToldOffload.h"
#include "support/OwnPort.h"

#include "erase/runner/HyperDeckEraseRunner.h"
#include "routelog/ActivityLog.h"
#include "ui/deck/DriveCapacityBar.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/design/VTNotice.h"
#include "ui/design/ViewServices.h"
#include "ui/offload/ClipListModel.h"
#include "ui/offload/DeckRowActions.h"
#include "ui/offload/FoldToggle.h"
#include "ui/offload/OffloadDeckChip.h"
#include "ui/offload/OffloadDeckRow.h"
#include "ui/offload/OffloadRunCard.h"
#include "ui/offload/OffloadViews.h"
#include "ui/offload/TransferBar.h"
#include "ui/panel/DevicePanelHost.h"
#include "ui/routelog/RouteLogViews.h"
#include "ui/routelog/StatusPill.h"

#include "core/DriverFactory.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimeZone>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

// Looked up on each call rather than kept, because makeView replaces the view and its children
// with it. The result is null when the view has no card.
OffloadRunCard *runCard(QWidget *view)
{
    return view->findChild<OffloadRunCard *>();
}

// findChildren gives the rows in child order, which need not be the order on the page, so they are
// sorted by their y. That y is relative to the parent, so the order is right for rows of one
// parent whose layout has run; makeView settles the events for this. Index 0 is then the topmost
// deck.
QList<OffloadDeckRow *> deckRows(QWidget *view)
{
    QList<OffloadDeckRow *> rows = view->findChildren<OffloadDeckRow *>();
    std::sort(rows.begin(), rows.end(), [](OffloadDeckRow *a, OffloadDeckRow *b) { return a->y() < b->y(); });
    return rows;
}

// Compares the whole visible text, ellipsis included, and returns the first match. Null means that
// no such button exists, which one test expects as its result. The search takes in QPushButton and
// types derived from it, so a QToolButton is never found this way.
QPushButton *buttonNamed(QWidget *box, const QString &text)
{
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// A command can be read in two ways here. The xfer.command setting holds the latest value, while
// the list below, once watchCommands has run, keeps the sequence, so a command stays provable
// after another has replaced it.
class OffloadPanel : public OffloadPanelRig {
protected:
    // Each write of the command key as the driver saw it, in order.
    QStringList commands;

    // Call it once the view exists: the view is the context of the connection, so the lambda stops
    // with it and has to be connected again after another makeView. The signal also fires for
    // changes that have nothing to do with commands, so a value is added only when it differs from
    // the last one. The same command sent twice in a row therefore appears once.
    void watchCommands()
    {
        QObject::connect(controller, &RouterController::changed, view.get(), [this] {
            const QString command = setting(QStringLiteral("xfer.command"));
            if (!command.isEmpty() && (commands.isEmpty() || commands.last() != command))
                commands << command;
        });
    }

    // Gives the dialog of this moment, or null when none is shown. The tests ask again after each
    // question instead of keeping the pointer, since an answered dialog need not live on.
    QDialog *presented() const { return view->presenter()->dialog(); }
};

// Takes one transfer from idle to stopped and checks that the same widgets carry each state. The
// first row is remembered before the run and compared by address afterwards: a row that was
// rebuilt would be another object, even if it showed the same text.
TEST_F(OffloadPanel, ShowsTheDemoDecksInPlaceAcrossReports)
{
    startDemo();
    watchCommands();
    const auto rows = deckRows(view.get());
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(runCard(view.get())->headline()->text(),
              QStringLiteral("%1 clips ready to move").arg(view->snapshot().outstandingCount()));
    OffloadDeckRow *first = rows.first();
    screenshot(QStringLiteral("idle"));

    // The point keeps the click near the button's left edge. Without one, mouseClick aims at the
    // centre of the widget.
    QTest::mouseClick(runCard(view.get())->queueButton(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(until([&] { return view->snapshot().running(); }));
    // value(0) gives an empty string when nothing was recorded, so a missing command fails this
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(commands.value(0), "transfer-all");
    // A run can be under way before a clip moves, so this second wait is needed before the
    // headline is expected to begin with "Copying ". The refresh after it brings the widgets up to
    // the state just waited for.
    ASSERT_TRUE(until([&] { return view->snapshot().anyClipMoving(); }));
    view->refresh();
    EXPECT_TRUE(runCard(view.get())->headline()->text().startsWith("Copying "));
    // The clock stands on the headline's first baseline.
    const auto baseline = [](QLabel *label) {
        // The text is taken to start at the top of the label's contents, so its baseline lies one
        // font ascent below that. Mapping to the window makes labels under different parents
        // comparable. A label whose contents start at y 40 with an ascent of 20 has its baseline
        // at 60, and so has a smaller one that starts at 48 with an ascent of 12.
        return label->mapTo(label->window(), label->contentsRect().topLeft()).y() +
            QFontMetrics(label->font()).ascent();
    };
    QLabel *clock = runCard(view.get())->findChild<QLabel *>("offloadClock");
    ASSERT_NE(clock, nullptr);
    EXPECT_NEAR(baseline(clock), baseline(runCard(view.get())->headline()), 1);
    EXPECT_EQ(deckRows(view.get()).first(), first) << "rows are updated, never rebuilt";
    EXPECT_TRUE(runCard(view.get())->pauseButton()->isVisible());
    EXPECT_FALSE(runCard(view.get())->queueButton()->isVisible());
    useScheme(AppTheme::dark);
    screenshot(QStringLiteral("running"));
    useScheme(AppTheme::light);
    screenshot(QStringLiteral("running"));

    // The simulated device answers a pause by stopping its run.
    runCard(view.get())->pauseButton()->click();
    settle();
    EXPECT_TRUE(commands.contains("pause"));
    ASSERT_TRUE(until([&] { return !view->snapshot().running(); }));
}

// The question is answered twice, because a refused stop must leave no trace: after "Keep Going"
// no cancel may have been recorded, and only "Stop Transfer" sends one. The last part calls
// askStop directly on an engine that is already idle. An idle report is what ends the stopping,
// and an idle engine need not send another, so here stopping() has to be false right after the
// click, or the headline would stay at "Stopping…".
TEST_F(OffloadPanel, StopAsksFirstAndKeepsStoppingUntilTheEngineIsIdle)
{
    startDemo();
    watchCommands();
    view->send(QStringLiteral("transfer-all"));
    ASSERT_TRUE(until([&] { return view->snapshot().running(); }));
    runCard(view.get())->stopButton()->click();
    auto *box = qobject_cast<QMessageBox *>(presented());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Stop the transfer?");
    buttonNamed(box, "Keep Going")->click();
    settle();
    EXPECT_FALSE(commands.contains("cancel"));

    runCard(view.get())->stopButton()->click();
    box = qobject_cast<QMessageBox *>(presented());
    ASSERT_NE(box, nullptr);
    buttonNamed(box, "Stop Transfer")->click();
    settle();
    EXPECT_TRUE(commands.contains("cancel"));
    ASSERT_TRUE(until([&] { return view->snapshot().runState == u"idle"; }));
    view->refresh();
    EXPECT_FALSE(view->stopping()) << "an idle report ends the stopping";

    // Stopping an engine that is already idle leaves nothing waiting.
    view->askStop();
    box = qobject_cast<QMessageBox *>(presented());
    ASSERT_NE(box, nullptr);
    buttonNamed(box, "Stop Transfer")->click();
    EXPECT_FALSE(view->stopping());
    EXPECT_NE(runCard(view.get())->headline()->text(), "Stopping…");
}

// The two decks are copied out of the snapshot, so their ids and paths stay usable while later
// reports replace it.
TEST_F(OffloadPanel, SelectedClipsGoAsOneTransferPerDeck)
{
    startDemo();
    const OffloadDeck a = view->snapshot().decks.at(0);
    const OffloadDeck b = view->snapshot().decks.at(1);
    view->toggleClip(a.row.id, a.rows.at(1).path);
    view->toggleClip(a.row.id, a.rows.at(2).path);
    view->toggleClip(b.row.id, b.rows.at(2).path);
    view->toggleClip(a.row.id, a.rows.at(0).path); // "already": never counted
    // Four clips were toggled but three count: rows 1 and 2 of the first deck and row 2 of the
    // second. The toggle of row 0 adds nothing, as that clip is not one to send.
    EXPECT_EQ(runCard(view.get())->queueButton()->text(), "Transfer 3 Selected");
    EXPECT_EQ(runCard(view.get())->queueButton()->toolTip(), "Queue the 3 clips you have selected");

    // A deck's own button sends its picked clips as one value, paths joined by U+0001.
    view->transferDeck(a.row.id);
    // Verb, deck id and paths are separated by a space, and a file name may hold spaces itself, so
    // the paths need another character between them. Sending takes the deck's clips out of the
    // selection: three picked less the two sent leaves one.
    EXPECT_EQ(setting(QStringLiteral("xfer.command")),
              "transfer " + a.row.id + " " + a.rows.at(1).path + QChar(0x0001) + a.rows.at(2).path);
    EXPECT_EQ(view->selectedCount(), 1) << "the other deck keeps its pick";

    QTest::mouseClick(runCard(view.get())->queueButton(), Qt::LeftButton, {}, QPoint(10, 10));
    // Only the second deck still has a pick, so the card's button sends a single command for it
    // and the selection ends up empty.
    EXPECT_EQ(setting(QStringLiteral("xfer.command")), "transfer " + b.row.id + " " + b.rows.at(2).path);
    EXPECT_TRUE(view->selection().isEmpty());
    ASSERT_TRUE(until([&] {
        // The pointer is fetched on each poll, since the snapshot can be replaced in between, and
        // it is checked because deck() may find no such id.
        const OffloadDeck *now = view->snapshot().deck(b.row.id);
        return now && now->rows.at(2).state != u"listed";
    }));
    view->refresh();
    EXPECT_EQ(view->snapshot().deck(b.row.id)->rows.at(3).state, "listed")
        << "only the picked clip was queued";
}

// The expected number is worked out from the snapshot by two rules: the clip can be sent, and it
// was recorded today. The check that it is above zero guards the test itself, for with no such
// clip in the demo the comparison would be 0 with 0 and prove nothing.
TEST_F(OffloadPanel, DateSelectionTakesTodaysSendableClips)
{
    startDemo();
    view->selectByDate(HyperDeckTransportView::DateRange::today);
    // Days are counted by the local calendar, so the clock's time is turned into local time before
    // its date is taken. Near midnight the UTC date could be a different day.
    const QDate today = Clock::now().toLocalTime().date();
    int expected = 0;
    for (const OffloadDeck &deck : view->snapshot().decks) {
        for (const auto &row : deck.rows) {
            if (OffloadReadings::isSendable(row.state) && OffloadTexts::daysBefore(row.modified, today) == 0)
                ++expected;
        }
    }
    EXPECT_GT(expected, 0);
    EXPECT_EQ(view->selectedCount(), expected);
    view->selectByDate(HyperDeckTransportView::DateRange::nothing);
    EXPECT_EQ(view->selectedCount(), 0);
}

// Opens and closes a deck from the keyboard with Return on the row's tap target. In between it
// ticks a clip with Space, so a user without a mouse can reach the same result as with one.
TEST_F(OffloadPanel, DeckRowOpensItsClipsAndTogglesThem)
{
    startDemo();
    OffloadDeckRow *row = deckRows(view.get()).at(1);
    row->tapTarget()->setFocus();
    QTest::keyClick(row->tapTarget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(view->openDeck(), row->deckID());
    EXPECT_TRUE(row->openRegion()->isVisible());
    // The animation runs on real time, not on the fake clock, so a plain qWaitFor is enough and
    // until is not needed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->opening()->state() != QAbstractAnimation::Running; }));
    EXPECT_EQ(DesignAccessibility::value(row->caret()), "Expanded");
    // Clips that need attention stand open in their own list, while the others stay behind the
    // fold until it is clicked. The checks before and after the click show that the fold changes
    // only the second list.
    EXPECT_TRUE(row->urgentList()->isVisible()) << "deck 2 has a clip stopped half-way";
    EXPECT_TRUE(row->foldToggle()->isVisible());
    EXPECT_FALSE(row->settledList()->isVisible());
    EXPECT_EQ(row->foldToggle()->toolTip(), "Show the other clips on " + row->actions()->fields().deck.name);
    QTest::mouseClick(row->foldToggle(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(row->settledList()->isVisible());
    EXPECT_EQ(DesignAccessibility::value(row->foldToggle()), "Expanded");

    // Space on a focused, sendable clip ticks it.
    QListView *list = row->settledList();
    ClipListModel *model = row->settledModel();
    int sendable = -1;
    // Finds the first clip that can be ticked; the loop ends as soon as the index is no longer -1.
    // Which row that is depends on the demo's clips, so a fixed number would tie the test to them.
    for (int i = 0; i < model->rowCount() && sendable < 0; ++i) {
        if (ClipListModel::selectable(model->row(i)))
            sendable = i;
    }
    ASSERT_GE(sendable, 0);
    list->setFocus();
    // Space acts on the list's current item. Focus alone does not say which clip is meant, so the
    // index is set first.
    list->setCurrentIndex(model->index(sendable));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(view->selectedCount(), 1);
    // One tick has to show in several places: in the view's count, in the value the model gives
    // for the clip, and in the deck's own button, which now reads "Transfer 1".
    EXPECT_EQ(model->data(model->index(sendable), ClipListModel::ValueRole).toString(), "Selected");
    EXPECT_EQ(model->data(model->index(sendable), Qt::AccessibleDescriptionRole).toString(),
              "Selects this clip to transfer");
    EXPECT_EQ(row->actions()->transferButton()->text(), "Transfer 1");
    screenshot(QStringLiteral("open-deck"));

    QTest::keyClick(row->tapTarget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(view->openDeck(), std::nullopt);
}

// Counts model signals to find out how much a report repaints. An unchanged report must decode
// nothing and signal nothing; a report in which the moving clip has advanced must signal changed
// rows in the first list, no reset, and nothing at all in the settled list.
TEST_F(OffloadPanel, AReportRepaintsOnlyTheClipsThatChanged)
{
    startDemo();
    const QString id = deckRows(view.get()).at(0)->deckID();
    view->transferDeck(id);
    ASSERT_TRUE(until([&] { return view->snapshot().deck(id)->active >= 0; }));
    view->toggleOpen(id);
    view->setExpanded(id, true);
    OffloadDeckRow *row = deckRows(view.get()).at(0);
    // The spies are connected after the deck is opened and unfolded, so the signals from filling
    // the lists the first time are not counted.
    QSignalSpy resets(row->urgentModel(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(row->urgentModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy settled(row->settledModel(), &QAbstractItemModel::dataChanged);
    const qint64 decodes = view->clipCache().decodes();
    view->refresh();
    EXPECT_EQ(view->clipCache().decodes(), decodes) << "an unchanged report decodes nothing";
    EXPECT_EQ(changes.count(), 0);
    // Remembers how far the active clip has come, as the value the next report has to change. The
    // wait below steps 10 ms at a time instead of 50, so it can stop soon after the first
    // progress. It also checks active before using it as an index, because a negative value means
    // that no clip is moving.
    const qint64 done = view->snapshot().deck(id)->rows.at(view->snapshot().deck(id)->active).done;
    ASSERT_TRUE(until(
        [&] {
            const OffloadDeck *deck = view->snapshot().deck(id);
            return deck->active >= 0 && deck->rows.at(deck->active).done != done;
        },
        10));
    view->refresh();
    // A model reset would make a list view drop its current item and selection, whereas
    // dataChanged keeps both. That is why a report may signal changes but not a reset.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(settled.count(), 0) << "the settled clips did not change";
}

// Each name in the list is refused for another reason: "../up" would leave the deck's folder,
// ".hidden" begins with a dot, "a:b" holds a colon, and the last is blank. A refused name has to
// do two things, disable the button and give a help text, so the user learns why nothing can be
// sent.
TEST_F(OffloadPanel, RenameSendsOnlySafeFolderNames)
{
    startDemo();
    const OffloadDeck deck = view->snapshot().decks.first();
    view->askRename(deck.row.id);
    QDialog *dialog = presented();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>();
    QPushButton *rename = buttonNamed(dialog, "Rename");
    ASSERT_TRUE(field && rename);
    EXPECT_EQ(field->text(), "HYPERDECK 1") << "the deck's default folder name";
    for (const QString &bad :
         {QStringLiteral("../up"), QStringLiteral(".hidden"), QStringLiteral("a:b"), QStringLiteral("  ")}) {
        field->setText(bad);
        EXPECT_FALSE(rename->isEnabled()) << bad.toStdString();
        EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("renameHelp"))->text().isEmpty());
    }
    field->setText(QStringLiteral(" Day 2 "));
    ASSERT_TRUE(rename->isEnabled());
    rename->click();
    settle();
    // The name is sent as typed, with its outer spaces. The verb, a space, the id and another
    // space come first, then " Day 2 ", which is why two spaces stand before "Day" and one after
    // "2".
    EXPECT_EQ(setting(QStringLiteral("xfer.command")), "rename-folder " + deck.row.id + "  Day 2 ");
}

// Passing no deck means all of them, so the question speaks of all 10 decks and the command
// carries no deck id. The second half uses the run that this starts to check that the destination
// cannot be changed meanwhile.
TEST_F(OffloadPanel, RecopyConfirmsAndBusyRunsRefuseEdits)
{
    startDemo();
    view->askRecopy(std::nullopt);
    auto *box = qobject_cast<QMessageBox *>(presented());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Copy everything again?");
    EXPECT_TRUE(box->informativeText().startsWith("Every clip on all 10 decks is sent from the deck again"));
    buttonNamed(box, "Copy Again")->click();
    EXPECT_EQ(setting(QStringLiteral("xfer.command")), "transfer-again");

    ASSERT_TRUE(until([&] { return view->snapshot().running(); }));
    // Read while the run is on, so the comparison after setDestination shows that the saved record
    // was left alone, whatever address the demo uses.
    const QString before = controller->connection().transferServerURL;
    view->setDestination(QStringLiteral("/tmp/elsewhere"));
    EXPECT_EQ(controller->connection().transferServerURL, before) << "no destination change while running";
    EXPECT_FALSE(runCard(view.get())->destinationButton()->isEnabled());
    EXPECT_EQ(runCard(view.get())->destinationButton()->toolTip(),
              "Not while a transfer or an erase is running");
}

// Checks what a screen reader is told. The rows repeat the same controls, so a name like "More
// options for" has to end in the deck's name, or ten buttons would sound alike.
TEST_F(OffloadPanel, ControlsCarryTheirNames)
{
    startDemo();
    OffloadRunCard *card = runCard(view.get());
    EXPECT_EQ(card->refreshButton()->accessibleName(), "Refresh deck and server listings");
    EXPECT_EQ(card->moreButton()->accessibleName(), "More");
    EXPECT_EQ(card->detailsButton()->accessibleName(), "Destination details");
    OffloadDeckRow *row = deckRows(view.get()).first();
    const QString name = row->actions()->fields().deck.name;
    EXPECT_EQ(row->actions()->moreButton()->accessibleName(), "More options for " + name);
    EXPECT_EQ(row->actions()->transferButton()->accessibleName(), "Transfer every new clip on " + name);
    // The clip summary beside the Transfer button is secondary text, not the fainter tertiary, under
    // the application's own palette.
    const QLabel *summary = row->actions()->findChild<QLabel *>();
    ASSERT_NE(summary, nullptr);
    // The application's palette is replaced just long enough to read the label's colour, then put
    // back before the check. The palette is shared by the whole process, so a later test would
    // otherwise start with this one. The events in between let the change reach the label.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(SystemColors::palette(DesignEnv::current().scheme));
    QCoreApplication::processEvents();
    const QColor shown = summary->palette().color(summary->foregroundRole());
    QApplication::setPalette(before);
    EXPECT_EQ(shown, DesignEnv::current().color(SystemColor::secondaryLabel));
    // The summary is not read: the Transfer button's name already says what it moves.
    QAccessibleInterface *spokenSummary =
        QAccessible::queryAccessibleInterface(const_cast<QLabel *>(summary));
    // Three checks belong together here: the label has text on screen, yet it is marked invisible
    // to assistive tools and gives them an empty name. An empty label would pass the last of them
    // without proving anything.
    ASSERT_NE(spokenSummary, nullptr);
    EXPECT_FALSE(summary->text().isEmpty());
    EXPECT_TRUE(spokenSummary->state().invisible);
    EXPECT_TRUE(spokenSummary->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(row->selectAll()->accessibleName(), "Select every clip still to move on " + name);
    EXPECT_EQ(DesignAccessibility::value(row->selectAll()), "None selected");
    EXPECT_EQ(row->chip()->accessibleName(), name + ": Answered");
    EXPECT_TRUE(row->bar()->accessibleName().startsWith(name + ", "));
    QAccessibleInterface *refresh = QAccessible::queryAccessibleInterface(card->refreshButton());
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(QAccessible::Name), "Refresh deck and server listings");

    // Tab walks the run controls before the deck rows.
    card->queueButton()->setFocus();
    QWidget *reached = card->queueButton();
    bool reachedRow = false;
    // The number of controls before the rows is not fixed, so Tab is pressed until the focus lands
    // inside the first row. The limit of 40 makes the loop end in a failed check if the focus
    // never gets there.
    for (int i = 0; i < 40 && !reachedRow; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget();
        reachedRow = reached && row->isAncestorOf(reached);
    }
    EXPECT_TRUE(reachedRow);
}

// Opens the destination details with a real click and checks them on the demo's own figures.
TEST_F(OffloadPanel, DestinationDetailsAndNoDecks)
{
    startDemo();
    QTest::mouseClick(runCard(view.get())->detailsButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(runCard(view.get())->detailsPopup());
    EXPECT_TRUE(runCard(view.get())->detailsPopup()->isVisible());
    // The demo's destination reports its free and total bytes: the popup shows how full it is.
    const auto *capacity = runCard(view.get())->detailsPopup()->findChild<DriveCapacityBar *>();
    ASSERT_NE(capacity, nullptr);
    EXPECT_EQ(capacity->capacity().free, 2'400'000'000'000);
    screenshot(QStringLiteral("details"));
    // A grab of the panel does not take in a popup window, so the popup is saved as an image of
    // its own.
    runCard(view.get())
        ->detailsPopup()
        ->grab()
        .save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/offload-details-popup.png"));
    runCard(view.get())->detailsPopup()->hide();
}

// At twice the text size an open deck's clip rows, with their slim bars' captions, and the
// destination details draw every text larger, each whole in its row.
TEST_F(OffloadPanel, ClipRowsAndDetailsFollowTheTextSize)
{
    startDemo();
    const QString id = deckRows(view.get()).at(0)->deckID();
    // A transfer is started so that one clip is moving. Its row then shows a progress bar with a
    // caption, and that text has to grow with the others.
    view->transferDeck(id);
    ASSERT_TRUE(until([&] { return view->snapshot().deck(id)->active >= 0; }));
    // Collects the texts of the panel with this deck open, then those of the details popup. It
    // runs once before and once after the change of size, so it has to reach the same state both
    // times: toggleOpen would close a deck that is already open, hence the test before it, and the
    // popup is hidden at the end so that the next click opens it again.
    const auto drawn = [&] {
        if (view->openDeck() != id)
            view->toggleOpen(id);
        view->setExpanded(id, true);
        settle();
        QList<TextSizeChecks::DrawnText> texts = TextSizeChecks::drawnTexts(view.get());
        QTest::mouseClick(runCard(view.get())->detailsButton(), Qt::LeftButton);
        settle();
        QFrame *details = runCard(view.get())->detailsPopup();
        if (details) {
            texts += TextSizeChecks::drawnTexts(details);
            details->hide();
        }
        return texts;
    };
    const QList<TextSizeChecks::DrawnText> before = drawn();
    ASSERT_FALSE(before.isEmpty());
    // The doubled size holds until this object goes out of scope at the end of the test. The view
    // is made again after it, so the second set of texts comes from widgets built at the new size,
    // with no deck open yet.
    const TextSizeChecks::ScopedTextSize twice(2);
    makeView();
    const QList<TextSizeChecks::DrawnText> after = drawn();
    screenshot(QStringLiteral("text-size"));
    TextSizeChecks::expectTextsGrew(before, after, 2);
    TextSizeChecks::expectTextsFitTheirRows(after);
}

TEST(OffloadPieces, FoldToggleAndTransferBar)
{
    // The texts are put together from the arguments: "Show ", the third one, " on " and the second
    // one give "Show the other clips on A". A click changes the first word to "Hide" and the value
    // from "Collapsed" to "Expanded". The last argument is the height the toggle asks for.
    FoldToggle toggle(QStringLiteral("10 clips · 2 GB"), QStringLiteral("A"),
                      QStringLiteral("the other clips"), 28);
    EXPECT_EQ(toggle.toolTip(), "Show the other clips on A");
    EXPECT_EQ(DesignAccessibility::value(&toggle), "Collapsed");
    EXPECT_EQ(toggle.accessibleDescription(), "Lists the other clips on A");
    EXPECT_EQ(toggle.sizeHint().height(), 28);
    toggle.click();
    EXPECT_EQ(toggle.toolTip(), "Hide the other clips on A");
    EXPECT_EQ(DesignAccessibility::value(&toggle), "Expanded");
    toggle.click();
    EXPECT_FALSE(toggle.isOpen());

    using V = TransferBar::Values;
    // In the values, the first two numbers are the amount copied and its total. The last two,
    // where given, are the amount read back and its total. fraction is how much of the bar is
    // filled.
    struct Case {
        V values;
        QString caption;
        QString spoken;
        double fraction;
    };
    // Odd input is held to the range: 150 of 100 fills the bar, -5 of 100 leaves it empty. The
    // percentage is rounded down, so 999 of 1000 reads 99% and 100% is kept for a finished copy,
    // though the bar itself shows 0.999. With a read back as well, the two parts share the bar:
    // (0.60 + 0.25) / 2 = 0.425. If the copy has no total, it has no percentage and takes no
    // share, so 5 of 50 gives 0.1 and not 0.05.
    const QList<Case> cases{
        {V{0, 0}, "—", "Nothing queued", 0},
        {V{150, 100}, "100%", "Transferred 100 percent", 1},
        {V{-5, 100}, "0%", "Transferred 0 percent", 0},
        {V{999, 1000}, "99%", "Transferred 99 percent", 0.999},
        {V{60, 100, false, false, 25, 100}, "60% copied · 25% read back", "60% copied, 25% read back", 0.425},
        {V{0, 0, false, false, 5, 50}, "— copied · 10% read back", "— copied, 10% read back", 0.1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TransferBar::caption(c.values), c.caption);
        EXPECT_EQ(TransferBar::spoken(c.values), c.spoken);
        EXPECT_NEAR(TransferBar::fraction(c.values), c.fraction, 1e-9);
    }
    // The copy's own part of a shared bar: 60 of 100 in one half gives 0.3. The read back adds
    // 0.25 / 2 = 0.125, which makes the 0.425 of the whole.
    EXPECT_NEAR(TransferBar::firstFraction(V{60, 100, false, false, 25, 100}), 0.3, 1e-9);
}

// Replaces the offload's driver by one that says only what the test tells it, so a state such as
// "stopping" or "listing…" lasts until the next publish. startIdle comes first in nearly the whole
// set, after the saved decks the test needs, and makes the view; publish needs the engine that
// startIdle has made.
class OffloadEdits : public OffloadPanelRig {
protected:
    // Points at the driver made last by the factory in startIdle. Whoever called the factory owns
    // it, so this becomes null by itself when the driver is deleted.
    QPointer<ToldOffload> engine;

    void startIdle(const QList<TransferSource> &sources)
    {
        // Registered before the store is asked for the controller, so that the session gets a
        // ToldOffload and not the real engine. The factory keeps a pointer to this fixture. It
        // does not outlast its use, because SetUp of the next test registers the drivers anew.
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckTransport,
                                      [this](const RouterConnection &) {
                                          auto made = std::make_unique<ToldOffload>();
                                          engine = made.get();
                                          return made;
                                      });
        RouterConnection row;
        row.name = QStringLiteral("Offload");
        row.vendor = RouterVendor::hyperDeckTransport;
        row.transferSources = sources;
        store->add(row);
        controller = store->controller(store->connections().last());
        controller->connect();
        // Both conditions are needed: engine is set as soon as the driver is made, but reports
        // make sense only on a connected session.
        ASSERT_TRUE(until([&] { return engine && controller->isConnected(); }));
        makeView();
    }
    // The engine has found its destination: clips can be sent.
    void destinationFound()
    {
        publish({{QStringLiteral("xfer.destination path"), QStringLiteral("/media/offload")}});
    }
    // Takes one report all the way to the screen: the engine states the changed keys, the clock
    // passes the controller's flush delay, the events are delivered and the view is refreshed.
    // Keys that are not named keep their earlier values, so a test can build up a state over
    // several calls. An empty string clears a value.
    void publish(const QMap<QString, QString> &changes)
    {
        engine->say(changes);
        clock.advance(RouterController::configFlushMs);
        settle();
        view->refresh();
    }
    // Reads the record from the store and not from the controller, because the store is where an
    // edit must arrive and the controller may have been replaced by it. When there is no offload
    // record the result is a default one, whose list of sources is empty.
    RouterConnection saved() const
    {
        for (const RouterConnection &record : store->connections()) {
            if (record.vendor == RouterVendor::hyperDeckTransport)
                return record;
        }
        return {};
    }
    // Saves a deck without connecting it. The record is returned as the store holds it, so its id
    // can be used for groups, numbers and sessions later.
    RouterConnection deck(const QString &name, const QString &host)
    {
        RouterConnection row;
        row.name = name;
        row.vendor = RouterVendor::blackmagicHyperDeck;
        row.host = host;
        store->add(row);
        return store->connections().last();
    }
    // A saved deck whose own session is up and reports one slot, as a HyperDeck tells it.
    QPointer<ToldOffload> liveDeck(const RouterConnection &record, const QString &slot)
    {
        QPointer<ToldOffload> told;
        // The factory refers to a local variable of this function, so it must not stay registered
        // after the return; the call to registerAll below replaces it.
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck,
                                      [&told](const RouterConnection &) {
                                          auto made = std::make_unique<ToldOffload>();
                                          told = made.get();
                                          return made;
                                      });
        RouterController *session = store->controller(record);
        session->connect();
        EXPECT_TRUE(until([&] { return told && session->isConnected(); }));
        // Puts the usual drivers back, and with them the one for the offload itself. A test
        // therefore calls liveDeck before startIdle, whose own factory would be replaced here as
        // well.
        DriverRegistry::registerAll();
        if (told)
            tellSlot(*told, slot);
        return told;
    }
    // What the deck says lands as its own session hears it; nothing asks the panel to look again.
    void tellSlot(ToldOffload &deck, const QString &slot)
    {
        deck.say({{QStringLiteral("device.slot count"), QStringLiteral("1")},
                  {QStringLiteral("slot.1.status"), slot}});
        clock.advance(RouterController::configFlushMs);
        settle();
    }
};

// The page follows every deck it reads as well as its engine: a drive pulled or put back, and an
// erase pressed on another page, show while the engine, idle, publishes nothing.
TEST_F(OffloadEdits, ADrivePulledAndAnEraseElsewhereShowWhileTheEngineIsIdle)
{
    // The erase runner keeps each deck's last erase by its address for the whole program: every
    // run of this check has a deck of its own.
    static int run = 0;
    const RouterConnection record = deck(QStringLiteral("Deck A"), QStringLiteral("10.0.%1.77").arg(++run));
    const QPointer<ToldOffload> told = liveDeck(record, QStringLiteral("mounted"));
    ASSERT_TRUE(told);
    startIdle({TransferSource{QUuid::createUuid(), record.name, record.host, {}}});
    OffloadDeckRow *row = deckRows(view.get()).first();
    ASSERT_EQ(row->verdict()->fullText(), QStringLiteral("No clips"));
    // The row was looked up once and tellSlot does not refresh the view. A new verdict in that
    // same row therefore shows that the page listens to the deck's session by itself.
    tellSlot(*told, QStringLiteral("empty"));
    EXPECT_EQ(row->verdict()->fullText(), QStringLiteral("No drive in this deck"));
    tellSlot(*told, QStringLiteral("mounted"));
    EXPECT_EQ(row->verdict()->fullText(), QStringLiteral("No clips"));

    // Pressed on a page with no session to the deck: refused, and the verdict says so here too.
    HyperDeckEraseRunner::shared().erase({record, nullptr}, {}, {});
    settle();
    EXPECT_TRUE(row->verdict()->fullText().contains(QStringLiteral("Nothing was erased")))
        << row->verdict()->fullText().toStdString();
    // A verdict revised later, as a re-read revises one, logs nothing the page would hear.
    const QString revised = QStringLiteral("the deck still lists its clips, so nothing was erased");
    HyperDeckEraseRunner::shared().revise(record.id, revised, {}, std::nullopt);
    settle();
    EXPECT_TRUE(row->verdict()->fullText().contains(revised)) << row->verdict()->fullText().toStdString();
}

// Transfer All is off while nothing read can move, and the row of a deck whose session is live but
// whose clips could not be read says so rather than "Online".
TEST_F(OffloadEdits, TransferAllIsOffWhileNothingReadCanMove)
{
    const RouterConnection record = deck(QStringLiteral("Deck A"), QStringLiteral("10.0.0.78"));
    ASSERT_TRUE(liveDeck(record, QStringLiteral("mounted")));
    const TransferSource a{QUuid::createUuid(), record.name, record.host, {}};
    startIdle({a});
    destinationFound();
    // The keys of a report name a deck by its source id, in capitals and without braces. The test
    // has to spell it the same way, or its values would belong to a deck the page does not know.
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    publish({{"xfer.deck." + id + ".status", QStringLiteral("10.0.0.78:21 refused or timed out.")}});
    QToolButton *queue = runCard(view.get())->queueButton();
    EXPECT_EQ(runCard(view.get())->headline()->text(),
              QStringLiteral("Nothing to move — Deck A was not read"));
    EXPECT_FALSE(queue->isEnabled());
    EXPECT_EQ(deckRows(view.get()).first()->chip()->word(), QStringLiteral("Not read"));

    HyperDeckTransferConfig::ClipRow clip{QStringLiteral("a.mov"),  10, QStringLiteral("listed"), 0, {}, {},
                                          QStringLiteral("/a.mov"), {}};
    // Clips and status come in one report and replace the refusal. The single clip is "listed", so
    // something can move now: the button turns on and the chip changes from "Not read" to
    // "Online".
    publish({{"xfer.deck." + id + ".clips", HyperDeckTransferConfig::encodeRows({clip})},
             {"xfer.deck." + id + ".status", QStringLiteral("1 clip")}});
    EXPECT_TRUE(queue->isEnabled());
    EXPECT_EQ(deckRows(view.get()).first()->chip()->word(), QStringLiteral("Online"));
    queue->click();
    EXPECT_TRUE(until([&] { return engine->commands.contains(QStringLiteral("transfer-all")); }));
}

// The page follows its deck's own session: offline, the row says so instead of what the last
// listing left; back, the engine is asked to read the decks again. Another saved device at the
// deck's address, still up, has no say in it.
TEST_F(OffloadEdits, ADeckGoingOfflineAndBackIsShownAndReadAgain)
{
    RouterConnection neighbour;
    neighbour.name = QStringLiteral("Converter");
    neighbour.vendor = RouterVendor::simulator;
    neighbour.host = QStringLiteral("10.0.0.79");
    store->add(neighbour);
    store->controller(store->connections().last())->connect();
    const RouterConnection record = deck(QStringLiteral("Deck A"), QStringLiteral("10.0.0.79"));
    const QPointer<ToldOffload> told = liveDeck(record, QStringLiteral("mounted"));
    ASSERT_TRUE(told);
    const TransferSource a{QUuid::createUuid(), record.name, record.host, {}};
    startIdle({a});
    destinationFound();
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    publish({{"xfer.deck." + id + ".status", QStringLiteral("10.0.0.79:21 refused or timed out.")}});
    OffloadDeckRow *row = deckRows(view.get()).first();
    ASSERT_EQ(row->chip()->word(), QStringLiteral("Not read"));

    // Ends the session but keeps the saved record, so the deck is known and offline. The engine
    // says nothing new, and its last status still holds the refusal; the row has to prefer the
    // state of the session over that old sentence.
    told->drop();
    clock.advance(RouterController::configFlushMs);
    settle();
    EXPECT_EQ(row->chip()->word(), QStringLiteral("Offline"));
    EXPECT_FALSE(row->verdict()->fullText().contains(QStringLiteral("refused")))
        << row->verdict()->fullText().toStdString();

    // Emptied first, so that a "refresh" found below can only have been sent after the deck came
    // back.
    engine->commands.clear();
    told->answer();
    clock.advance(RouterController::configFlushMs);
    settle();
    EXPECT_TRUE(until([&] { return engine->commands.contains(QStringLiteral("refresh")); }));
}

// Deck A is saved with a space after its address and is already a source without it, so it must
// not be offered. The other two share one address apart from a tab. Neither is a source yet, so
// both are offered, but adding them makes one new source: 1 + 1 = 2, saved without the tab.
TEST_F(OffloadEdits, AddsDecksOncePerTrimmedHost)
{
    deck(QStringLiteral("Deck A"), QStringLiteral("10.0.0.1 "));
    deck(QStringLiteral("Deck B"), QStringLiteral("10.0.0.2"));
    deck(QStringLiteral("Deck B twin"), QStringLiteral("\t10.0.0.2"));
    startIdle(
        {TransferSource{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}}});
    QStringList offered;
    for (const RouterConnection &record : view->addableDecks())
        offered << record.name;
    EXPECT_EQ(offered, (QStringList{"Deck B", "Deck B twin"})) << "a deck differing by spaces is not offered";
    view->add(view->addableDecks());
    settle();
    const auto sources = saved().transferSources;
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources.last().host, "10.0.0.2");
    // The edit replaced the device's controller; the old panel touches it no more.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The lines above have carried out the deferred deletion, so a view that still used the old
    // controller would reach a deleted object here. Both calls must do no harm, and no deck is
    // left to add, as the addresses of the saved ones are now among the sources.
    view->refresh();
    view->send(QStringLiteral("refresh"));
    EXPECT_TRUE(view->addableDecks().isEmpty());
}

TEST_F(OffloadEdits, DecksAreFoundByTrimmedAddressAndDrawnByRackThenDeckNumber)
{
    const RouterConnection three = deck(QStringLiteral("Three"), QStringLiteral(" 10.0.0.3 "));
    const RouterConnection one = deck(QStringLiteral("One"), QStringLiteral("10.0.0.1"));
    const RouterConnection bare = deck(QStringLiteral("Bare"), QStringLiteral("10.0.0.9"));
    const RouterConnection later = deck(QStringLiteral("Later"), QStringLiteral("10.0.0.5"));
    // Numbers repeat on purpose: One and Later both have 1, and Bare has none. Sorting by number
    // alone could not tell One from Later, so the rack has to decide first.
    store->setDeckID(3, three.id);
    store->setDeckID(1, one.id);
    store->setDeckID(std::nullopt, bare.id);
    store->setDeckID(1, later.id);
    const auto group = [](const QString &kind, QList<QUuid> members) {
        DeviceGroup made;
        made.kindRaw = kind;
        made.memberIDs = std::move(members);
        return made;
    };
    // A group of another kind is no rack, so "Later" stays in the second one.
    store->groups().setGroups({group(QStringLiteral("router"), {later.id}),
                               group(QStringLiteral("deck"), {three.id, one.id, bare.id}),
                               group(QStringLiteral("deck"), {later.id})});
    startIdle({});
    // The engine lists its decks in its own order, which is not the drawn one.
    publish({{"xfer.decks",
              QStringLiteral("U\tUnknown\t10.0.0.30\nB\tBare\t10.0.0.9\nL\tLater\t10.0.0.5\n"
                             "T\tThree\t10.0.0.3\nO\tOne\t\t10.0.0.1")}});
    // In the first rack, number 1 comes before number 3, so One precedes Three although the rack
    // lists Three first. Later has number 1 too, but its rack is the second, so it follows.
    // Unknown has no saved device and Bare has no number; they close the list in the engine's
    // order.
    QStringList drawn;
    for (const OffloadDeck &listed : view->snapshot().decks)
        drawn << listed.row.name;
    EXPECT_EQ(drawn, (QStringList{"One", "Three", "Later", "Unknown", "Bare"}))
        << "first rack by number, then the next rack; unknown and unnumbered decks last in list order";
    // The snapshot's order and the order on screen are separate things. deckRows sorts by
    // position, so this comparison shows that the rows were really placed in the drawn order.
    QStringList rows;
    for (OffloadDeckRow *row : deckRows(view.get()))
        rows << row->deckID();
    QStringList ids;
    for (const OffloadDeck &listed : view->snapshot().decks)
        ids << listed.row.id;
    EXPECT_EQ(rows, ids) << "the rows are laid out in that order";
    // The saved device behind "Three" is found whatever spaces surround its address: it is known
    // to be offline, not unknown.
    EXPECT_EQ(view->snapshot().decks.at(1).registry.online, std::optional<bool>(false));
    EXPECT_EQ(view->snapshot().decks.at(3).registry.online, std::nullopt) << "no saved device at its address";
}

// A clip is one line of tab-separated fields: name, size, state, amount done, time of recording,
// path, and two more that are empty here. The state may carry its reason in the same field, as in
// "failed the deck hung up".
TEST_F(OffloadEdits, TheFailedCountOpensTheFirstDeckWithAFailedClip)
{
    startIdle({});
    publish({{"xfer.decks", "A\tDeck A\t10.0.0.1\nB\tDeck B\t10.0.0.2"},
             {"xfer.deck.A.clips", "a.mov\t10\tdone\t10\t\t/a.mov\t\t"},
             {"xfer.deck.B.clips",
              "b.mov\t10\tdone\t10\t\t/b.mov\t\t\nc.mov\t10\tfailed the deck hung up\t0\t\t/c.mov\t\t"},
             {"xfer.files done", "2"},
             {"xfer.files failed", "0"}});
    OffloadRunCard *card = runCard(view.get());
    QPushButton *failed = card->failedButton();
    QLabel *none = nullptr;
    // Two widgets can show a failed count: a plain label, and a button with a label inside.
    // Leaving out labels that lie within the button makes sure that the one found is the plain
    // label.
    for (QLabel *label : card->findChildren<QLabel *>()) {
        if (label->text() == u"Failed 0" && !failed->isAncestorOf(label))
            none = label;
    }
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(failed->isVisible());

    // Only the count changes from 0 to 1, and the two widgets swap: the plain label goes and the
    // button takes its place, because only now is there a failed clip to open.
    publish({{"xfer.files failed", "1"}});
    EXPECT_FALSE(none->isVisible());
    ASSERT_TRUE(failed->isVisible());
    EXPECT_EQ(card->failedText()->text(), "Failed 1");
    EXPECT_EQ(failed->accessibleName(), "Failed 1");
    EXPECT_EQ(failed->accessibleDescription(), "Shows the clips that failed");
    EXPECT_EQ(failed->toolTip(), "Open the first deck with a failed clip");
    QStringList symbols;
    for (SymbolView *symbol : failed->findChildren<SymbolView *>())
        symbols << symbol->symbol();
    EXPECT_EQ(symbols, (QStringList{"xmark.octagon.fill", "chevron.right"}));
    // The button has to be at least 22 pixels wider than its text, 11 on each side, so the label
    // is not squeezed.
    EXPECT_GE(failed->width(), card->failedText()->sizeHint().width() + 2 * 11)
        << "the button holds its whole label";
    screenshot(QStringLiteral("failed"));
    failed->click();
    // Deck A comes first in the list but holds one finished clip and no failed one, so the click
    // has to pass over it and open B.
    EXPECT_EQ(view->openDeck(), "B");
}

TEST_F(OffloadEdits, TransferAllSendsEachDecksPickedClipsOnce)
{
    startIdle({});
    destinationFound();
    // The return type is written out because, with Qt's string builder switched on, adding strings
    // gives an expression that refers to its parts. As a QString it is complete before those parts
    // are gone.
    const auto clip = [](const QString &name, const QString &state) -> QString {
        return name + "\t10\t" + state + "\t0\t\t/" + name + "\t\t";
    };
    publish(
        {{"xfer.decks", "A\tDeck A\t10.0.0.1\nB\tDeck B\t10.0.0.2"},
         {"xfer.deck.A.clips", clip("a1.mov", "listed") + "\n" + clip("a2.mov", "listed")},
         {"xfer.deck.B.clips", clip("b1.mov", "failed the deck hung up") + "\n" + clip("b2.mov", "listed")}});
    view->toggleClip("A", "/a1.mov");
    view->toggleClip("A", "/a2.mov");
    view->toggleClip("B", "/b1.mov");
    EXPECT_EQ(view->selectedCount(), 3);
    // The engine copies one picked clip on its own: its key stays, but it is neither counted nor sent.
    publish({{"xfer.deck.A.clips", clip("a1.mov", "done") + "\n" + clip("a2.mov", "listed")}});
    EXPECT_TRUE(view->selection().contains(OffloadReadings::selectionKey("A", "/a1.mov")));
    EXPECT_EQ(view->selectedCount(), 2);
    EXPECT_EQ(runCard(view.get())->queueButton()->text(), "Transfer 2 Selected");

    runCard(view.get())->queueButton()->click();
    // One command goes out per deck, in the order of the decks. a1.mov is left out because it has
    // landed meanwhile, b2.mov because it was never picked, and b1.mov is sent because a failed
    // clip can be tried again.
    EXPECT_EQ(engine->commands, (QStringList{"transfer A /a2.mov", "transfer B /b1.mov"}));
    // The key of the landed clip has to go as well. If it stayed, the selection would not be
    // empty, though nothing in it could be sent.
    EXPECT_TRUE(view->selection().isEmpty());
    runCard(view.get())->queueButton()->click();
    EXPECT_EQ(engine->commands.last(), "transfer-all") << "with nothing picked, every deck is queued";
}

// The clips cover both sides of each limit, and after each choice the whole selection is compared,
// not just its size. A clip taken wrongly in place of another would leave the count unchanged.
TEST_F(OffloadEdits, DateItemsReplaceTheSelectionWithClipsRecordedInTheirStretch)
{
    startIdle({});
    const QDate today = Clock::now().toLocalTime().date();
    // The date is taken in local time and written in UTC, the form the report uses. Noon keeps
    // each clip well inside its day. A negative number lies ahead: stamp(-1) is tomorrow.
    const auto stamp = [&](int daysAgo) {
        return QDateTime(today.addDays(-daysAgo), QTime(12, 0)).toUTC().toString("yyyyMMddHHmmss");
    };
    const auto clip = [](const QString &name, const QString &state, const QString &modified) -> QString {
        return QStringList{name, "10", state, "0", modified, "/" + name, "", ""}.join(u'\t');
    };
    publish({{"xfer.decks", "A\tDeck A\t10.0.0.1"},
             {"xfer.deck.A.clips",
              QStringList{clip("today", "listed", stamp(0)), clip("yesterday", "partial", stamp(1)),
                          clip("six", "failed the deck hung up", stamp(6)), clip("seven", "listed", stamp(7)),
                          clip("tomorrow", "listed", stamp(-1)), clip("undated", "listed", ""),
                          clip("landed", "done", stamp(0))}
                  .join(u'\n')}});
    using R = HyperDeckTransportView::DateRange;
    struct Case {
        R range;
        QStringList picked;
    };
    // Today counts as the first of the last seven days, so they are the days 0 to 6 back: "six" is
    // in and "seven" is out. Clips dated tomorrow or not at all belong to no stretch and come only
    // with everything. "landed" is from today but done already, so it is in none of the lists.
    // Partial and failed clips can be sent, just like listed ones.
    const QList<Case> cases{
        {R::today, {"today"}},
        {R::yesterdayAndToday, {"today", "yesterday"}},
        {R::lastSevenDays, {"today", "yesterday", "six"}},
        {R::everything, {"today", "yesterday", "six", "seven", "tomorrow", "undated"}},
        {R::today, {"today"}}, // after everything: the item replaces, it does not add
        {R::nothing, {}},
    };
    for (const Case &c : cases) {
        view->selectByDate(c.range);
        QSet<QString> expected;
        for (const QString &name : c.picked)
            expected.insert(OffloadReadings::selectionKey("A", "/" + name));
        EXPECT_EQ(view->selection(), expected) << int(c.range);
    }
}

// The told engine does not answer "cancel" by itself, so the time between the confirmed stop and
// the idle report can be looked at: the button is off and both it and the headline read
// "Stopping…". A "paused" report in that time must not end it.
TEST_F(OffloadEdits, AConfirmedStopWaitsForTheEngineToGoIdle)
{
    startIdle({});
    publish({{"xfer.decks", "A\tDeck A\t10.0.0.1"},
             {"xfer.deck.A.clips", "a.mov\t10\tactive\t5\t\t/a.mov\t\t"},
             {"xfer.state", "running"}});
    OffloadRunCard *card = runCard(view.get());
    card->stopButton()->click();
    auto *box = qobject_cast<QMessageBox *>(view->presenter()->dialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(),
              "The clip now moving will have to start again from wherever the server got "
              "to. Everything already copied stays on the server.");
    buttonNamed(box, "Keep Going")->click();
    settle();
    EXPECT_TRUE(engine->commands.isEmpty()) << "keeping going sends nothing";

    card->stopButton()->click();
    box = qobject_cast<QMessageBox *>(view->presenter()->dialog());
    ASSERT_NE(box, nullptr);
    buttonNamed(box, "Stop Transfer")->click();
    settle();
    EXPECT_EQ(engine->commands, QStringList{"cancel"});
    EXPECT_EQ(card->stopButton()->text(), "Stopping…");
    EXPECT_FALSE(card->stopButton()->isEnabled());
    EXPECT_EQ(card->headline()->text(), "Stopping…");
    publish({{"xfer.state", "paused"}});
    EXPECT_EQ(card->headline()->text(), "Stopping…") << "only an idle engine ends the stop";
    publish({{"xfer.state", "idle"}});
    EXPECT_FALSE(view->stopping());
    EXPECT_FALSE(card->stopButton()->isVisible());
    EXPECT_NE(card->headline()->text(), "Stopping…");
}

// Walks through the card's and the deck's controls and checks the command each one sends. One deck
// has one finished and one listed clip, so there is something to verify and something to transfer
// at the same time.
TEST_F(OffloadEdits, EachControlSendsItsOwnVerb)
{
    startIdle({});
    publish({{"xfer.decks", "A\tDeck A\t10.0.0.1"},
             {"xfer.deck.A.clips", "a.mov\t10\tdone\t10\t\t/a.mov\t\t\nb.mov\t10\tlisted\t0\t\t/b.mov\t\t"},
             {"xfer.deck.A.status", "2 clips"}});
    OffloadRunCard *card = runCard(view.get());
    DeckRowActions *deck = deckRows(view.get()).first()->actions();
    // The menus are brought up to date on aboutToShow, so the signal is emitted by hand before the
    // items are read, as opening the menu would do. Null means that there is no item with this
    // text.
    const auto item = [](QToolButton *button, const QString &text) -> QAction * {
        Q_EMIT button->menu()->aboutToShow();
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    };
    // Answers the question now shown by the button's text. The ASSERT leaves only this lambda, so
    // after a missing box the test goes on, and the check of the sent commands that follows fails
    // too.
    const auto confirm = [&](const QString &text) {
        auto *box = qobject_cast<QMessageBox *>(view->presenter()->dialog());
        ASSERT_NE(box, nullptr);
        buttonNamed(box, text)->click();
        settle();
    };
    QStringList expected;
    // Compares the whole list and not just its last entry. A control that sends its command twice,
    // or sends another one beside it, therefore fails as well.
    const auto sent = [&](const QString &verb) {
        expected << verb;
        EXPECT_EQ(engine->commands, expected);
    };

    card->verifyButton()->click();
    sent("verify");
    // The menu item sends the same verb as the button did, so the list now has to hold "verify"
    // twice.
    item(card->moreButton(), "Verify on Server")->trigger();
    sent("verify");
    card->refreshButton()->click();
    sent("refresh");
    deck->transferButton()->click();
    sent("transfer-deck A");
    item(deck->moreButton(), "Check What Landed on This Deck")->trigger();
    sent("check-deck A");
    item(deck->moreButton(), "Copy This Deck Again…")->trigger();
    confirm("Copy Again");
    sent("transfer-again-deck A");
    // The box's "Cancel" must add nothing, so the list is compared without a new entry.
    item(card->queueButton(), "Copy Everything Again…")->trigger();
    confirm("Cancel");
    EXPECT_EQ(engine->commands, expected) << "a cancelled recopy sends nothing";

    // Pause belongs to a running engine and Resume to a paused one, so the state is published
    // before each click. The told engine would not change it in answer to the commands.
    publish({{"xfer.state", "running"}});
    card->pauseButton()->click();
    sent("pause");
    publish({{"xfer.state", "paused"}});
    card->resumeButton()->click();
    sent("resume");
}

TEST_F(OffloadEdits, AnOpenDeckKeepsItsClipsTogetherInATallCard)
{
    startIdle({});
    publish({{"xfer.decks", "A\tDeck A\t10.0.0.1\nB\tDeck B\t10.0.0.2"},
             {"xfer.deck.A.clips", "a.mov\t10\tdone\t10\t\t/a.mov\t\t"},
             {"xfer.deck.B.clips",
              "b.mov\t10\tdone\t10\t\t/b.mov\t\t\nc.mov\t10\tfailed the deck hung "
              "up\t0\t\t/c.mov\t\t"}});
    // With reduced motion the deck opens at its full height at once, and its positions can be read
    // after one settle. The setting is shared by the whole process, so it is put back right after
    // the deck is open.
    AccessibilitySettings::shared().setReduceMotion(true);
    view->toggleOpen("B");
    settle();
    AccessibilitySettings::shared().setReduceMotion(false);
    OffloadDeckRow *row = deckRows(view.get()).at(1);
    ASSERT_TRUE(row->urgentList()->isVisible() && row->foldToggle()->isVisible());
    // Two short decks leave the card room to spare: it stays below the rows, not between the
    // open deck's line, its failed clip and its fold.
    const int regionTop = row->openRegion()->mapTo(row, QPoint()).y();
    // The list's y is taken within the open region and may be 4 at most, so no spare height can
    // have gathered above the failed clip.
    EXPECT_LE(row->urgentList()->y(), 4) << "the failed clip follows the deck's line";
    // QRect::bottom() is the last line inside the rectangle and not the first one below it, so a
    // gap of 4 pixels gives a difference of 5.
    EXPECT_LE(row->foldToggle()->y() - row->urgentList()->geometry().bottom(), 4 + 1);
    // Measured from the top of the deck's line to the top of the open region, in the row's own
    // coordinates. Two heights of that line is the most allowed, which still leaves a little room
    // for spacing.
    EXPECT_LE(regionTop - row->tapTarget()->mapTo(row, QPoint()).y(), 2 * row->tapTarget()->height());
    screenshot(QStringLiteral("open-short-list"));
}

TEST_F(OffloadEdits, TheRunMenusSayWhyAnItemCannotAct)
{
    startIdle({});
    publish(
        {{"xfer.decks", "A\tDeck A\t10.0.0.1"}, {"xfer.deck.A.clips", "a.mov\t10\tlisted\t0\t\t/a.mov\t\t"}});
    OffloadRunCard *card = runCard(view.get());
    // Gives the current items by their text, disabled ones included. It is called again after each
    // publish, because the menu can be filled anew and pointers from an earlier call may no longer
    // be good.
    const auto items = [](QToolButton *button) {
        Q_EMIT button->menu()->aboutToShow();
        QMap<QString, QAction *> found;
        for (QAction *action : button->menu()->actions())
            found.insert(action->text(), action);
        return found;
    };
    const QString nothingLanded =
        QStringLiteral("Nothing has landed on the server yet — Transfer All already sends every clip");
    auto queue = items(card->queueButton());
    // contains is asserted first because the [] of a QMap adds a null entry for a missing text,
    // and the next line would then follow a null pointer.
    ASSERT_TRUE(queue.contains("Copy Everything Again…"));
    EXPECT_FALSE(queue["Copy Everything Again…"]->isEnabled());
    EXPECT_EQ(queue["Copy Everything Again…"]->toolTip(), nothingLanded);
    // The reason stands in two places: as the tooltip of the disabled item and as a disabled item
    // of its own, so it can also be read in the open menu without waiting for a tooltip.
    ASSERT_TRUE(queue.contains(nothingLanded));
    EXPECT_FALSE(queue[nothingLanded]->isEnabled());
    auto more = items(card->moreButton());
    EXPECT_TRUE(more["Check What Landed"]->isEnabled());
    EXPECT_FALSE(more["Verify on Server"]->isEnabled());
    EXPECT_EQ(more["Verify on Server"]->toolTip(), "Nothing is waiting to be verified");
    EXPECT_TRUE(more.contains("Nothing is waiting to be verified"));
    more["Check What Landed"]->trigger();
    EXPECT_EQ(setting(QStringLiteral("xfer.command")), "check");

    // The one clip goes from "listed" to "done". That turns both answers round: something has
    // landed, so copying again makes sense, and it has not been verified yet, so Verify can act.
    // The explaining items disappear with their reasons.
    publish({{"xfer.deck.A.clips", "a.mov\t10\tdone\t10\t\t/a.mov\t\t"}});
    queue = items(card->queueButton());
    EXPECT_TRUE(queue["Copy Everything Again…"]->isEnabled());
    EXPECT_FALSE(queue.contains(nothingLanded));
    more = items(card->moreButton());
    EXPECT_TRUE(more["Verify on Server"]->isEnabled());
    EXPECT_TRUE(more["Verify on Server"]->toolTip().startsWith(
        "Read every clip back off the deck AND off the server"));
    EXPECT_FALSE(more.contains("Nothing is waiting to be verified"));

    // The clip is still waiting to be verified, so it is the run alone that disables these two
    // items now.
    publish({{"xfer.state", "running"}});
    more = items(card->moreButton());
    EXPECT_FALSE(more["Check What Landed"]->isEnabled()) << "not while running";
    EXPECT_FALSE(more["Verify on Server"]->isEnabled());
}

// Takes one share through its states: not mounted, being mounted, mounted but not answering, being
// connected, reachable. At each of them one of the two buttons has to offer the step that helps.
TEST_F(OffloadEdits, TheDestinationButtonsConnectMountAndOpenTheEditor)
{
    startIdle({});
    OffloadRunCard *card = runCard(view.get());
    QPushButton *connectButton = card->connectButton();
    QToolButton *split = card->destinationButton();
    const auto menu = [&] {
        Q_EMIT split->menu()->aboutToShow();
        QMap<QString, QAction *> found;
        for (QAction *action : split->menu()->actions())
            found.insert(action->text(), action);
        return found;
    };

    // A share the engine mounts itself, not mounted yet: the split button offers the mount.
    publish({{"xfer.server url", "smb://nas.local/Media"},
             {"xfer.server mountable", "true"},
             {"xfer.server mount", ""},
             {"xfer.destination status", "unchecked"}});
    // The mount is empty while the share is one the engine can mount. Connecting would not help
    // then, so Connect stays away and the split button offers the mount.
    EXPECT_FALSE(connectButton->isVisible());
    EXPECT_EQ(split->text(), "Mount Folder…");
    EXPECT_EQ(split->toolTip(), "Mount the share with the saved sign-in, so clips can land in it");
    split->click();
    EXPECT_EQ(setting(QStringLiteral("xfer.command")), "connect");
    publish({{"xfer.destination status", "checking…"}, {"xfer.state", "running"}});
    EXPECT_EQ(split->text(), "Mounting…");
    EXPECT_TRUE(split->isEnabled()) << "mounting stays available during a run";

    // Mounted but failing: Connect tries again, and choosing a folder waits for the run.
    publish({{"xfer.server mount", "/run/user/1000/gvfs/smb-share:server=nas.local,share=media"},
             {"xfer.destination status", "not connected to the server yet"}});
    ASSERT_TRUE(connectButton->isVisible());
    EXPECT_EQ(connectButton->text(), "Connect");
    EXPECT_TRUE(connectButton->isEnabled());
    EXPECT_EQ(connectButton->accessibleName(), "Connect to the server");
    EXPECT_EQ(split->text(), "Choose Folder…");
    EXPECT_FALSE(split->isEnabled());
    EXPECT_EQ(split->toolTip(), "Not while a transfer or an erase is running");
    // The two items differ during a run: connecting again can help the run and stays on, while
    // changing the address would alter the record the run works from, so it waits.
    auto items = menu();
    EXPECT_TRUE(items["Connect to Server"]->isEnabled());
    EXPECT_FALSE(items["Server Address and Sign-in…"]->isEnabled());

    // "checking…" reads differently depending on the mount. Before there was one, the split button
    // said "Mounting…"; now that the share is mounted, the same status makes the other button say
    // "Connecting…" and turns it off until an answer comes.
    publish({{"xfer.destination status", "checking…"}, {"xfer.state", "idle"}});
    EXPECT_EQ(connectButton->text(), "Connecting…");
    EXPECT_FALSE(connectButton->isEnabled());
    EXPECT_EQ(connectButton->accessibleName(), "Connecting to the server");
    items = menu();
    EXPECT_FALSE(items["Connect to Server"]->isEnabled());
    ASSERT_TRUE(items["Server Address and Sign-in…"]->isEnabled());
    items["Server Address and Sign-in…"]->trigger();
    // The panel does not open the editor itself but leaves a target in the store. The alternative
    // Existing with this device's id means that the saved record is to be edited, not a new one
    // made.
    ASSERT_TRUE(store->editorTarget());
    const auto *existing = std::get_if<EditorTarget::Existing>(&store->editorTarget()->value);
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(existing->connection.id, controller->connection().id);

    // Once the destination is reachable there is nothing left to connect, so the button goes. Its
    // menu item stays in place but is disabled.
    publish({{"xfer.destination status", "reachable"}});
    EXPECT_FALSE(connectButton->isVisible());
    EXPECT_FALSE(menu()["Connect to Server"]->isEnabled());
}

TEST_F(OffloadEdits, TheDestinationLineFollowsItsWidthAndWhatIsSet)
{
    startIdle({});
    OffloadRunCard *card = runCard(view.get());
    const QColor accent = SystemColors::current(SystemColor::accent);
    EXPECT_EQ(card->destinationButton()->palette().color(QPalette::Button), vtProminentFill(accent))
        << "with no destination, choosing one is the prominent action";
    const QString path = QStringLiteral("/Volumes/Media/Shows/2026/December/Day 18/Camera Originals");
    publish({{"xfer.server url", "smb://nas.local/Media"}, {"xfer.destination path", path}});
    EXPECT_NE(card->destinationButton()->palette().color(QPalette::Button), accent);

    VTElidedLabel *where = card->whereAddress();
    EXPECT_EQ(where->fullText(), path);
    // Narrow, then wide, on the same text. The end of the path names the folder the clips go to,
    // so that part is kept and the head is cut. The tooltip holds the whole path in both cases,
    // and the wide window has to bring the full text back, which shows that the label cuts a copy
    // and keeps the original.
    view->resize(700, 900);
    settle();
    ASSERT_TRUE(where->isCut());
    EXPECT_TRUE(where->text().endsWith(u"Camera Originals")) << "cut at the head";
    EXPECT_EQ(where->toolTip(), path);
    view->resize(2400, 900);
    settle();
    EXPECT_FALSE(where->isCut()) << "a wider window shows the whole path again";
    EXPECT_EQ(where->text(), path);
    EXPECT_EQ(where->toolTip(), path);

    // The compact layout opens the destination's lines a little, as soon as it is switched on.
    auto *block = card->findChild<QWidget *>("offloadDestination");
    ASSERT_NE(block, nullptr);
    auto *lines = qobject_cast<QBoxLayout *>(block->layout());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->spacing(), 2);
    // Publishing the flag on the view is enough for the lines inside the card to follow, from a
    // spacing of 2 to 6. Withdrawing it has to bring back 2, without a report from the engine in
    // between.
    EnvScope::publish(view.get(), EnvKey::vtPhoneLayout, true);
    settle();
    EXPECT_EQ(lines->spacing(), 6);
    EnvScope::withdraw(view.get(), EnvKey::vtPhoneLayout);
    settle();
    EXPECT_EQ(lines->spacing(), 2);
}

TEST_F(OffloadEdits, TheDestinationLineTakesTwoRowsInTheCompactLayout)
{
    startIdle({});
    publish({{"xfer.server url", "smb://nas.local/Media"},
             {"xfer.destination path", "/mnt/media/Shows"},
             {"xfer.destination status", "reachable"},
             {"xfer.destination free", "200000000000"},
             {"xfer.destination total", "1000000000000"},
             {"xfer.server kind", "SMB share"},
             {"xfer.server kind badge", "SMB"},
             {"xfer.server link bits", "10000000000"},
             {"xfer.link warning", "Wi-Fi"},
             {"xfer.files done", "2"},
             {"xfer.files failed", "1"}});
    OffloadRunCard *card = runCard(view.get());
    QLabel *room = nullptr;
    // The card writes sizes in units of a thousand: 200000000000 bytes is 200 GB. The label is
    // found by that text.
    for (QLabel *label : card->findChildren<QLabel *>()) {
        if (label->text() == u"200 GB free")
            room = label;
    }
    ASSERT_NE(room, nullptr);
    // A widget's own position is relative to its parent. Mapping to the card puts widgets from
    // different containers into the same coordinates.
    const auto at = [&](QWidget *w) { return QRect(w->mapTo(card, QPoint(0, 0)), w->size()); };
    // Two widgets count as being in one row when their vertical spans overlap, that is, when each
    // begins above the other's end. Spans of 10 to 30 and 14 to 26 do, 10 to 30 and 40 to 60 do
    // not. Comparing the tops alone would fail for a label beside a taller button. It settles
    // first, so a caller can publish a change and ask at once.
    const auto oneRow = [&] {
        settle();
        const QRect where = at(card->whereAddress()), button = at(card->destinationButton());
        return button.top() < where.bottom() && where.top() < button.bottom();
    };
    ASSERT_TRUE(oneRow());
    // A label that stretched to fill the line would push the free space to the far end. Its width
    // is held to its size hint, and the next check allows 8 pixels at most between the two.
    EXPECT_LE(card->whereAddress()->width(), card->whereAddress()->sizeHint().width())
        << "the path takes no more than its text, so the free space follows it";
    EXPECT_LE(at(room).left() - at(card->whereAddress()).right(), 8);
    for (SymbolView *symbol : card->findChildren<SymbolView *>()) {
        if (symbol->symbol() == u"wifi") {
            EXPECT_EQ(symbol->currentColor(), VTColor::ink(SystemColor::orange, ColorScheme::light))
                << "the Wi-Fi warning in the readable warning ink";
        }
    }
    screenshot(QStringLiteral("destination-wide"));
    useScheme(AppTheme::dark);
    screenshot(QStringLiteral("destination-wide"));
    useScheme(AppTheme::light);

    // In the compact layout the destination button has to begin below the path's last line, with
    // the buttons at the trailing side: the details button reaches at least as far right as the
    // free space, and the destination button begins further right than it.
    EnvScope::publish(view.get(), EnvKey::vtPhoneLayout, true);
    EXPECT_FALSE(oneRow());
    EXPECT_GT(at(card->destinationButton()).top(), at(card->whereAddress()).bottom())
        << "the buttons go below the facts";
    EXPECT_GE(at(card->detailsButton()).right(), at(room).right()) << "at the trailing edge";
    EXPECT_GT(at(card->destinationButton()).left(), at(room).left());
    screenshot(QStringLiteral("destination-compact"));
    EnvScope::withdraw(view.get(), EnvKey::vtPhoneLayout);
    EXPECT_TRUE(oneRow());
}

TEST_F(OffloadEdits, TheFailedCountIsInTheFaultInkOfTheSchemeAndOpensItsDeck)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    const TransferSource b{QUuid::createUuid(), QStringLiteral("Deck B"), QStringLiteral("10.0.0.2"), {}};
    startIdle({a, b});
    const QString idB = b.id.toString(QUuid::WithoutBraces).toUpper();
    // The failed clip's state is "failed: the server went away", with a colon right after the
    // word. Only the beginning may be compared, or this clip would not be found by the click
    // below.
    publish({{"xfer.files done", "4"},
             {"xfer.files failed", "3"},
             {"xfer.deck." + idB + ".clips",
              QStringLiteral("a.mov\t10\tdone\t10\t\t/a.mov\t\t\nb.mov\t10\tfailed: the server went "
                             "away\t0\t\t/b.mov\t\t")}});
    OffloadRunCard *card = runCard(view.get());
    ASSERT_TRUE(card->failedButton()->isVisible());
    EXPECT_EQ(card->failedButton()->accessibleName(), "Failed 3");
    QStringList symbols;
    for (SymbolView *symbol : card->failedButton()->findChildren<SymbolView *>())
        symbols << symbol->symbol();
    EXPECT_EQ(symbols, (QStringList{"xmark.octagon.fill", "chevron.right"}));
    const QColor fault = VTColor::ink(SystemColor::red, ThemeManager::shared().scheme());
    // The label is looked up once and read again after the change of theme, so the later check is
    // about this very widget and not about a new one.
    const QLabel *text = card->failedButton()->findChild<QLabel *>();
    EXPECT_EQ(text->text(), "Failed 3");
    EXPECT_EQ(text->palette().color(QPalette::WindowText), fault);
    QTest::mouseClick(card->failedButton(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(view->openDeck(), idB) << "a state that begins with \"failed\" counts";

    useScheme(AppTheme::dark);
    // The failed count stays at 3 and only the done count moves, from 4 to 5. A card that
    // recoloured the label only when its number changed would keep the ink of the light theme
    // here.
    publish({{"xfer.files done", "5"}});
    EXPECT_EQ(text->palette().color(QPalette::WindowText), VTColor::ink(SystemColor::red, ColorScheme::dark))
        << "the ink follows the scheme while the count stays";
}

TEST_F(OffloadEdits, TheDestinationDetailsCopyAddressesAndOpenOnlyALocalFolder)
{
    startIdle({});
    // An FTP destination has addresses but no folder on this computer, even with the mountable
    // flag set. So there is nothing to open, and free space without a total is not enough for a
    // capacity bar.
    publish({{"xfer.server url", "ftp://nas.local/clips"},
             {"xfer.server kind", "FTP server"},
             {"xfer.server mountable", "true"},
             {"xfer.destination path", "ftp://nas.local/clips/Show"},
             {"xfer.destination free", "5000"},
             {"xfer.server link", "Ethernet, 10 Gb/s"},
             {"xfer.deck link", "Ethernet, 10 Gb/s"},
             {"xfer.server link bits", "10000000000"}});
    OffloadRunCard *card = runCard(view.get());
    QTest::mouseClick(card->detailsButton(), Qt::LeftButton);
    settle();
    QFrame *popup = card->detailsPopup();
    ASSERT_TRUE(popup && popup->isVisible());
    // Each row by its spoken text: whether its value offers Copy Address.
    const auto rows = [&] {
        // Built anew on each call from the popup's direct children. Lines without an elided label,
        // such as the one for the link, are left out. Along the way it checks that each row is one
        // element for a screen reader: no children, and a name that holds both the caption and the
        // value.
        QMap<QString, bool> found;
        for (QWidget *line : popup->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *value = line->findChild<VTElidedLabel *>()) {
                found[line->accessibleName()] = value->findChild<CopyableAddress *>() != nullptr;
                QAccessibleInterface *read = QAccessible::queryAccessibleInterface(line);
                EXPECT_EQ(read->childCount(), 0) << "each row is read as one element";
                EXPECT_EQ(read->text(QAccessible::Name), line->accessibleName());
            }
        }
        return found;
    };
    // An address can be copied and a plain word cannot. The kind of server and "Not mounted" are
    // words, so they are false; the server's address and the landing folder are true.
    const QMap<QString, bool> ftp{{"Kind: FTP server", false},
                                  {"Address: ftp://nas.local/clips", true},
                                  {"Mounted at: Not mounted", false},
                                  {"Clips land in: ftp://nas.local/clips/Show", true}};
    EXPECT_EQ(rows(), ftp);
    EXPECT_EQ(popup->findChild<DriveCapacityBar *>(), nullptr) << "no total, no bar";
    EXPECT_EQ(buttonNamed(popup, "Open in the file manager"), nullptr) << "nothing local to open";
    QWidget *link = nullptr;
    for (QWidget *line : popup->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (line->accessibleName().startsWith(u"This computer"))
            link = line;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->accessibleName(), "This computer → decks and server: Ethernet, 10 Gb/s");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(link)->childCount(), 0);
    QStringList texts;
    for (QLabel *label : link->findChildren<QLabel *>())
        texts << label->text();
    // 10000000000 bits per second is shown in short as "10G", beside the longer description that
    // the row speaks.
    EXPECT_TRUE(texts.contains("10G")) << "every link is ten gigabit";

    // A folder that really exists, since the button to open it depends on what the file system
    // answers. The same path is used for mount and destination, and the mount row, false before,
    // now offers to copy its address.
    QTemporaryDir landing;
    publish({{"xfer.destination path", landing.path()}, {"xfer.server mount", landing.path()}});
    EXPECT_TRUE(rows().value("Mounted at: " + landing.path())) << "a mount point is copyable";
    // The file system says it is a folder off the main thread; the button follows its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonNamed(popup, "Open in the file manager"); }));
    QPushButton *open = buttonNamed(popup, "Open in the file manager");
    EXPECT_EQ(open->toolTip(), "Open " + landing.path() + " in the file manager");
    popup->hide();
}

// Engine reports keep coming while the details are open: the popover keeps its rows, so an open
// "Copy …" menu and a selected address stay; a changed value is drawn in its own row.
TEST_F(OffloadEdits, TheDestinationDetailsKeepTheirRowsAcrossEngineReports)
{
    startIdle({});
    publish({{"xfer.server url", "ftp://nas.local/clips"},
             {"xfer.server kind", "FTP server"},
             {"xfer.destination path", "ftp://nas.local/clips/Show"},
             {"xfer.destination free", "5000"},
             {"xfer.destination total", "9000"}});
    OffloadRunCard *card = runCard(view.get());
    QTest::mouseClick(card->detailsButton(), Qt::LeftButton);
    settle();
    QFrame *popup = card->detailsPopup();
    ASSERT_TRUE(popup && popup->isVisible());
    // A QPointer becomes null when its widget is deleted. That is how the test later tells a row
    // that was kept from one that was made again with the same text.
    QPointer<VTElidedLabel> address;
    for (VTElidedLabel *value : popup->findChildren<VTElidedLabel *>())
        if (value->fullText() == u"ftp://nas.local/clips")
            address = value;
    ASSERT_TRUE(address);
    QPointer<DriveCapacityBar> bar = popup->findChild<DriveCapacityBar *>();
    ASSERT_TRUE(bar);
    // Leaves two things that a rebuilt row would lose: the first three characters, "ftp",
    // selected, and the menu open. The signal is emitted by hand in place of a right click, and
    // the menu is then found as a child of the label.
    address->setSelection(0, 3);
    Q_EMIT address->customContextMenuRequested(QPoint(2, 2));
    QPointer<QMenu> copy = address->findChild<QMenu *>();
    ASSERT_TRUE(copy && copy->isVisible());

    // Two reports touch two different rows: first the free space, which the bar draws, then the
    // landing folder. The server's address changes in neither, so its selection and its menu must
    // survive both, while the other values have to arrive.
    publish({{"xfer.destination free", "4000"}});
    publish({{"xfer.destination path", "ftp://nas.local/clips/Late Show"}});
    ASSERT_TRUE(address) << "the row is the same widget";
    EXPECT_TRUE(copy && copy->isVisible()) << "the open Copy menu stays open";
    EXPECT_EQ(address->selectedText(), u"ftp");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->capacity().free, 4000);
    QStringList shown;
    for (VTElidedLabel *value : popup->findChildren<VTElidedLabel *>())
        shown << value->fullText();
    EXPECT_TRUE(shown.contains(QStringLiteral("ftp://nas.local/clips/Late Show")))
        << shown.join(u", ").toStdString();
    if (copy)
        copy->close();
    popup->hide();
}

TEST_F(OffloadEdits, TheRunControlsTakeOneRowTwoRowsOrAColumn)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    destinationFound();
    OffloadRunCard *card = runCard(view.get());
    const auto at = [&](QWidget *w) { return QRect(w->mapTo(card, QPoint(0, 0)), w->size()); };
    // Overlap of the vertical spans, so a button and a taller one beside it still count as one
    // row. The rectangles are in the card's coordinates, because the two may have different
    // parents.
    const auto sameRow = [&](QWidget *x, QWidget *y) {
        return at(x).top() < at(y).bottom() && at(y).top() < at(x).bottom();
    };
    QToolButton *queue = card->queueButton(), *select = card->selectButton(),
                *refresh = card->refreshButton();
    EXPECT_EQ(queue->palette().color(QPalette::Active, QPalette::Button), vtProminentFill(view->accent()))
        << "the main button is filled with the device's colour";
    settle();
    EXPECT_TRUE(sameRow(queue, refresh));
    // Beyond the middle of the view is enough to tell the far end from a place right behind the
    // run controls, without fixing an exact position.
    EXPECT_GT(at(refresh).left(), view->width() / 2) << "the housekeeping controls at the far end";

    EnvScope::publish(view.get(), EnvKey::vtPhoneLayout, true);
    settle();
    EXPECT_TRUE(sameRow(queue, select));
    EXPECT_GT(at(refresh).top(), at(queue).bottom()) << "the housekeeping controls on the second row";
    EXPECT_TRUE(sameRow(refresh, card->moreButton()));
    EXPECT_GT(at(refresh).left(), view->width() / 2);
    EnvScope::withdraw(view.get(), EnvKey::vtPhoneLayout);

    // Four times the text size makes the controls too large for the wide arrangement, although the
    // compact flag is off.
    TypeScale::shared().setFactor(4);
    settle();
    // The housekeeping group starts with the Log button when earlier failures are logged.
    const QRect queueAt = at(queue), refreshAt = at(refresh), selectAt = at(select),
                houseAt = at(refresh->parentWidget());
    // The rectangles were copied while the factor was 4, since the layout goes back when it is
    // reset. The factor is shared by the whole process, so it is put back before the checks.
    TypeScale::shared().setFactor(1);
    EXPECT_TRUE(queueAt.top() < selectAt.bottom() && selectAt.top() < queueAt.bottom())
        << "the run controls stay side by side";
    EXPECT_GT(refreshAt.top(), queueAt.bottom());
    EXPECT_EQ(houseAt.left(), queueAt.left()) << "one column at the leading edge";
    settle();
    EXPECT_TRUE(sameRow(queue, refresh));

    // Pause takes the place of the queue button during a run and has to take over its fill too, so
    // the main action is marked in both states.
    publish({{"xfer.state", "running"}});
    EXPECT_EQ(card->pauseButton()->palette().color(QPalette::Button), vtProminentFill(view->accent()));
}

// The engine's state decides which buttons stand on the card, while the clips decide whether the
// menu items can act. The test changes the two separately to show that neither stands in for the
// other.
TEST_F(OffloadEdits, TheRunBarFollowsTheRunStateAndWhatHasLanded)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    OffloadRunCard *card = runCard(view.get());
    const auto item = [](QToolButton *button, const QString &text) -> QAction * {
        Q_EMIT button->menu()->aboutToShow();
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    };
    // Nothing on the server yet: copying again is offered but cannot act, and says why.
    publish({{"xfer.deck." + id + ".clips", QStringLiteral("a.mov\t10\tlisted\t0\t\t/a.mov\t\t")}});
    ASSERT_NE(item(card->queueButton(), "Copy Everything Again…"), nullptr);
    EXPECT_FALSE(item(card->queueButton(), "Copy Everything Again…")->isEnabled());
    EXPECT_NE(item(card->queueButton(),
                   "Nothing has landed on the server yet — Transfer All already sends every clip"),
              nullptr);
    EXPECT_FALSE(item(card->moreButton(), "Verify on Server")->isEnabled());
    EXPECT_NE(item(card->moreButton(), "Nothing is waiting to be verified"), nullptr);

    // Paused with a copy waiting to be verified: Resume and Stop only; Verify stays in the menu.
    publish({{"xfer.state", "paused"},
             {"xfer.deck." + id + ".clips", QStringLiteral("a.mov\t10\tdone\t10\t\t/a.mov\t\t")}});
    EXPECT_TRUE(card->resumeButton()->isVisible());
    EXPECT_TRUE(card->stopButton()->isVisible());
    // Once the run is paused these four must go. Resume and Stop were just seen to be visible, so
    // a hidden card cannot be the reason why the others are not.
    for (QWidget *hidden : QList<QWidget *>{card->pauseButton(), card->queueButton(), card->selectButton(),
                                            card->verifyButton()})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(item(card->moreButton(), "Verify on Server")->isEnabled());
    EXPECT_TRUE(item(card->moreButton(), "Check What Landed")->isEnabled());
    // The clip has not changed since the pause, only the state has. The Verify button comes out
    // now that the engine is idle, as the menu item already allowed.
    publish({{"xfer.state", "idle"}});
    EXPECT_TRUE(card->verifyButton()->isVisible());
    EXPECT_TRUE(item(card->queueButton(), "Copy Everything Again…")->isEnabled());

    // The engine as a whole is idle, and a single deck being listed is enough to turn Refresh off.
    publish({{"xfer.deck." + id + ".status", "listing…"}});
    EXPECT_FALSE(card->refreshButton()->isEnabled()) << "no refresh while a deck is being listed";
}

// The times lie close to midnight on purpose. A clip from 23:59 yesterday can be a few hours old
// and still must not count as today's, so the difference has to be taken between dates and not in
// hours.
TEST_F(OffloadEdits, DateItemsReplaceTheSelectionByCalendarDay)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    const QDate today = Clock::now().toLocalTime().date();
    const auto stamp = [&](int daysBack, QTime at) {
        return QDateTime(today.addDays(-daysBack), at).toUTC().toString(QStringLiteral("yyyyMMddHHmmss"));
    };
    const auto line = [](const QString &name, const QString &state, const QString &modified) -> QString {
        return name + "\t10\t" + state + "\t0\t" + modified + "\t/" + name + "\t\t";
    };
    // landed.mov and moving.mov are from today but are done or already on their way, so no choice
    // takes them. odd.mov writes its time in another form and has no day that can be read, and
    // ahead.mov is dated tomorrow; both come only with everything. week.mov, six days back at
    // 00:01, is just inside the last seven days.
    const QStringList lines{line("today.mov", "listed", stamp(0, QTime(8, 0))),
                            line("late.mov", "listed", stamp(1, QTime(23, 59))),
                            line("older.mov", "listed", stamp(2, QTime(23, 59))),
                            line("week.mov", "failed", stamp(6, QTime(0, 1))),
                            line("landed.mov", "done", stamp(0, QTime(7, 0))),
                            line("moving.mov", "active", stamp(0, QTime(7, 0))),
                            line("odd.mov", "listed", "2024-01-01T10:00:00"),
                            line("ahead.mov", "listed", stamp(-1, QTime(8, 0)))};
    publish({{"xfer.deck." + id + ".clips", lines.join(u'\n')}});
    // Starts from a selection of older.mov each time, so that a choice which added to the old pick
    // instead of replacing it would show. A key is the deck's id, a tab and the path: section
    // takes what follows the tab and mid(1) drops the slash, which makes "/older.mov" into
    // "older.mov". The names are sorted because a set has no order.
    const auto picked = [&](HyperDeckTransportView::DateRange range) {
        view->setSelection({id + "\t/older.mov"});
        view->selectByDate(range);
        QStringList names;
        for (const QString &key : view->selection())
            names << key.section(u'\t', 1).mid(1);
        names.sort();
        return names;
    };
    using R = HyperDeckTransportView::DateRange;
    EXPECT_EQ(picked(R::today), (QStringList{"today.mov"})) << "the earlier pick is replaced";
    EXPECT_EQ(picked(R::yesterdayAndToday), (QStringList{"late.mov", "today.mov"}));
    EXPECT_EQ(picked(R::lastSevenDays), (QStringList{"late.mov", "older.mov", "today.mov", "week.mov"}));
    EXPECT_EQ(picked(R::everything),
              (QStringList{"ahead.mov", "late.mov", "odd.mov", "older.mov", "today.mov", "week.mov"}));
    EXPECT_TRUE(picked(R::nothing).isEmpty());
}

TEST_F(OffloadEdits, BusyRunsAndErasesRefuseEditsOfTheRecord)
{
    deck(QStringLiteral("Deck B"), QStringLiteral("10.0.0.2"));
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    QToolButton *addMenu = nullptr;
    for (QToolButton *button : view->findChildren<QToolButton *>()) {
        if (button->accessibleName() == u"Add decks")
            addMenu = button;
    }
    ASSERT_NE(addMenu, nullptr);
    EXPECT_TRUE(addMenu->isEnabled());
    EXPECT_EQ(addMenu->toolTip(), "Add HyperDecks for this offload to read");
    // One busy state as a key and its value. The key is kept so that the same one can be cleared
    // at the end of the turn.
    struct Case {
        QString key;
        QString value;
    };
    // Each turn publishes a busy state, tries both edits, looks at the saved record and then
    // clears the state again, with "idle" for the run or an empty value for the erase. Without the
    // last step the next state would be tested on top of this one. A paused run counts as a
    // transfer in progress, so it gives the same tooltip as a running one.
    for (const Case &busy :
         {Case{"xfer.state", "running"}, Case{"xfer.state", "paused"},
          Case{"xfer.deck." + id + ".format", "working: Checking this deck is not recording…"}}) {
        publish({{busy.key, busy.value}});
        EXPECT_FALSE(addMenu->isEnabled()) << busy.value.toStdString();
        EXPECT_EQ(addMenu->toolTip(),
                  busy.key == u"xfer.state"
                      ? QStringLiteral("Not while a transfer is running")
                      : QStringLiteral("A deck is being erased — wait for it to finish."));
        if (busy.value == u"running") {
            OffloadRunCard *card = runCard(view.get());
            for (QWidget *usable :
                 QList<QWidget *>{card->pauseButton(), card->stopButton(), card->refreshButton()})
                EXPECT_TRUE(usable->isVisible() && usable->isEnabled()) << "the run itself stays in hand";
        }
        // Deck B is saved and not yet a source, so there is something to add and the count of 1
        // below is due to the refusal. The destination is tried in the same way and has to stay
        // empty.
        view->add(view->addableDecks());
        view->setDestination(QStringLiteral("/tmp"));
        settle();
        EXPECT_EQ(saved().transferSources.size(), 1) << busy.value.toStdString();
        EXPECT_TRUE(saved().transferServerURL.isEmpty());
        publish({{busy.key, busy.key == u"xfer.state" ? QStringLiteral("idle") : QString()}});
    }
    // The same call goes through once nothing is busy. This shows that the earlier ones were
    // refused because of the state and not because of the path.
    view->setDestination(QStringLiteral("/tmp"));
    settle();
    EXPECT_EQ(saved().transferServerURL, "/tmp");
}

// Verified marks belong to the files at the present destination, so a new destination would lose
// them. With at least one such clip the change has to wait for an answer; without one,
// setDestination takes effect at once.
TEST_F(OffloadEdits, VerifiedMarksAskBeforeTheDestinationChanges)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    publish({{"xfer.deck." + id + ".clips", QStringLiteral("a.mov\t10\tverified\t10\t\t/a.mov\t\tsampled")}});
    view->setDestination(QStringLiteral("/tmp"));
    auto *box = qobject_cast<QMessageBox *>(view->presenter()->dialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Change where clips go and lose the verified marks?");
    EXPECT_TRUE(box->informativeText().startsWith("1 clip is verified on the server."));
    // Nothing may be saved while the question is open. The address appears only after "Change
    // Anyway".
    EXPECT_TRUE(saved().transferServerURL.isEmpty());
    buttonNamed(box, "Change Anyway")->click();
    settle();
    EXPECT_EQ(saved().transferServerURL, "/tmp");
}

TEST_F(OffloadEdits, NoDecksCardAddsConnectedDecksOrOneByOne)
{
    // HyperDecks here connect when asked, as a reachable deck does.
    DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck,
                                  [](const RouterConnection &) { return std::make_unique<ToldOffload>(); });
    const RouterConnection online = deck(QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"));
    deck(QStringLiteral("R&D"), QStringLiteral("10.0.0.2"));
    deck(QStringLiteral("Deck C"), QStringLiteral("10.0.0.3"));
    // Only this deck gets a session, so one of the three is connected. The button then counts 1,
    // while the menu lists all three.
    store->controller(online)->connect();
    startIdle({});
    auto *all = view->findChild<QPushButton *>(QStringLiteral("addConnected"));
    auto *addOne = view->findChild<QToolButton *>(QStringLiteral("addOne"));
    ASSERT_TRUE(all && addOne);
    EXPECT_TRUE(all->isVisible());
    EXPECT_EQ(all->text(), "Add 1 Connected Deck");
    Q_EMIT addOne->menu()->aboutToShow();
    QStringList items;
    // iconText gives the text without the marks for keyboard shortcuts. A name with an ampersand,
    // as in "R&D", would otherwise be compared in its escaped form. Separators have no text, so a
    // dash stands for them and their place is checked too.
    for (QAction *action : addOne->menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("—") : action->iconText());
    EXPECT_EQ(items,
              (QStringList{"Deck A · 10.0.0.1", "R&D · 10.0.0.2", "Deck C · 10.0.0.3", "—",
                           "Add All 3, Connected or Not"}));
    EXPECT_EQ(all->palette().color(QPalette::Button),
              vtProminentFill(SystemColors::current(SystemColor::accent)))
        << "adding the connected decks is the prominent action";
    // Two parents up from the button is the card, beyond the container that holds the row of
    // buttons. Its first label is the sentence at the top.
    auto *text = all->parentWidget()->parentWidget()->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "No decks chosen yet.");
    EXPECT_EQ(text->palette().color(QPalette::WindowText),
              SystemColors::current(SystemColor::secondaryLabel));
    EXPECT_LT(text->y(), all->parentWidget()->y()) << "the text heads the card's column";
    // bottom() is the last line of the label, so one more gives the first line below it, and 10 is
    // the space between the text and the buttons.
    EXPECT_EQ(all->parentWidget()->y(), text->geometry().bottom() + 1 + 10)
        << "the buttons stand under the text, any room to spare below them";

    publish({{"xfer.state", "paused"}});
    EXPECT_FALSE(addOne->isEnabled());
    EXPECT_FALSE(all->isEnabled());
    publish({{"xfer.state", "idle"}});
    EXPECT_TRUE(addOne->isEnabled());
    // The last item adds the decks whether they are connected or not. With no source before, the
    // three saved decks make three.
    addOne->menu()->actions().last()->trigger();
    settle();
    EXPECT_EQ(saved().transferSources.size(), 3);
}

TEST_F(OffloadEdits, TheNoticeOffersWhatItsProblemNeeds)
{
    startIdle({});
    // Lists the banner's buttons by their text, or by their accessible name when they show only a
    // symbol, as the one for "Dismiss" may. The banner is looked up each time, and an empty list
    // also covers the case that there is none.
    const auto buttons = [&] {
        QStringList texts;
        auto *notice = view->findChild<VTNotice *>(QStringLiteral("offloadBanner"));
        if (!notice)
            return texts;
        for (QAbstractButton *button : notice->findChildren<QAbstractButton *>())
            texts << (button->text().isEmpty() ? button->accessibleName() : button->text());
        return texts;
    };
    publish({{"xfer.server url", "smb://nas.local/Media"},
             {"xfer.destination status", "The share refused the sign-in."}});
    EXPECT_EQ(buttons(), (QStringList{"Connect"}));
    // The status is the same refusal as before. Only the flag that the share can be mounted is
    // new, and it is enough to change the offered step from "Connect" to "Mount".
    publish({{"xfer.server mountable", "true"}});
    EXPECT_EQ(buttons(), (QStringList{"Mount"})) << "the same problem, now with a share to mount";

    publish({{"xfer.destination status", "reachable"}, {"xfer.files failed", "2"}});
    QStringList failed = buttons();
    ASSERT_EQ(failed.size(), 3);
    // The log is shared by the whole process, so failures from earlier tests may be counted in it.
    // The expected text is therefore made from the present count and not from a fixed number.
    const qint64 logged = ActivityLog::shared().failureCount();
    EXPECT_EQ(failed.at(0), logged > 0 ? QStringLiteral("Log (%1)").arg(logged) : QStringLiteral("Log"));
    EXPECT_EQ(failed.mid(1), (QStringList{"Try again", "Dismiss"}));
    auto *notice = view->findChild<VTNotice *>(QStringLiteral("offloadBanner"));
    // Becomes null if the banner makes its buttons again. A button replaced while the user presses
    // it would lose the click, so reports must leave it in place.
    const QPointer<QAbstractButton> first = notice->findChild<QAbstractButton *>();
    publish({{"xfer.files done", "1"}});
    EXPECT_FALSE(first.isNull())
        << "a report that changes nothing the notice shows leaves its buttons in place";
    // A failure on another device moves the log's count; the notice and its buttons stay.
    ActivityLog::shared().note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Other deck"),
                               QStringLiteral("10.0.0.9"), QStringLiteral("B001.mov"), std::nullopt,
                               QStringLiteral("The clip did not land."), {});
    settle();
    ASSERT_FALSE(first.isNull()) << "a failure elsewhere made the notice's buttons again";
    // The same button must now show the higher count: the text follows the log although the widget
    // stayed.
    EXPECT_EQ(first->text(), QStringLiteral("Log (%1)").arg(ActivityLog::shared().failureCount()));
    for (QAbstractButton *button : notice->findChildren<QAbstractButton *>()) {
        if (button->accessibleName() == u"Dismiss")
            button->click();
    }
    settle();
    EXPECT_TRUE(view->dismissedFailureBanner());
    EXPECT_TRUE(buttons().isEmpty());
}

TEST_F(OffloadEdits, RackMoveNoticeMovesEntriesToTheirUnits)
{
    RouterConnection a = deck(QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"));
    RouterConnection b = deck(QStringLiteral("Deck B"), QStringLiteral("10.0.0.2"));
    a.hardwareID = QStringLiteral("hyperdeck-uid:U1");
    b.hardwareID = QStringLiteral("hyperdeck-uid:U2");
    // a and b are copies, so the hardware ids set on them count only after the store has been
    // updated. With both ids saved, the store can tell when another unit answers at an address.
    store->update(a);
    store->update(b);
    startIdle(
        {TransferSource{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}}});
    QWidget *notice = view->findChild<QWidget *>(QStringLiteral("rackMoveNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    // The two units answer at each other's address.
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:U2"), std::nullopt, a.id);
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:U1"), QStringLiteral("Deck One"), b.id);
    // The offload lists Deck A alone, but its unit now answers at Deck B's address. Moving A there
    // would leave two records at one address, so B has to move too, to the address that A gives
    // up. That makes two moves.
    ASSERT_EQ(view->rackMoves().size(), 2) << "deck B's move closes deck A's cycle";
    settle();
    view->refresh();
    ASSERT_TRUE(notice->isVisible());
    auto *title = notice->findChild<VTNotice *>()->titleLabel();
    EXPECT_EQ(title->text(), "2 entries point at addresses where other units answer");
    auto *follow = notice->findChild<QPushButton *>(QStringLiteral("followUnits"));
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->text(), "Follow the Units");
    EXPECT_EQ(follow->accessibleName(), "Follow the units: move 2 entries to their units' addresses");
    screenshot(QStringLiteral("rack-move"));
    follow->click();
    settle();
    // The local copies still hold the old addresses, so the record is found by its id in the
    // store. Deck A has to end up at the address that Deck B had.
    for (const RouterConnection &record : store->connections()) {
        if (record.id == a.id) {
            EXPECT_EQ(record.host, "10.0.0.2");
        }
    }
}

TEST_F(OffloadPanel, AStackedDeckRowKeepsItsChipAndFollowsTheLayout)
{
    startDemo();
    OffloadDeckRow *row = deckRows(view.get()).first();
    // Height and bar are both needed: a row on one line can have the 80 pixel bar too, as it does
    // at the starting width, but it stays under 40 pixels high. The lambda settles first, so it
    // can be called right after a change.
    const auto stacked = [&] {
        settle();
        return row->minimumSizeHint().height() > 40 && row->bar()->width() == 80;
    };
    // One line: at this width without the chip and with the narrow bar; a wider card brings both.
    ASSERT_LT(row->minimumSizeHint().height(), 40);
    // isVisibleTo asks whether the chip would show if the row does, so the answer does not depend
    // on the state of the widgets above.
    EXPECT_FALSE(row->chip()->isVisibleTo(row));
    EXPECT_EQ(row->bar()->width(), 80);
    // Three widths give three forms. At 1100 the row is one line with no chip and a bar of 80, at
    // 2400 it is one line with the chip and a bar of 120, and at 640 it is stacked with the chip
    // and a bar of 80. The chip thus disappears only in the middle one.
    view->resize(2400, 900);
    settle();
    EXPECT_TRUE(row->chip()->isVisibleTo(row));
    EXPECT_EQ(row->bar()->width(), 120);

    // A narrow card stacks the row: the chip stays on the first line and the bar is the narrow one.
    view->resize(640, 900);
    settle();
    ASSERT_TRUE(stacked());
    EXPECT_TRUE(row->chip()->isVisibleTo(row)) << "the verdict and bar moved below; the chip has room";

    // A wide card in the compact layout or at an accessibility text size stacks it all the same.
    view->resize(2400, 900);
    settle();
    EXPECT_FALSE(stacked());
    EnvScope::publish(view.get(), EnvKey::vtPhoneLayout, true);
    EXPECT_TRUE(stacked());
    EXPECT_TRUE(row->chip()->isVisibleTo(row));
    EnvScope::withdraw(view.get(), EnvKey::vtPhoneLayout);
    EXPECT_FALSE(stacked());
    TypeScale::shared().setFactor(4);
    // The answer is kept so that the shared text factor can be put back before it is checked.
    const bool large = stacked();
    TypeScale::shared().setFactor(1);
    EXPECT_TRUE(large);
    EXPECT_FALSE(stacked());
}

// The same toggle is used with and without motion. With it, the region is visible at once but held
// below its full height; without it, the region has its end state right after the call, in both
// directions.
TEST_F(OffloadPanel, DeckRowOpensWithMotionUnlessMotionIsReduced)
{
    startDemo();
    OffloadDeckRow *row = deckRows(view.get()).at(1);
    view->toggleOpen(row->deckID());
    EXPECT_TRUE(row->openRegion()->isVisible());
    EXPECT_EQ(row->opening()->state(), QAbstractAnimation::Running);
    // The region grows by its maximum height, which is why it lies below the size hint while the
    // animation runs.
    EXPECT_LT(row->openRegion()->maximumHeight(), row->openRegion()->sizeHint().height());
    QSignalSpy finished(row->opening(), &QAbstractAnimation::finished);
    ASSERT_TRUE(finished.wait(2000));
    // QWIDGETSIZE_MAX is Qt's value for no limit. If the last height of the animation stayed as
    // the maximum, clips that arrive later would be cut off.
    EXPECT_EQ(row->openRegion()->maximumHeight(), QWIDGETSIZE_MAX);

    AccessibilitySettings::shared().setReduceMotion(true);
    view->toggleOpen(row->deckID());
    EXPECT_NE(row->opening()->state(), QAbstractAnimation::Running);
    EXPECT_FALSE(row->openRegion()->isVisible());
    view->toggleOpen(row->deckID());
    EXPECT_TRUE(row->openRegion()->isVisible());
    EXPECT_EQ(row->openRegion()->maximumHeight(), QWIDGETSIZE_MAX);
    AccessibilitySettings::shared().setReduceMotion(false);
}

TEST_F(OffloadEdits, ADeckRowDrawsItsIdentityChipCaretAndEraseLine)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    OffloadDeckRow *row = deckRows(view.get()).first();
    // The host offers to copy itself.
    const auto *copy = row->host()->findChild<CopyableAddress *>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->address(), "10.0.0.1");
    EXPECT_EQ(row->host()->contextMenuPolicy(), Qt::CustomContextMenu);
    // A click on the host, selecting nothing, is a tap on the row like any other.
    QTest::mouseClick(row->host(), Qt::LeftButton, {}, QPoint(4, row->host()->height() / 2));
    EXPECT_EQ(view->openDeck(), id);
    // The click has opened the deck, so it is closed again before the checks on the row's own
    // height further down.
    view->toggleOpen(id);

    // Without clips the caret is disabled and faint; with clips it is in the secondary colour.
    const auto caretInk = [&](QIcon::Mode mode) {
        const QImage image = row->caret()->icon().pixmap(QSize(14, 14), 1.0, mode).toImage();
        QColor strongest(0, 0, 0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = image.pixelColor(x, y);
            }
        }
        return strongest;
    };
    // No listing has come yet, so there is nothing to open. The faint look is the tertiary colour
    // at 0.45 of its own opacity: an opacity of 0.3, for example, would give 0.135. The tolerance
    // of 0.03 leaves room for rounding in the image, and rgb() compares the colour without its
    // opacity.
    EXPECT_FALSE(row->caret()->isEnabled());
    const QColor tertiary = SystemColors::current(SystemColor::tertiaryLabel);
    EXPECT_NEAR(caretInk(QIcon::Disabled).alphaF(), tertiary.alphaF() * 0.45, 0.03);
    EXPECT_EQ(caretInk(QIcon::Disabled).rgb(), tertiary.rgb());
    HyperDeckTransferConfig::ClipRow clip{QStringLiteral("a.mov"),  10, QStringLiteral("listed"), 0, {}, {},
                                          QStringLiteral("/a.mov"), {}};
    publish({{"xfer.deck." + id + ".clips", HyperDeckTransferConfig::encodeRows({clip})},
             {"xfer.deck." + id + ".status", "1 clips"}});
    EXPECT_TRUE(row->caret()->isEnabled());
    const QColor secondary = SystemColors::current(SystemColor::secondaryLabel);
    EXPECT_EQ(caretInk(QIcon::Normal).rgb(), secondary.rgb());

    // The chip carries its symbol beside its word, both in its ink.
    // The one row stands at the top of the card, at its own height.
    EXPECT_EQ(row->height(), row->sizeHint().height());
    EXPECT_LT(row->mapTo(view.get(), QPoint(0, 0)).y() -
                  row->parentWidget()->mapTo(view.get(), QPoint(0, 0)).y(),
              row->height());
    EXPECT_EQ(row->chip()->word(), "Answered");
    EXPECT_EQ(row->chip()->symbol(), "checkmark.circle.fill");
    EXPECT_EQ(row->chip()->ink(), SystemColors::current(SystemColor::green));

    // While the deck is erased a spinner stands before the erase line.
    EXPECT_TRUE(row->eraseSpinner()->isHidden());
    // The part before the colon tells that the erase is still going on; the row shows only what
    // follows it, next to the spinner.
    publish({{"xfer.deck." + id + ".format", "working: Formatting slot 1"}});
    EXPECT_FALSE(row->eraseSpinner()->isHidden());
    EXPECT_EQ(row->verdict()->fullText(), "Formatting slot 1");

    // Stacked, the progress line starts at the row's leading edge, under the select-all box.
    EnvScope::publish(view.get(), EnvKey::vtPhoneLayout, true);
    settle();
    EXPECT_EQ(row->eraseSpinner()->mapTo(row, QPoint(0, 0)).x(),
              row->selectAll()->mapTo(row, QPoint(0, 0)).x());
    screenshot(QStringLiteral("deck-row-stacked"));
    EXPECT_LT(row->host()->width(), 108) << "stacked, the host takes its own width";
    // right() is the last column inside the host, so one is added to get its edge and 8 for the
    // gap before the chip.
    EXPECT_EQ(row->chip()->x(), row->host()->geometry().right() + 1 + 8) << "the chip follows the host";
    EnvScope::withdraw(view.get(), EnvKey::vtPhoneLayout);
    publish({{"xfer.deck." + id + ".format", ""}});
    EXPECT_TRUE(row->eraseSpinner()->isHidden());

    // A name too long for its column gives up some of its size before it is cut.
    const int full = Font::vtSupport().pixelSize();
    EXPECT_EQ(row->name()->font().pixelSize(), full);
    const QString longName = QStringLiteral("Stage B Recorder Left Side 2");
    // The report gives the same deck id a longer name, so it is the existing row that has to fit
    // the new text.
    publish(
        {{"xfer.decks", HyperDeckTransferConfig::encodeDecks({{id, longName, QStringLiteral("10.0.0.1")}})}});
    const VTElidedLabel *name = row->name();
    ASSERT_EQ(name->fullText(), longName);
    // Pixel sizes are whole numbers, so the smallest size allowed, 0.85 of the full one, is
    // rounded: from 13 it would be 11.05, which gives 11. The full text is still held by the
    // label.
    EXPECT_EQ(name->font().pixelSize(), int(std::lround(full * 0.85)));
}

TEST_F(OffloadEdits, TheLandingNoteShowsEachLineInItsOwnLook)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    const QString key = "xfer.deck." + id;
    HyperDeckTransferConfig::ClipRow clip{QStringLiteral("a.mov"),  10, QStringLiteral("done"), 10, {}, {},
                                          QStringLiteral("/a.mov"), {}};
    QStringList exceptions;
    // Six exceptions are more than the note lists, so the line that counts the rest has to appear.
    // Each is one line of fields: its kind, the path, the name and the reason.
    for (int i = 1; i <= 6; ++i)
        exceptions << QStringLiteral("missing\t/c%1.mov\tc%1.mov\tnot on the server").arg(i);
    // The second exception says far more than two lines hold.
    exceptions[1] =
        QStringLiteral("short\t/c2.mov\tc2.mov\t") + QStringLiteral("shorter than on the deck ").repeated(20);
    // A fixed day years back, so the summary has to name a date and not just a time. It is written
    // as seconds in UTC in the report below.
    const QDateTime checked(QDate(2020, 3, 4), QTime(12, 0), QTimeZone::utc());
    // The first number in the landing value is the clips that were found, and the four numbers
    // together are the clips that were looked for: 10 + 1 + 1 + 0 = 12, shown as "10 of 12". The
    // time of the check comes last.
    publish({{key + ".clips", HyperDeckTransferConfig::encodeRows({clip})},
             {key + ".folder", "/Volumes/Media/Deck A"},
             {key + ".landing", QStringLiteral("10\t1\t1\t0\t%1").arg(checked.toSecsSinceEpoch())},
             {key + ".landingDetail", exceptions.join(u'\n')}});
    view->toggleOpen(id);
    settle();
    OffloadDeckRow *row = deckRows(view.get()).first();
    const auto *copy = row->landingFolder()->findChild<CopyableAddress *>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->address(), "/Volumes/Media/Deck A");

    const QColor fault = VTColor::ink(SystemColor::red, ThemeManager::shared().scheme());
    // Reads the colour through the label's own foreground role, so it holds whichever role the
    // label uses for its text.
    const auto ink = [](const QLabel *line) { return line->palette().color(line->foregroundRole()); };
    QList<QLabel *> lines = row->landingLines();
    // One summary, four exceptions, one line for the rest and one closing remark make seven. Six
    // exceptions less the four shown are the "2 more".
    ASSERT_EQ(lines.size(), 7);
    // A check of an earlier day names the day with its month as a word.
    EXPECT_TRUE(lines.at(0)->text().startsWith("10 of 12 on the server by name and size · checked "));
    EXPECT_TRUE(lines.at(0)->text().contains("Mar")) << lines.at(0)->text().toStdString();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ink(lines.at(i)), fault) << i;
        EXPECT_EQ(lines.at(i)->font().weight(), QFont::DemiBold) << i;
    }
    EXPECT_EQ(lines.at(1)->text(), "c1.mov — not on the server");
    EXPECT_EQ(lines.at(5)->text(), "and 2 more — in the Log");
    EXPECT_EQ(ink(lines.at(5)), SystemColors::current(SystemColor::secondaryLabel));
    EXPECT_EQ(lines.at(6)->text(), "A name and a length — nothing was read back.");
    EXPECT_EQ(ink(lines.at(6)), SystemColors::current(SystemColor::tertiaryLabel));
    // Heights are final only when the region has finished opening, so the wait comes before the
    // lines are measured.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->opening()->state() != QAbstractAnimation::Running; }));
    EXPECT_TRUE(row->landingNote()->isVisible());
    EXPECT_LE(lines.at(2)->height(), 2 * lines.at(2)->fontMetrics().lineSpacing()) << "held to two lines";
    EXPECT_GT(lines.at(2)->height(), lines.at(1)->height());
    screenshot(QStringLiteral("landing-note"));

    // No problems: the summary is quiet; a skip sentence replaces the whole note.
    publish({{key + ".landing", QStringLiteral("12\t0\t0\t0\t%1").arg(checked.toSecsSinceEpoch())},
             {key + ".landingDetail", ""}});
    // The lines are fetched again after each report, because the note may have made other labels.
    // With 12 of 12 found there are no exceptions, so the summary and the closing remark remain,
    // and the summary loses its bold red look.
    lines = row->landingLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(ink(lines.at(0)), SystemColors::current(SystemColor::secondaryLabel));
    EXPECT_NE(lines.at(0)->font().weight(), QFont::DemiBold);
    // The counts of the last report are still set, as this one does not name them. The sentence
    // must win over them and stand alone, or the note would show an old result beside the news
    // that nothing was checked.
    publish({{key + ".landingSkip", "not checked — the server could not be read"}});
    lines = row->landingLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0)->text(), "not checked — the server could not be read");
}

TEST_F(OffloadEdits, AClipsDetailLinesWrapInsteadOfBeingCut)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    startIdle({a});
    const QString id = a.id.toString(QUuid::WithoutBraces).toUpper();
    const QString reason =
        QStringLiteral("this deck's folder name cannot be used on the server, so this clip has "
                       "nowhere safe to land yet");
    HyperDeckTransferConfig::ClipRow failed{QStringLiteral("a.mov"),  10, "failed " + reason, 0, {}, {},
                                            QStringLiteral("/a.mov"), {}};
    publish({{"xfer.deck." + id + ".clips", HyperDeckTransferConfig::encodeRows({failed})}});
    view->toggleOpen(id);
    OffloadDeckRow *row = deckRows(view.get()).first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->opening()->state() != QAbstractAnimation::Running; }));
    QListView *list = row->urgentList();
    const QModelIndex index = row->urgentModel()->index(0);
    settle();
    // Taken at the starting width as the measure for the others. visualRect gives the row as the
    // list lays it out, which is where the wrapped lines show.
    const int wide = list->visualRect(index).height();
    view->resize(460, 900);
    settle();
    const int narrow = list->visualRect(index).height();
    EXPECT_GT(narrow, wide) << "the reason takes further lines rather than being cut";
    // The list has to be at least as high as its one row, so the added lines are visible without
    // scrolling inside the list.
    EXPECT_GE(list->height(), narrow) << "the list grows with its row";
    view->resize(1100, 900);
    settle();
    // Back at the first width, the first height has to return. A height kept from the narrow
    // layout would leave empty space under the text.
    EXPECT_EQ(list->visualRect(index).height(), wide);
}

TEST_F(OffloadEdits, TheSelectAllBoxPicksEveryClipStillToMoveAndARowTapOpensOneDeck)
{
    const TransferSource a{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("10.0.0.1"), {}};
    const TransferSource b{QUuid::createUuid(), QStringLiteral("Deck B"), QStringLiteral("10.0.0.2"), {}};
    startIdle({a, b});
    const QString idA = a.id.toString(QUuid::WithoutBraces).toUpper();
    const QString idB = b.id.toString(QUuid::WithoutBraces).toUpper();
    const auto clip = [](const QString &name, const QString &state) {
        return HyperDeckTransferConfig::ClipRow{name, 10, state, 0, {}, {}, "/" + name, {}};
    };
    // Three of Deck A's four clips can still be sent: two listed and one failed. The finished one
    // does not count, which gives the 3 in the tooltip and in the selection below.
    publish(
        {{"xfer.deck." + idA + ".clips",
          HyperDeckTransferConfig::encodeRows({clip("a1.mov", "listed"), clip("a2.mov", "listed"),
                                               clip("a3.mov", "failed no room"), clip("a4.mov", "done")})},
         {"xfer.deck." + idB + ".clips", HyperDeckTransferConfig::encodeRows({clip("b1.mov", "listed")})}});
    const QList<OffloadDeckRow *> rows = deckRows(view.get());
    ASSERT_EQ(rows.size(), 2);
    QToolButton *box = rows.at(0)->selectAll();
    EXPECT_EQ(rows.at(1)->selectAll()->toolTip(), "Select the 1 clip still to move on Deck B");

    view->toggleClip(idA, QStringLiteral("/a1.mov"));
    view->toggleClip(idA, QStringLiteral("/a3.mov"));
    // Two of three are picked, so the box shows the mark for a partial selection. Its tooltip
    // already tells what the next click does, which is to take all three.
    EXPECT_TRUE(box->property("symbol").toString().startsWith("minus.square.fill"));
    EXPECT_EQ(box->toolTip(), "Select the 3 clips still to move on Deck A");
    EXPECT_EQ(DesignAccessibility::value(box), "2 selected");
    // A click on the partial box completes the selection instead of clearing it. Only the next
    // click, from the full state, clears it, so reaching the full state never costs the picks made
    // before.
    box->click();
    EXPECT_EQ(view->selectedPaths(*view->snapshot().deck(idA)).size(), 3);
    EXPECT_TRUE(box->property("symbol").toString().startsWith("checkmark.square.fill"));
    EXPECT_EQ(box->toolTip(), "Clear the selection on Deck A");
    EXPECT_EQ(box->accessibleName(), "Deselect every clip on Deck A");
    box->click();
    EXPECT_EQ(view->selectedCount(), 0);
    EXPECT_EQ(DesignAccessibility::value(box), "None selected");

    // Nothing left to pick: the box's column stays, empty.
    publish({{"xfer.deck." + idB + ".clips", HyperDeckTransferConfig::encodeRows({clip("b1.mov", "done")})}});
    // isHidden tells that the box itself was hidden. The carets of the two rows still have the
    // same x, so the space of the box is kept and the columns stay in line.
    EXPECT_TRUE(rows.at(1)->selectAll()->isHidden());
    EXPECT_EQ(rows.at(1)->caret()->x(), rows.at(0)->caret()->x());

    // A tap opens a deck, a tap on another moves the open region there, and a second tap closes it.
    QTest::mouseClick(rows.at(0)->tapTarget(), Qt::LeftButton);
    EXPECT_EQ(view->openDeck(), idA);
    QTest::mouseClick(rows.at(1)->tapTarget(), Qt::LeftButton);
    EXPECT_EQ(view->openDeck(), idB);
    settle();
    // Both rows move at once, one closing and one opening, so visibility is checked only after
    // both animations have ended.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return rows.at(0)->opening()->state() != QAbstractAnimation::Running &&
            rows.at(1)->opening()->state() != QAbstractAnimation::Running;
    }));
    EXPECT_FALSE(rows.at(0)->openRegion()->isVisible());
    EXPECT_TRUE(rows.at(1)->openRegion()->isVisible());
    QTest::mouseClick(rows.at(1)->tapTarget(), Qt::LeftButton);
    EXPECT_EQ(view->openDeck(), std::nullopt);
}

// The real offload before any destination is named: nothing red, no server sentence made of an
// address nobody gave, the headline does not say the server is not connected, and Transfer All
// waits for a destination, as the card's footnote says.
TEST_F(OffloadPanel, BeforeADestinationIsNamedNothingIsRedAndNothingCanBeQueued)
{
    // A record of the real kind with one deck and no server address. The driver is the one that
    // registerAll supplied, so the status checked below comes from the engine itself.
    RouterConnection row;
    row.name = QStringLiteral("Offload");
    row.vendor = RouterVendor::hyperDeckTransport;
    row.transferSources = {
        TransferSource{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}};
    store->add(row);
    controller = store->controller(store->connections().last());
    controller->connect();
    ASSERT_TRUE(until([&] { return controller->deviceConfig().raw.contains(QStringLiteral("xfer.decks")); }));
    makeView();
    // The look at the destination has to be over before its result can be judged. With no address
    // the engine ends at "unchecked", which is neither reachable nor a failure.
    ASSERT_TRUE(until([&] { return setting(QStringLiteral("xfer.destination status")) != u"checking…"; }));
    settle();
    view->refresh();
    EXPECT_EQ(setting(QStringLiteral("xfer.destination status")), QStringLiteral("unchecked"));
    OffloadRunCard *card = runCard(view.get());
    EXPECT_FALSE(card->queueButton()->isEnabled());
    EXPECT_NE(card->headline()->text(), QStringLiteral("Not connected to the server"));
    for (const TextSizeChecks::DrawnText &drawn : TextSizeChecks::drawnTexts(view.get()))
        EXPECT_FALSE(drawn.text.contains(QStringLiteral("ShareName"))) << drawn.text.toStdString();
    screenshot(QStringLiteral("no-destination"));
}

// The headline says what can happen now, from what the rest of the page reads: before any
// destination is named, that none is set, over the card's footnote that says so; with a destination
// and a deck that refused its listing, that nothing can move as that deck was not read, over the
// row that says why. Never "Ready". Read from what the panel draws.
TEST_F(OffloadPanel, TheHeadlineSaysWhatCanHappenNow)
{
    // A real, empty folder in the fixture's temporary one. The destination is in order in the
    // second case, so the deck that was not read is all that the headline can blame.
    const QString destination = folder.filePath(QStringLiteral("landing"));
    ASSERT_TRUE(QDir().mkpath(destination));
    struct Case {
        const char *what;
        QString server;
        QString headline;
        QString body; // what the page says beside it; empty: the deck's own status
    };
    const QList<Case> cases{
        {"no destination", QString(), QStringLiteral("No destination set"),
         QStringLiteral("Nothing can be copied until this points somewhere.")},
        {"a deck that refused", destination, QStringLiteral("Nothing to move — Deck A was not read"),
         QString()},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        // The view of the turn before has to be gone before the controller variable is given
        // another device.
        view.reset();
        RouterConnection row;
        row.name = QStringLiteral("Offload");
        row.vendor = RouterVendor::hyperDeckTransport;
        row.transferServerURL = each.server;
        row.transferSources = {
            TransferSource{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}};
        store->add(row);
        controller = store->controller(store->connections().last());
        controller->connect();
        // The deck's listing has ended, refused, and the destination has been looked at.
        const auto deckStatus = [&] {
            // Each line of the deck list begins with the deck's id, up to a tab. There is a single
            // source here, so the first field of the text is its id. Before the engine has listed
            // its decks the id is empty, and so is the status returned.
            const QString decks = setting(QStringLiteral("xfer.decks"));
            const QString id = decks.section(u'\t', 0, 0);
            return id.isEmpty() ? QString() : setting(QStringLiteral("xfer.deck.%1.status").arg(id));
        };
        // Two things run side by side, the deck's listing and the look at the destination, and the
        // headline depends on both. The wait leaves out the words that mean "still at work", so it
        // ends on a final answer whatever its wording.
        ASSERT_TRUE(until([&] {
            const QString status = deckStatus();
            return !status.isEmpty() && status != u"listing…" && status != u"…" &&
                setting(QStringLiteral("xfer.destination status")) != u"checking…";
        })) << deckStatus().toStdString();
        makeView();
        view->refresh();
        settle();
        QStringList drawn;
        for (const TextSizeChecks::DrawnText &text : TextSizeChecks::drawnTexts(view.get()))
            drawn << text.text;
        EXPECT_EQ(runCard(view.get())->headline()->text(), each.headline);
        EXPECT_TRUE(drawn.contains(each.headline)) << drawn.join(u'|').toStdString();
        EXPECT_FALSE(drawn.contains(QStringLiteral("Ready"))) << drawn.join(u'|').toStdString();
        // The refusal's wording comes from the engine, so in the second case the expected text is
        // read from the deck's status and must then be found on the page. In the first case it is
        // the card's fixed footnote.
        const QString body = each.body.isEmpty() ? deckStatus() : each.body;
        EXPECT_TRUE(std::ranges::any_of(drawn, [&](const QString &text) { return text.contains(body); }))
            << body.toStdString() << " is not drawn: " << drawn.join(u'|').toStdString();
        screenshot(QStringLiteral("headline-") + QString::fromLatin1(each.what).replace(u' ', u'-'));
        // The view goes before the record, because removing the record can end the controller that
        // the view is built on. The next turn sets the controller variable again.
        view.reset();
        store->remove(controller->connection());
        settle();
    }
}

// A server given and refused: the page says the server is not connected (the headline, the
// destination line and the banner), while the header's pill speaks of the offload itself, whose
// engine runs and keeps trying, and so reads "Online". Read from what the panel host draws, in
// both themes, at the smallest window.
TEST_F(OffloadPanel, ARefusedServerIsThePagesSentenceAndTheHeaderKeepsTheOffloadOnline)
{
    // A port that nobody listens on makes the server refuse at once, so the test need not wait for
    // a silent address to time out. Zero would mean that no such port was found.
    const quint16 closed = TestSupport::closedPort();
    ASSERT_NE(closed, 0);
    RouterConnection row;
    row.name = QStringLiteral("Offload");
    row.vendor = RouterVendor::hyperDeckTransport;
    row.transferServerURL = QStringLiteral("ftp://127.0.0.1:%1/dest").arg(closed);
    row.transferSources = {
        TransferSource{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}};
    store->add(row);
    controller = store->controller(store->connections().last());
    controller->connect();
    // The deck's listing ends too: while it runs, the headline says so before the server.
    const auto deckStatus = [&] {
        // There is one source, so the first field of the deck list is its id; the status stays
        // empty until the engine has listed it.
        const QString id = setting(QStringLiteral("xfer.decks")).section(u'\t', 0, 0);
        return id.isEmpty() ? QString() : setting(QStringLiteral("xfer.deck.%1.status").arg(id));
    };
    ASSERT_TRUE(until([&] {
        const QString status = setting(QStringLiteral("xfer.destination status"));
        const QString deck = deckStatus();
        return !status.isEmpty() && status != u"checking…" && status != u"unchecked" && !deck.isEmpty() &&
            deck != u"listing…" && deck != u"…";
    })) << deckStatus().toStdString();
    // Read after the wait has ended, so it is the engine's final sentence for the refusal. The
    // page has to show exactly this text, without the test fixing its wording.
    const QString reason = setting(QStringLiteral("xfer.destination status"));
    // The host's header and offload panel, as the application installs them.
    ViewServices &views = ViewServices::shared();
    // The installs below change services that the whole process shares, and one of them keeps a
    // pointer to this fixture. The copy is put back by the guard on each way out of the test,
    // including a failed ASSERT.
    const ViewServices saved = views;
    const auto restore = qScopeGuard([&] { views = saved; });
    OffloadViews::install([this]() -> ConnectionStore & { return *store; });
    RouteLogViews::install();
    for (AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        useScheme(scheme);
        SCOPED_TRACE(scheme == AppTheme::dark ? "dark" : "light");
        // Made anew in each theme and destroyed at the end of the turn, so its texts and colours
        // are built under the theme being tested.
        DevicePanelHost host(*controller, store.get());
        host.resize(660, 560);
        host.show();
        settle();
        QStringList pill, page;
        for (const TextSizeChecks::DrawnText &drawn : TextSizeChecks::drawnTexts(&host)) {
            // Sorts each drawn text by where it stands: the parents of the widget that drew it are
            // followed upwards until a StatusPill is found or none is left. This keeps the
            // header's word apart from the page, where the same word would be wrong.
            bool inPill = false;
            for (QWidget *widget = drawn.by; widget && !inPill; widget = widget->parentWidget())
                inPill = qobject_cast<StatusPill *>(widget) != nullptr;
            (inPill ? pill : page) << drawn.text;
        }
        EXPECT_EQ(pill, QStringList{QStringLiteral("Online")});
        for (const QString &text :
             {QStringLiteral("Not connected to the server"), QStringLiteral("Not connected"),
              QStringLiteral("Nothing can be copied until the server answers."), reason})
            EXPECT_TRUE(page.contains(text))
                << text.toStdString() << " in " << page.join(u" | ").toStdString();
        // Together with the check of the pill this fixes where the word may stand: once in the
        // header, for the offload itself, and nowhere on the page, which speaks of the server.
        EXPECT_FALSE(page.contains(QStringLiteral("Online")));
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        host.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/offload-refused-server-%1.png")
                             .arg(scheme == AppTheme::dark ? u"dark" : u"light"));
    }
}
