/*
 * Drives the group page as an operator would, with clicks, keys, menus and drops, and compares
 * what the page shows with what the shared runners report and what the loopback decks received. A
 * page test adds devices, makes a group, opens the page and acts on it. It then moves fake time
 * with runUntil when devices must answer, and calls settle before it reads widgets that follow
 * from the answer. The decks' own logs of lines and formats show both what was sent and what was
 * held back. Some tests also save pictures, and others read the page through the accessibility
 * layer.
 */
#include "GroupPageRig.h"

#include "ui/deck/EraseConfirmRow.h"
#include "ui/deck/HyperDeckEraseConfirm.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTNotice.h"
#include "ui/group/GroupActionButton.h"
#include "ui/group/GroupActionCard.h"
#include "ui/group/GroupCensusLabel.h"
#include "ui/group/GroupEraseSheet.h"
#include "ui/group/GroupHeader.h"
#include "ui/group/GroupMemberRow.h"
#include "ui/group/GroupMembersCard.h"
#include "ui/group/GroupOutcomeList.h"
#include "ui/group/GroupReportCard.h"
#include "ui/group/RosterReorderDrag.h"

#include "erase/runner/ErasePlan.h"
#include "ui/deck/erase/EraseRunReport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using Kind = MemberOutcome::State::Kind;

using GroupPage = GroupPageRig;

namespace {

// Null when the presenter's dialog is not a message box, so a test can assert on the result before
// it uses it.
QMessageBox *confirmation(DeviceGroupView &page)
{
    return qobject_cast<QMessageBox *>(page.confirmationPresenter().dialog());
}

// Matches on the start of the line, so the line that prepares a format and the one that confirms
// it both count: a deck with two slots, erased once, gives 4.
qsizetype formatLines(const HyperDeckFixture &deck)
{
    return std::count_if(deck.lines.begin(), deck.lines.end(),
                         [](const QString &line) { return line.startsWith(u"format"); });
}

// The widgets Tab stops at in one row: the row, then its shown and enabled controls in order.
QList<QWidget *> tabStops(GroupMemberRow *row)
{
    // The list below is the order expected of Tab. A control that this kind of row lacks comes as
    // null, as the record button does on a converter row, and is passed over like a hidden or
    // disabled one.
    QList<QWidget *> stops{row};
    for (QWidget *control :
         {static_cast<QWidget *>(row->acceptButton()), static_cast<QWidget *>(row->identifyButton()),
          static_cast<QWidget *>(row->recordButton()), static_cast<QWidget *>(row->stopButton()),
          static_cast<QWidget *>(row->upButton()), static_cast<QWidget *>(row->downButton()),
          static_cast<QWidget *>(row->menuButton()), static_cast<QWidget *>(row->openButton())})
        if (control && control->isVisible() && control->isEnabled())
            stops.append(control);
    return stops;
}

// Presses `button`, whose menu runs its own loop, and draws the open menu onto a picture of the
// page at its place. Answers the menu's item titles.
QStringList shootMenu(DeviceGroupView &page, QAbstractButton *button, const QString &file)
{
    QStringList titles;
    // The timer is queued before the click because the click does not return until the menu has
    // closed. It fires inside the menu's own loop, while `titles` is still in scope. If no popup
    // is open then, the titles stay empty, which callers treat as a failure.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        // Grabbing the page leaves out the menu, which is a window of its own. The menu is
        // therefore grabbed separately and painted in where its screen position falls on the page.
        QPixmap shot = page.grab();
        QPainter painter(&shot);
        painter.drawPixmap(page.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
        // Painting ends before the save, so that the pixmap is not read with a painter still
        // active on it.
        painter.end();
        EXPECT_TRUE(shot.save(file)) << file.toStdString();
        // Ends the menu's loop, which lets the click below return.
        menu->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return titles;
}

// Drops the ampersand that marks a shortcut, so "&Cancel" matches "Cancel". text() answers a copy,
// so the button keeps its label. Null when no label matches.
QAbstractButton *buttonLabelled(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

} // namespace

// Record to five decks, two of them offline; the retry goes to exactly those two once they are
// back, and their new outcomes merge into the same report.
TEST_F(GroupPage, RecordFansOutAndRetryWritesOnlyToTheMembersThatDidNotTakeIt)
{
    // The loopback decks alone are in `decks`, in the order they are made here: index 0 is Deck 1,
    // index 1 is Deck 4 and index 2 is Deck 5.
    const RouterConnection a = fixtureDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = demoDeck(QStringLiteral("Deck 2"));
    const RouterConnection c = demoDeck(QStringLiteral("Deck 3"));
    const RouterConnection d = fixtureDeck(QStringLiteral("Deck 4"), false);
    const RouterConnection e = fixtureDeck(QStringLiteral("Deck 5"), false);
    makeGroup(QStringLiteral("Rack"), {a, b, c, d, e});
    DeviceGroupView &page = open();
    GroupActionButton *record = page.actionCard()->button(QStringLiteral("record"));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isEnabled());
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return page.exception().has_value(); }, 10000));
    // Decks 4 and 5 are offline and the other three take the command, hence 2 of 5.
    EXPECT_EQ(*page.exception(), QStringLiteral("2 of 5 did not take Record"));
    settle();
    ASSERT_TRUE(page.exceptionBanner());
    EXPECT_EQ(page.liveException(), QStringLiteral("2 of 5 did not take Record"));
    // The baseline for the retry: Deck 1 has heard the command once and must still stand at 1
    // afterwards.
    EXPECT_EQ(count(decks[0]->lines, QStringLiteral("record")), 1);

    auto *retry = page.exceptionBanner()->findChild<QToolButton *>();
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry on 2"));
    EXPECT_EQ(retry->toolTip(), QStringLiteral("Send Record again, to the Deck 4, Deck 5"));
    connectDeck(d);
    connectDeck(e);
    settle();
    // Looked up again after the settle, since a refresh may have replaced the banner's widgets.
    retry = page.exceptionBanner()->findChild<QToolButton *>();
    QTest::mouseClick(retry, Qt::LeftButton);
    // The complaint goes with the press itself, before fake time moves and a deck can answer.
    EXPECT_FALSE(page.exception());
    // Both conditions are needed. Five outcomes alone could include retried decks that are still
    // sending, and the check for none in flight alone would pass on an empty list.
    ASSERT_TRUE(runUntil(
        [&] {
            const auto all = page.outcomes();
            return all.size() == 5 && std::none_of(all.begin(), all.end(), [](const MemberOutcome &o) {
                       return DeviceGroupView::isInFlight(o.state);
                   });
        },
        10000));
    // Deck 1 keeps its count from the first press, while Decks 4 and 5 now have their first line.
    // A 2 here would mean a deck was asked twice, a 0 that the retry missed it.
    EXPECT_EQ(count(decks[0]->lines, QStringLiteral("record")), 1);
    EXPECT_EQ(count(decks[1]->lines, QStringLiteral("record")), 1);
    EXPECT_EQ(count(decks[2]->lines, QStringLiteral("record")), 1);
    for (const MemberOutcome &o : page.outcomes())
        EXPECT_FALSE(DeviceGroupView::isException(o.state)) << o.name.toStdString();
    settle();
    EXPECT_FALSE(page.exceptionBanner());
}

// A destructive action sends nothing before its verb button; Cancel and Escape leave the report
// and the devices as they were.
TEST_F(GroupPage, DestructiveActionsAskFirst)
{
    const RouterConnection a = fixtureDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = fixtureDeck(QStringLiteral("Deck 2"));
    makeGroup(QStringLiteral("Rack"), {a, b});
    DeviceGroupView &page = open();
    // An ordinary stop with another verb and the destructive flag raised. The id stays "stop", so
    // the decks still get a plain stop line, while the question and its button must take their
    // text from the changed verb.
    GroupAction wipe = GroupAction::stopAll();
    wipe.verb = QStringLiteral("Halt");
    wipe.isDestructive = true;
    const auto linesNow = [&] { return decks[0]->lines.size() + decks[1]->lines.size(); };

    // The first pass leaves by the Cancel button and the second by the Escape key; both must end
    // in the same state.
    for (const bool escape : {false, true}) {
        const qsizetype before = linesNow();
        page.press(wipe);
        QMessageBox *box = confirmation(page);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QStringLiteral("Halt on 2 of 2 recorders?"));
        // Return presses the default button, so making that the escape button means a stray Return
        // cancels.
        EXPECT_EQ(box->defaultButton(), box->escapeButton());
        // Lets 400 ms of fake time pass, so that a command sent too early would have reached a
        // deck. Without the wait, the equal line counts would prove nothing.
        runUntil([] { return false; }, 400);
        EXPECT_EQ(linesNow(), before);
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonLabelled(box, QStringLiteral("Cancel"))->click();
        settle();
        EXPECT_FALSE(page.confirming());
        EXPECT_FALSE(page.confirmationPresenter().isPresented());
        EXPECT_TRUE(page.outcomes().isEmpty());
        EXPECT_FALSE(page.lastAction());
        runUntil([] { return false; }, 400);
        EXPECT_EQ(linesNow(), before);
    }
    page.press(wipe);
    buttonLabelled(confirmation(page), QStringLiteral("Halt"))->click();
    EXPECT_FALSE(page.confirming());
    // Exactly one stop per deck: the two cancelled rounds must not have left a command behind that
    // goes out with this one.
    ASSERT_TRUE(
        runUntil([&] { return count(decks[0]->lines, "stop") == 1 && count(decks[1]->lines, "stop") == 1; }));
    EXPECT_EQ(page.lastAction()->id, QStringLiteral("stop"));
}

// Erase: the sheet opens; without a confirm nothing is formatted; the exact phrase starts one
// run with only the ticked decks; the retry of an erase opens the sheet and sends nothing.
TEST_F(GroupPage, GroupEraseIsSafeFirst)
{
    const RouterConnection a = fixtureDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = fixtureDeck(QStringLiteral("Deck 2"));
    const RouterConnection c = demoDeck(QStringLiteral("Demo"));
    makeGroup(QStringLiteral("Rack"), {a, b, c});
    DeviceGroupView &page = open();
    // Compared with available() and not with true, so the check holds whether or not the sheet can
    // be offered.
    EXPECT_EQ(page.actionCard()->eraseBand()->isVisible(), GroupEraseSheet::available());
    // Opening the erase for the group sends nothing and starts no run: only the sheet's
    // confirmation does.
    page.setEraseTarget(DeviceGroupView::EraseTarget{});
    EXPECT_EQ(page.erasePresenter().isPresented(), GroupEraseSheet::available());
    // Clearing the presenter closes the sheet, and the page's erase target has to go with it.
    page.erasePresenter().clear();
    EXPECT_FALSE(page.eraseTarget());
    EXPECT_FALSE(page.eraseRun());
    runUntil([] { return false; }, 500);
    for (const auto &deck : decks)
        EXPECT_EQ(std::count_if(deck->lines.begin(), deck->lines.end(),
                                [](const QString &l) { return l.startsWith("format"); }),
                  0);

    // A watch still running is cancelled by the erase press.
    page.send(GroupAction::refreshAll(), std::nullopt);

    // The empty target plans for the whole group, so three members give three rows, the demo deck
    // among them.
    const QList<ErasePlanRow> rows = page.erasePlanRows({});
    ASSERT_EQ(rows.size(), 3);
    // Only Deck 1 is ticked, yet the run gets an entry for all three members. Deck 2 and the demo
    // deck are entered as notSent, which is where "2 of 3 did not take Erase" comes from further
    // down.
    page.confirmErase({}, QStringLiteral("exFAT"), {a.id}, {a.id}, QStringLiteral("Rack"));
    // The outcomes of the refresh are gone as soon as the erase is pressed, so none of them can be
    // read as an answer to the erase.
    EXPECT_TRUE(page.outcomes().isEmpty());
    EXPECT_EQ(page.lastAction()->id, QStringLiteral("erase-all"));
    // Read before fake time moves on, so the unticked decks are shown to be notSent from the start
    // and not after some failed attempt.
    const std::optional<EraseRun> run = page.eraseRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->entries.size(), 3);
    EXPECT_EQ(run->entries.value(b.id).state.kind, EraseState::Kind::notSent);
    EXPECT_EQ(run->entries.value(c.id).state.kind, EraseState::Kind::notSent);
    // Waits until the ticked deck has been formatted. By then a wrong format for Deck 2 would have
    // had time to arrive as well, which gives the zero count below its weight.
    ASSERT_TRUE(runUntil([&] { return !decks[0]->formatted.isEmpty(); }, 20000));
    const auto formats = [](const QStringList &lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const QString &l) { return l.startsWith("format"); });
    };
    EXPECT_EQ(formats(decks[1]->lines), 0);
    ASSERT_TRUE(runUntil([&] { return page.liveException().has_value(); }, 30000));
    EXPECT_EQ(*page.liveException(), QStringLiteral("2 of 3 did not take Erase"));

    // The retry of an erase asks through the sheet only: nothing goes out.
    const qsizetype before = decks[1]->lines.size();
    page.retryExceptions();
    EXPECT_FALSE(page.confirming());
    EXPECT_EQ(page.erasePresenter().isPresented(), GroupEraseSheet::available());
    ASSERT_TRUE(page.eraseTarget());
    EXPECT_EQ(page.eraseTarget()->kind, DeviceGroupView::EraseTarget::Kind::retry);
    // Compared as sets, because the order of the ids is not part of what is checked.
    EXPECT_EQ(QSet<QUuid>(page.eraseTarget()->ids.begin(), page.eraseTarget()->ids.end()),
              (QSet<QUuid>{b.id, c.id}))
        << "the retry is for the two decks that did not take it";
    // A full second of fake time, in which an erase sent without the sheet would show up as new
    // lines on Deck 2.
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(decks[1]->lines.size(), before);
    EXPECT_EQ(formats(decks[1]->lines), 0);
    page.erasePresenter().clear();
    EXPECT_FALSE(page.eraseTarget());
}

namespace {
// Asks whether the widget would be visible if the page were, so the answer does not hang on the
// page's own window being on screen.
bool shown(const QWidget *widget, const DeviceGroupView &page)
{
    return widget->isVisibleTo(&page);
}

// A run has settled when no deck waits its turn and none is pending. The run is looked up before
// its census is read, so an id the runner does not know answers false.
bool settledRun(const QUuid &id)
{
    return !HyperDeckEraseRunner::shared().hasQueued(id) && HyperDeckEraseRunner::shared().run(id) &&
        HyperDeckEraseRunner::shared().run(id)->census().pending == 0;
}
} // namespace

// The erase run's tools as the operator meets them: "Stop the rest" only while a deck of the run
// waits its turn, stopping only the waiting; "Copy Report" copies the report of the run shown;
// "Earlier runs" once the group has two runs, showing the one picked; "Close" closes the run
// shown, and with none left open the card says nothing was sent; "Clear" clears a Record report
// and closes the group's open run with it.
TEST_F(GroupPage, TheEraseRunsToolsFollowTheRunShown)
{
    QList<RouterConnection> rack;
    // One deck more than the runner erases at a time, so that one of them has to wait.
    for (int i = 1; i <= HyperDeckEraseRunner::runningLimit + 1; ++i)
        rack << fixtureDeck(QStringLiteral("Deck %1").arg(i));
    makeGroup(QStringLiteral("Rack"), rack);
    DeviceGroupView &page = open();
    GroupReportCard &card = *page.reportCard();
    QSet<QUuid> all;
    for (const RouterConnection &deck : rack)
        all.insert(deck.id);
    // Before the first run there is nothing to stop, copy, choose between or close, so the card
    // shows its empty text alone.
    for (QToolButton *tool : {card.stopButton(), card.copyButton(), card.earlierButton(), card.closeButton()})
        EXPECT_FALSE(shown(tool, page)) << tool->text().toStdString();
    EXPECT_TRUE(shown(card.emptyText(), page));

    // Read before the decks can answer: the first three are under way, the fourth waits its turn.
    page.confirmErase({}, QStringLiteral("exFAT"), all, all, QStringLiteral("Rack"));
    // Refreshes without settle, which would also move the loopback traffic along and let the decks
    // answer.
    page.refreshNow();
    const QUuid first = page.eraseRun()->id;
    ASSERT_TRUE(HyperDeckEraseRunner::shared().hasQueued(first)) << "a deck waits its turn";
    EXPECT_TRUE(shown(card.runCard(), page));
    ASSERT_TRUE(shown(card.stopButton(), page));
    EXPECT_EQ(card.stopButton()->toolTip(),
              QStringLiteral("Stop the decks that have not started. Decks already being erased keep going."));
    EXPECT_EQ(card.stopButton()->accessibleName(), QStringLiteral("Stop the decks that have not started"));
    EXPECT_TRUE(shown(card.copyButton(), page));
    EXPECT_FALSE(shown(card.earlierButton(), page)) << "one run is no choice";
    ASSERT_TRUE(shown(card.closeButton(), page));
    EXPECT_EQ(card.closeButton()->text(), QStringLiteral("Close"));
    EXPECT_EQ(
        card.closeButton()->toolTip(),
        QStringLiteral("Close this report. Decks still being erased keep going, and their results go to "
                       "the Log and to each deck's own panel."));
    EXPECT_EQ(card.closeButton()->accessibleName(), QStringLiteral("Close the erase report"));

    QTest::mouseClick(card.stopButton(), Qt::LeftButton);
    page.refreshNow();
    EXPECT_FALSE(shown(card.stopButton(), page)) << "nothing waits any more";
    // Read straight after the press, with no fake time in between: the waiting deck is marked
    // notSent at once, not when the other decks finish.
    const EraseRun stopped = *HyperDeckEraseRunner::shared().run(first);
    EXPECT_EQ(stopped.entries.value(rack.last().id).state.kind, EraseState::Kind::notSent);
    ASSERT_TRUE(runUntil([&] { return settledRun(first); }, 30000));
    // The bound leaves out the last deck, the one that was stopped while it waited. With four
    // decks the loop covers indexes 0 to 2.
    for (qsizetype i = 0; i + 1 < rack.size(); ++i)
        EXPECT_FALSE(decks[i]->formatted.isEmpty()) << "the running erases went on: deck " << i + 1;
    EXPECT_TRUE(decks.back()->formatted.isEmpty());

    // A second run of the first deck alone: the menu lists both, newest first, and picks the older.
    page.confirmErase({}, QStringLiteral("exFAT"), {rack.first().id}, {rack.first().id},
                      QStringLiteral("Rack"));
    settle();
    const QUuid second = page.eraseRun()->id;
    ASSERT_NE(second, first);
    ASSERT_TRUE(runUntil([&] { return settledRun(second); }, 30000));
    settle();
    ASSERT_TRUE(shown(card.earlierButton(), page));
    EXPECT_EQ(card.earlierButton()->toolTip(), QStringLiteral("Show an earlier erase run"));
    // Opens the menu for the picture and hands back its titles, which are compared with the
    // runner's own list below.
    const QStringList titles = shootMenu(page, card.earlierButton(),
                                         QStringLiteral(VANTREL_SCREENSHOT_DIR "/group-earlier-runs.png"));
    // Newest first, the same order as the menu, so index i means the same run in both lists.
    const QList<EraseRun> runs = HyperDeckEraseRunner::shared().runs(group.id);
    ASSERT_EQ(titles.size(), 2);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].id, second);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        // The run's action, the time it began and its headline.
        const QString head = runs[i].action + QStringLiteral(" · ");
        const QString tail = QStringLiteral(" · ") + runs[i].headline();
        EXPECT_TRUE(titles[i].startsWith(head) && titles[i].endsWith(tail)) << titles[i].toStdString();
        // What is left between head and tail is the time alone. It is parsed back with the
        // locale's short format and not compared with a fixed text, so the check holds in any
        // locale.
        const QString time = titles[i].mid(head.size(), titles[i].size() - head.size() - tail.size());
        EXPECT_TRUE(QLocale().toTime(time, QLocale::ShortFormat).isValid()) << titles[i].toStdString();
    }
    // Index 1 is the older run. Its action is triggered directly, which spares the test another
    // turn of the menu's own loop.
    card.earlierButton()->menu()->actions().at(1)->trigger();
    settle();
    EXPECT_EQ(page.eraseRun()->id, first);
    QTest::mouseClick(card.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(),
              EraseRunReport::text(*HyperDeckEraseRunner::shared().run(first)));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(runs[1].action + QStringLiteral(" — ")));

    // Close takes the run shown away; the group's open run is shown next, and once that is closed
    // too the card says nothing was sent.
    QTest::mouseClick(card.closeButton(), Qt::LeftButton);
    settle();
    // Closing stamps the run and does not remove it, so the runner still answers for its id.
    EXPECT_TRUE(HyperDeckEraseRunner::shared().run(first)->closedAt);
    // The run picked from the menu is no longer held, and eraseRun falls back to the one still
    // open, the second.
    EXPECT_FALSE(page.shownRun());
    ASSERT_TRUE(page.showsRun());
    EXPECT_EQ(page.eraseRun()->id, second);
    QTest::mouseClick(card.closeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(HyperDeckEraseRunner::shared().run(second)->closedAt);
    EXPECT_FALSE(page.showsRun());
    EXPECT_TRUE(shown(card.emptyText(), page));
    EXPECT_FALSE(shown(card.closeButton(), page));

    // Clear on a Record report while an erase run of the group is open closes that run too.
    page.confirmErase({}, QStringLiteral("exFAT"), {rack.first().id}, {rack.first().id},
                      QStringLiteral("Rack"));
    settle();
    const QUuid third = page.eraseRun()->id;
    ASSERT_NE(third, second);
    ASSERT_TRUE(runUntil([&] { return settledRun(third); }, 30000));
    // A later Record report takes the card over from the settled erase run. The run is then out of
    // sight but not closed, which is the state that Clear has to deal with.
    page.send(GroupAction::recordAll(), std::nullopt);
    ASSERT_TRUE(runUntil([&] { return !page.outcomes().isEmpty(); }));
    settle();
    EXPECT_FALSE(page.showsRun());
    ASSERT_TRUE(shown(card.closeButton(), page));
    EXPECT_EQ(card.closeButton()->text(), QStringLiteral("Clear"));
    EXPECT_EQ(card.closeButton()->toolTip(), QStringLiteral("Clear this report"));
    EXPECT_EQ(card.closeButton()->accessibleName(), QStringLiteral("Clear the last command report"));
    EXPECT_FALSE(shown(card.copyButton(), page));
    // Still open just before the click, so the closing time found afterwards must come from Clear.
    ASSERT_FALSE(HyperDeckEraseRunner::shared().run(third)->closedAt);
    QTest::mouseClick(card.closeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(page.outcomes().isEmpty());
    EXPECT_FALSE(page.lastAction());
    EXPECT_TRUE(HyperDeckEraseRunner::shared().run(third)->closedAt);
    EXPECT_TRUE(shown(card.emptyText(), page));
}

// Two units answering at each other's address: the banner says so and Follow the Units swaps the
// entries' addresses, one undo step.
TEST_F(GroupPage, RackMoveBannerFollowsTheUnits)
{
    // No connection is opened in this test. Addresses and hardware ids are set by hand, and what
    // answers where is reported to the store through noteHardwareID.
    RouterConnection a = add(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck, 9993);
    RouterConnection b = add(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck, 9993);
    a.host = QStringLiteral("10.0.0.1");
    a.hardwareID = QStringLiteral("hyperdeck-uid:U1");
    b.host = QStringLiteral("10.0.0.2");
    b.hardwareID = QStringLiteral("hyperdeck-uid:U2");
    // `a` and `b` are copies, so the new addresses and ids count only once they are written back.
    store->update(a);
    store->update(b);
    makeGroup(QStringLiteral("Rack"), {a, b});
    DeviceGroupView &page = open();
    EXPECT_EQ(page.rackMoveBanner(), nullptr);

    // Unit U2 answers at entry A's address and U1 at entry B's, so the unit that belongs to each
    // entry is found at the other's address.
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:U2"), std::nullopt, a.id);
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:U1"), QStringLiteral("Deck One"), b.id);
    settle();
    ASSERT_NE(page.rackMoveBanner(), nullptr);
    EXPECT_TRUE(page.rackMoveBanner()->isVisible());
    EXPECT_EQ(page.rackMoveBanner()->findChild<VTNotice *>()->titleLabel()->text(),
              "2 entries point at addresses where other units answer");
    // Picked by its label; if the banner has no such button the pointer stays null and the
    // assertion below stops the test.
    QPushButton *follow = nullptr;
    for (QPushButton *button : page.rackMoveBanner()->findChildren<QPushButton *>())
        if (button->text() == u"Follow the Units")
            follow = button;
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->accessibleName(), "Follow the units: move 2 entries to their units' addresses");
    follow->click();
    settle();
    // Reads the host from the store each time, because `a` and `b` still hold the addresses from
    // before the swap.
    const auto host = [&](const QUuid &id) {
        for (const RouterConnection &record : store->connections())
            if (record.id == id)
                return record.host;
        return QString();
    };
    EXPECT_EQ(host(a.id), "10.0.0.2");
    EXPECT_EQ(host(b.id), "10.0.0.1");
    EXPECT_EQ(page.rackMoveBanner(), nullptr);
    EXPECT_EQ(undo.undoActionName(), "Follow the Units");
}

// One rename per edit; reorders by arrow, menu and drop; one undo step each; a deleted group
// refuses the drop.
TEST_F(GroupPage, RenameAndRackOrder)
{
    const RouterConnection a = add(QStringLiteral("A"), RouterVendor::blackmagicHyperDeck, 1);
    const RouterConnection b = add(QStringLiteral("B"), RouterVendor::blackmagicHyperDeck, 1);
    const RouterConnection c = add(QStringLiteral("C"), RouterVendor::blackmagicHyperDeck, 1);
    // Deck ID 7 makes this deck a placed one: it keeps its index while the free members move
    // around it, and it can be neither dragged nor dropped on another row.
    const RouterConnection placed = add(QStringLiteral("P"), RouterVendor::blackmagicHyperDeck, 1, {}, 7);
    // A member id with no entry in the store. It has to keep its place through the reorders and
    // not be lost from the group when the order is written back.
    const QUuid hidden = QUuid::createUuid();
    makeGroup(QStringLiteral("Rack"), {a, b, placed, c}, QStringLiteral("deck"), {hidden});
    DeviceGroupView &page = open();

    int renames = 0;
    QObject::connect(&undo, &UndoManager::changed, [&] { ++renames; });
    QTest::mouseClick(page.header()->pencil(), Qt::LeftButton);
    QLineEdit *field = page.header()->nameField();
    ASSERT_TRUE(field->isVisible());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Left rack"));
    QTest::keyClick(field, Qt::Key_Return);
    // Return and the loss of focus can both end an edit, so the field gets both before the name
    // and the undo title are read.
    field->clearFocus();
    settle();
    EXPECT_EQ(store->groups().group(group.id)->name, QStringLiteral("Left rack"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Rack"));
    const int afterRename = renames;
    EXPECT_GE(afterRename, 1);

    // The group order without the placed deck. The moves below work on this list and then fill the
    // free indexes 0, 1, 3 and 4, with P staying at index 2.
    EXPECT_EQ(page.freeIDs(), QList<QUuid>({a.id, b.id, c.id, hidden}));
    GroupMemberRow *rowC = page.membersCard()->row(c.id);
    ASSERT_TRUE(rowC);
    EXPECT_TRUE(rowC->downButton()->isEnabled()); // the hidden id counts as a free position
    EXPECT_FALSE(page.membersCard()->row(placed.id)->upButton()->isEnabled());
    // B changes places with A, the free member before it. The free order a, b, c, hidden becomes
    // b, a, c, hidden, and P stays at index 2.
    QTest::mouseClick(page.membersCard()->row(b.id)->upButton(), Qt::LeftButton);
    EXPECT_EQ(store->groups().group(group.id)->memberIDs,
              QList<QUuid>({b.id, a.id, placed.id, c.id, hidden}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reorder Left rack"));
    undo.undo();
    EXPECT_EQ(store->groups().group(group.id)->memberIDs,
              QList<QUuid>({a.id, b.id, placed.id, c.id, hidden}));
    settle();

    // Drops: onto A's row, C goes first; self, non-UUID text and a placed deck are refused.
    RosterReorderDrag *dropA = page.membersCard()->row(a.id)->reorder();
    // The payload is the id without braces in upper case, and the comparison is exact.
    const QString upperC = c.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(page.membersCard()->row(c.id)->reorder()->payload(), upperC);
    EXPECT_FALSE(page.membersCard()->row(placed.id)->reorder()->payload());
    EXPECT_FALSE(dropA->dropText(QStringLiteral("not an id")));
    EXPECT_FALSE(dropA->dropText(a.id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_FALSE(dropA->dropText(placed.id.toString()));
    QMimeData data;
    data.setText(upperC);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag, where a drop follows only on a target that
    // accepted the enter. The events are sent by hand because no drag is running.
    QApplication::sendEvent(page.membersCard()->row(a.id), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QApplication::sendEvent(page.membersCard()->row(a.id), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The free order a, b, c, hidden becomes c, a, b, hidden. Filled in around P, that puts b at
    // index 3, behind the placed deck.
    EXPECT_EQ(store->groups().group(group.id)->memberIDs,
              QList<QUuid>({c.id, a.id, placed.id, b.id, hidden}));

    // The member menu's Move Down.
    settle();
    // C now leads the free order c, a, b, hidden, so one step down gives a, c, b, hidden.
    for (const auto &item : page.memberMenuItems(c))
        if (item.title == QStringLiteral("Move Down"))
            item.run();
    EXPECT_EQ(store->groups().group(group.id)->memberIDs,
              QList<QUuid>({a.id, c.id, placed.id, b.id, hidden}));

    // The group deleted: the page goes on from its copy and no drop is reported as taken.
    store->groups().setGroups({});
    settle();
    // False although the page still has its copy of the order: with the group gone from the store
    // there is nothing to write the move to.
    EXPECT_FALSE(page.moveFree(a.id, 1));
}

// One rack serves for the spoken names and for the layout at three widths. Four demo decks are
// connected and two entries are not, so Record ends with exceptions and the pictures show both
// kinds of row.
TEST_F(GroupPage, NamesScreenshotsAndStacking)
{
    QList<RouterConnection> members;
    for (int i = 1; i <= 4; ++i)
        members.append(demoDeck(QStringLiteral("Deck %1").arg(i)));
    members.append(add(QStringLiteral("Deck 5"), RouterVendor::blackmagicHyperDeck, 1));
    members.append(add(QStringLiteral("Deck 6"), RouterVendor::blackmagicHyperDeck, 1));
    makeGroup(QStringLiteral("Studio rack"), members);
    // Deck 1 is set recording ahead of the group's Record, so its row must show the button as off
    // and say that the deck is already recording.
    controller(members[0]).setDeviceSetting(QStringLiteral("command"), QStringLiteral("record"));
    DeviceGroupView &page = open({1400, 820});
    ASSERT_TRUE(
        runUntil([&] { return page.deckTransport(members[0]) == HyperDeckConfig::Transport::record; }));
    page.send(GroupAction::recordAll(), std::nullopt);
    ASSERT_TRUE(runUntil([&] { return page.exception().has_value(); }, 10000));
    settle();

    GroupMemberRow *row = page.membersCard()->row(members[0].id);
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Deck 1"));
    EXPECT_EQ(row->menuButton()->accessibleName(), QStringLiteral("More actions for Deck 1"));
    EXPECT_EQ(row->recordButton()->accessibleName(), QStringLiteral("Deck 1 is already recording"));
    EXPECT_FALSE(row->recordButton()->isEnabled());
    EXPECT_EQ(row->statusText(), QStringLiteral("Recording"));
    EXPECT_TRUE(row->accessibleDescription().contains(QStringLiteral("Recording")));
    EXPECT_EQ(page.header()->pencil()->accessibleName(), QStringLiteral("Rename group"));
    // Read through the accessibility interface and not from the widget's property, because this is
    // the name a screen reader gets.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row->openButton());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Open Deck 1"));
    // The two arrows are one element named for the member they move.
    QAccessibleInterface *arrows = QAccessible::queryAccessibleInterface(row->upButton())->parent();
    ASSERT_TRUE(arrows);
    EXPECT_EQ(arrows->text(QAccessible::Name), QStringLiteral("Reorder Deck 1"));
    EXPECT_EQ(arrows->childCount(), 2);
    // The readouts read timecode, time left, then the offload seal.
    ASSERT_TRUE(row->face().seal.has_value());
    EXPECT_GT(row->sealPlace().left(), row->remainingPlace().right());
    // The transport mark is an element of its own: "Transport", valued with the transport word.
    ASSERT_NE(row->transportMark(), nullptr);
    QAccessibleInterface *transport = QAccessible::queryAccessibleInterface(row->transportMark());
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->text(QAccessible::Name), QStringLiteral("Transport"));
    EXPECT_EQ(transport->text(QAccessible::Value), QStringLiteral("Recording"));
    EXPECT_TRUE(row->transportMark()->isVisibleTo(row));

    const QString shots = QStringLiteral(VANTREL_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(page.grab().save(shots + QStringLiteral("/group-decks.png")));
    // At 900 wide the rows stack. A resize can lead to a new layout that posts events of its own,
    // so two rounds of settle run before the rows are measured.
    page.resize(900, 820);
    settle();
    settle();
    EXPECT_TRUE(page.membersCard()->row(members[0].id)->isStacked());
    EXPECT_TRUE(page.grab().save(shots + QStringLiteral("/group-stacked.png")));
    // As narrow as the smallest window leaves it: the buttons take a line below the readouts
    // rather than cover them, and stay inside the row.
    page.resize(640, 820);
    settle();
    settle();
    // Fetched again after the resizes, since the card may have built new rows.
    GroupMemberRow *narrow = page.membersCard()->row(members[0].id);
    ASSERT_NE(narrow->timecode(), nullptr);
    for (QAbstractButton *button : {narrow->recordButton(), narrow->stopButton(), narrow->openButton()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_GT(button->y(), narrow->timecode()->geometry().bottom());
        EXPECT_TRUE(narrow->rect().contains(button->geometry()));
    }
    EXPECT_TRUE(page.grab().save(shots + QStringLiteral("/group-narrow.png")));

    // The group has a member, but its id names no entry in the store. The card therefore has no
    // row to show and must fall back to its empty text.
    makeGroup(QStringLiteral("Nowhere"), {}, QStringLiteral("deck"), {QUuid::createUuid()});
    DeviceGroupView empty(*store, group);
    empty.resize(1200, 600);
    empty.show();
    settle();
    // settle refreshes only the page held in `view`, so this second page has to be refreshed by
    // hand.
    empty.refreshNow();
    EXPECT_TRUE(empty.membersCard()->emptyText()->isVisible());
    EXPECT_TRUE(empty.grab().save(shots + QStringLiteral("/group-empty.png")));
}

// Each deck's line in the group erase sheet reads whole, at the window's default and smallest
// sizes: a sentence longer than the room beside the name wraps instead of being cut.
TEST_F(GroupPage, EraseSheetRowsShowTheirWholeLine)
{
    const RouterConnection a = fixtureDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = demoDeck(QStringLiteral("Demo"));
    makeGroup(QStringLiteral("Rack"), {a, b});
    // Each pass opens a new page, which destroys the previous one, so the page and its sheet are
    // looked up afresh inside the loop.
    for (const QSize size : {QSize(1180, 760), QSize(940, 560)}) {
        DeviceGroupView &page = open(size);
        ASSERT_TRUE(page.actionCard()->eraseAllButton()->isEnabled());
        QTest::mouseClick(page.actionCard()->eraseAllButton(), Qt::LeftButton);
        settle();
        auto *sheet = qobject_cast<HyperDeckEraseConfirm *>(page.erasePresenter().dialog());
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->rows().size(), 2);
        const QString shots = QStringLiteral(VANTREL_SCREENSHOT_DIR);
        QDir().mkpath(shots);
        sheet->grab().save(shots + QStringLiteral("/group-erase-%1.png").arg(size.width()));
        for (const EraseConfirmRow *row : sheet->rows()) {
            const QLabel *line = row->line();
            // No offload tracks the loopback deck: its sentence is far longer than the room
            // beside its name.
            if (row->id() == a.id) {
                // Guards the test itself: if the sentence fitted on one line, the checks below
                // would pass without any wrapping.
                ASSERT_GT(line->fontMetrics().horizontalAdvance(row->look().line), line->width());
            }
            // The label must hold the full sentence, which rules out a text shortened with an
            // ellipsis; the height check then rules out a wrapped line that is cut off.
            EXPECT_EQ(line->text().toStdString(), row->look().line.toStdString());
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << "at " << size.width();
        }
        // The sheet is closed before the next pass replaces the page it belongs to.
        page.erasePresenter().clear();
        settle();
    }
}

// The group erase from its button: the real sheet, a wrong phrase that leaves the button off,
// then the exact phrase; one run formats only the ticked decks.
TEST_F(GroupPage, EraseAllThroughTheSheetFormatsOnlyTheTickedDecks)
{
    const RouterConnection a = fixtureDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = fixtureDeck(QStringLiteral("Deck 2"));
    const RouterConnection c = fixtureDeck(QStringLiteral("Deck 3"));
    makeGroup(QStringLiteral("Rack"), {a, b, c});
    DeviceGroupView &page = open();
    ASSERT_TRUE(page.actionCard()->eraseAllButton()->isEnabled());
    QTest::mouseClick(page.actionCard()->eraseAllButton(), Qt::LeftButton);
    settle();
    auto *sheet = qobject_cast<HyperDeckEraseConfirm *>(page.erasePresenter().dialog());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rows().size(), 3);
    // The decks start out ticked, so one click takes Deck 2 out and leaves Decks 1 and 3.
    for (EraseConfirmRow *row : sheet->rows())
        if (row->id() == b.id)
            QTest::mouseClick(row->checkBox(), Qt::LeftButton);
    settle();
    EXPECT_EQ(sheet->included(), QSet<QUuid>({a.id, c.id}));
    ASSERT_FALSE(sheet->drawnRule().isEmpty());

    // One character too many. This shows that the phrase must match as a whole and that containing
    // it or starting with it is not enough. The phrase is read from the sheet, so the test depends
    // on no fixed wording.
    QTest::keyClicks(sheet->phraseField(), sheet->drawnRule().first() + QStringLiteral("x"));
    EXPECT_FALSE(sheet->eraseButton()->isEnabled());
    // Return in the field must not start the run while the button is off.
    QTest::keyClick(sheet->phraseField(), Qt::Key_Return);
    runUntil([] { return false; }, 500);
    EXPECT_FALSE(page.eraseRun());
    EXPECT_TRUE(page.erasePresenter().isPresented());

    // Typing adds to what the field holds, so the wrong phrase has to go first.
    sheet->phraseField()->clear();
    QTest::keyClicks(sheet->phraseField(), sheet->drawnRule().first());
    ASSERT_TRUE(sheet->eraseButton()->isEnabled());
    QTest::mouseClick(sheet->eraseButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(page.erasePresenter().isPresented());
    const QList<EraseRun> runs = HyperDeckEraseRunner::shared().runs(group.id);
    ASSERT_EQ(runs.size(), 1);
    // The unticked deck is still entered in the run, as notSent, so the report can account for the
    // whole group.
    EXPECT_EQ(runs.first().entries.value(b.id).state.kind, EraseState::Kind::notSent);
    // Every slot of a ticked deck is prepared and confirmed once; the unticked deck hears nothing.
    const qsizetype slots = decks[0]->slotCount;
    ASSERT_TRUE(runUntil(
        [&] { return decks[0]->formatted.size() == slots && decks[2]->formatted.size() == slots; }, 30000));
    // Half a second more after the last format, so that a surplus line would be in the logs before
    // they are counted.
    runUntil([] { return false; }, 500);
    EXPECT_TRUE(decks[1]->formatted.isEmpty());
    EXPECT_EQ(formatLines(*decks[1]), 0);
    EXPECT_EQ(formatLines(*decks[0]), 2 * slots) << decks[0]->lines.join(u'|').toStdString();
    EXPECT_EQ(formatLines(*decks[2]), 2 * slots) << decks[2]->lines.join(u'|').toStdString();
    EXPECT_EQ(HyperDeckEraseRunner::shared().runs(group.id).size(), 1);
}

// Tab walks every row in rack order and each row's controls; Return on a row opens its device
// and the menu key opens its member menu.
TEST_F(GroupPage, KeyboardReachesEveryRowAndItsControls)
{
    const RouterConnection a = demoDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = fixtureDeck(QStringLiteral("Deck 2"), false);
    const RouterConnection c = demoDeck(QStringLiteral("Deck 3"));
    makeGroup(QStringLiteral("Rack"), {a, b, c});
    DeviceGroupView &page = open();
    // Collected before the first key is pressed, from the controls that are shown and enabled at
    // that moment. A change of state during the walk would make the two lists differ.
    QList<QWidget *> expected;
    for (GroupMemberRow *row : page.membersCard()->rowsInOrder())
        expected.append(tabStops(row));
    ASSERT_TRUE(page.membersCard()->row(b.id)->identifyButton());
    // Key focus belongs to the active window, so the page is made active before its first row
    // takes the focus.
    page.activateWindow();
    expected.first()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> visited{page.focusWidget()};
    // Bounded by the number of stops and not by the focus coming round again. If Tab got stuck on
    // one widget, the loop would still end and the comparison would fail.
    while (visited.size() < expected.size()) {
        QTest::keyClick(page.focusWidget(), Qt::Key_Tab);
        visited.append(page.focusWidget());
    }
    EXPECT_EQ(visited, expected);

    GroupMemberRow *row = page.membersCard()->row(c.id);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_TRUE(store->selection());
    EXPECT_EQ(*store->selection(), SidebarSelection::device(c.id));

    QStringList shown;
    // Queued ahead of the key press for the same reason as in shootMenu: the open menu holds up
    // the press until something closes it.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                shown.append(action->text());
            menu->close();
        }
    });
    QTest::keyClick(row, Qt::Key_Menu);
    EXPECT_FALSE(shown.isEmpty());
}

// Converter groups in both appearances, with a group menu and a member menu open, for review.
TEST_F(GroupPage, ConverterGroupScreenshots)
{
    QList<RouterConnection> members;
    for (int i = 1; i <= 3; ++i)
        members.append(
            demoDeck(QStringLiteral("Converter %1").arg(i), true, RouterVendor::blackmagicTeranex));
    // Never connected, so the pictures include an offline converter beside three connected ones.
    members.append(add(QStringLiteral("Converter 4"), RouterVendor::blackmagicTeranex, 1));
    makeGroup(QStringLiteral("Converters"), members, QStringLiteral("converter"));
    const QString shots = QStringLiteral(VANTREL_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        // Theme and palette are set before the page is opened, so that it is built in the colours
        // of this pass.
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        const QString suffix =
            theme == AppTheme::light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png");
        DeviceGroupView &page = open({1280, 760});
        settle();
        EXPECT_TRUE(page.grab().save(shots + QStringLiteral("/group-converters") + suffix));
        const QList<GroupMenuButton *> menus = page.actionCard()->findChildren<GroupMenuButton *>();
        ASSERT_FALSE(menus.isEmpty());
        // The index goes into the file name, which keeps one menu's picture from overwriting
        // another's. An empty answer means that the menu did not open.
        for (qsizetype i = 0; i < menus.size(); ++i)
            EXPECT_FALSE(shootMenu(page, menus.at(i),
                                   shots + QStringLiteral("/group-converters-menu%1").arg(i) + suffix)
                             .isEmpty());
        GroupMemberRow *row = page.membersCard()->row(members.first().id);
        // Null and not merely hidden: a converter's row has no record button at all.
        EXPECT_FALSE(row->recordButton());
        EXPECT_FALSE(
            shootMenu(page, row->menuButton(), shots + QStringLiteral("/group-converters-member") + suffix)
                .isEmpty());
        page.resize(300, 760);
        settle();
        settle();
        EXPECT_TRUE(row->isStacked());
        EXPECT_TRUE(page.grab().save(shots + QStringLiteral("/group-converters-narrow") + suffix));
        // The page goes before the next theme is set. `page` and `row` are no longer valid from
        // here on.
        view.reset();
    }
    // The theme manager and the application's palette outlive this test, so the light look is put
    // back for the tests that follow.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

// The action card follows a member's transport and connection, though its timecode and disk
// reports leave the card alone.
TEST_F(GroupPage, ActionCardFollowsTransportAndConnection)
{
    const RouterConnection a = demoDeck(QStringLiteral("Deck 1"));
    makeGroup(QStringLiteral("Rack"), {a});
    DeviceGroupView &page = open();
    GroupActionButton *record = page.actionCard()->button(QStringLiteral("record"));
    GroupActionButton *connect = page.actionCard()->button(QStringLiteral("connect"));
    ASSERT_TRUE(record && connect);
    // Asks the card for its census label at every call, so a label replaced by a refresh is not
    // read by mistake.
    const auto census = [&] { return page.actionCard()->census()->plainText(); };
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(connect->isEnabled()) << "already connected";
    // The command goes through the device's controller and not through the page, so the card can
    // learn of it only from what the member reports.
    controller(a).setDeviceSetting(QStringLiteral("command"), QStringLiteral("record"));
    ASSERT_TRUE(runUntil([&] { return census().contains(QStringLiteral("1 recording")); }));
    // Two seconds of recording go by with the card left to itself; it must still notice the stop
    // that comes next.
    runUntil([] { return false; }, 2000);
    controller(a).setDeviceSetting(QStringLiteral("command"), QStringLiteral("stop"));
    // The word has to disappear altogether, so a census reading "0 recording" would fail as well.
    ASSERT_TRUE(runUntil([&] { return !census().contains(QStringLiteral("recording")); }));
    controller(a).disconnect();
    // The two buttons trade places on a disconnect: Record has nobody left to send to, while
    // Connect has a member to bring back.
    ASSERT_TRUE(runUntil([&] { return !record->isEnabled() && connect->isEnabled(); })) << "offline";
}

namespace {
// What assistive technology was told of the list's rows.
QStringList heardOnTheList;
// Keeps the events of list items and drops the rest, so that the list's own events stay out of the
// log. The log lives outside the function because the listener has no state to carry it in.
void hearOutcomes(QAccessibleEvent *event)
{
    QAccessibleInterface *told = event->accessibleInterface();
    if (!told || told->role() != QAccessible::ListItem)
        return;
    const char *what = event->type() == QAccessible::ObjectCreated ? "came"
        : event->type() == QAccessible::ObjectDestroyed            ? "went"
        : event->type() == QAccessible::NameChanged                ? "now"
                                                                   : "other";
    // The name is read while the event is being handled, so a row that goes away must still be
    // able to say which one it was.
    heardOnTheList << QString::fromLatin1(what) + QStringLiteral(": ") + told->text(QAccessible::Name);
}
} // namespace

// A screen reader on the member answers hears each row that comes, each that goes, and each
// whose answer changes; an unchanged report tells it nothing.
TEST(GroupOutcomeListAccessibility, RowChangesAreAnnounced)
{
    // Needs no registry or clock, as the list works on plain outcomes. The listener is installed
    // before the list is made, so nothing the list announces is missed.
    DesignAccessibility::installListener(hearOutcomes);
    GroupOutcomeList list;
    list.resize(300, 200);
    list.show();
    const MemberOutcome a{QUuid::createUuid(), QStringLiteral("Deck 1"), {Kind::took, {}}};
    const MemberOutcome b{QUuid::createUuid(), QStringLiteral("Deck 2"), {Kind::sending, {}}};
    // The text expected of a row: the name, a comma, and the answer worded with the same
    // "recorded" that setOutcomes is given below.
    const auto row = [](const MemberOutcome &outcome) -> QString {
        return outcome.name + QStringLiteral(", ") + outcome.state.detail(QStringLiteral("recorded"));
    };
    struct Step {
        const char *what;
        QList<MemberOutcome> outcomes;
        QStringList heard;
    };
    // The same id as `b` with a new state. The list has to take this as a change to the second
    // row, not as one row going and another coming.
    const MemberOutcome bTook{b.id, b.name, {Kind::took, {}}};
    const QList<Step> steps{
        {"two answers arrive", {a, b}, {"came: " + row(a), "came: " + row(b)}},
        {"the second answers", {a, bTook}, {"now: " + row(bTook)}},
        {"nothing changes", {a, bTook}, {}},
        {"the second goes", {a}, {"went: " + row(bTook)}},
    };
    // The steps build on one another: what is announced depends on the rows the previous step
    // left, so their order matters.
    for (const Step &step : steps) {
        heardOnTheList.clear();
        list.setOutcomes(step.outcomes, QStringLiteral("recorded"));
        EXPECT_EQ(heardOnTheList.join(u'|').toStdString(), step.heard.join(u'|').toStdString()) << step.what;
    }
    // The listener is shared by the whole process, so it is taken out again before other tests
    // make lists of their own.
    DesignAccessibility::installListener(nullptr);
}

// The report's "· N seconds ago" keeps counting while nothing else changes, and the banner's
// Dismiss clears the fan-out complaint until an action settles with exceptions again.
TEST_F(GroupPage, ReportAgeKeepsCurrentAndDismissHidesTheBanner)
{
    const RouterConnection a = fixtureDeck(QStringLiteral("Deck 1"), false);
    const RouterConnection b = fixtureDeck(QStringLiteral("Deck 2"), false);
    makeGroup(QStringLiteral("Rack"), {a, b});
    DeviceGroupView &page = open();
    // The report is written straight into the shared runner, so no command has to run and the
    // report's time is exactly the clock's present one. Deck 2 is offline too, but the page goes
    // by the outcome given here.
    GroupFanOutRunner::shared().update(group.id, [&](GroupFanOutRunner::Report &r) {
        r.outcomes = {{a.id, a.name, {Kind::offline, {}}}, {b.id, b.name, {Kind::took, {}}}};
        r.action = GroupAction::recordAll();
        r.at = Clock::now();
        r.exception = QStringLiteral("1 of 2 did not take Record");
    });
    settle();
    // A screen reader steps through the member answers one row at a time, each row's texts together.
    GroupOutcomeList *answers = page.reportCard()->outcomeList();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(answers);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface *each = list->child(row);
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(each->role(), QAccessible::ListItem);
        EXPECT_EQ(each->text(QAccessible::Name), answers->rowText(row));
        EXPECT_TRUE(each->text(QAccessible::Name).startsWith(row == 0 ? a.name : b.name));
        // Index and position must both lead back to the same row. The rectangle and childAt both
        // use screen coordinates, so the centre of the one can be handed to the other.
        EXPECT_EQ(list->indexOfChild(each), row);
        EXPECT_EQ(list->childAt(each->rect().center().x(), each->rect().center().y()), each);
    }
    // The rows must not overlap, so that a point on the screen belongs to one answer at most.
    EXPECT_LT(list->child(0)->rect().bottom(), list->child(1)->rect().top());
    // The line reads as one; its dot alone is fainter than the rest.
    const QList<QLabel *> parts = page.reportCard()->actionLine()->findChildren<QLabel *>();
    // Three labels make up the line: the action, the dot and the age. Joined with spaces they read
    // as "Record · 0 seconds ago".
    ASSERT_EQ(parts.size(), 3);
    const auto text = [&] {
        QStringList shown;
        for (QLabel *part : parts)
            if (part->isVisibleTo(page.reportCard()))
                shown << part->text();
        return shown.join(u' ');
    };
    EXPECT_EQ(text(), QStringLiteral("Record · 0 seconds ago"));
    const DesignEnv env = DesignEnv::current();
    for (QLabel *part : parts)
        EXPECT_EQ(part->palette().color(QPalette::WindowText),
                  env.color(part->text() == u"·" ? SystemColor::tertiaryLabel : SystemColor::secondaryLabel))
            << part->text().toStdString();
    // Only the clock moves: no report change asks the card to redraw.
    const auto wait = [&](qint64 ms) {
        // Moves the clock and handles events, nothing more. settle would call refreshNow and so
        // hide an age that does not update by itself.
        clock.advance(ms);
        QApplication::processEvents();
    };
    wait(3000);
    EXPECT_EQ(text(), QStringLiteral("Record · 3 seconds ago"));
    // 3 s and 300 s make 303 s since the report, just over five minutes.
    wait(5 * 60 * 1000);
    EXPECT_EQ(text(), QStringLiteral("Record · 5 minutes ago"));
    // 303 s and 7200 s make 7503 s, a little over two hours.
    wait(2 * 60 * 60 * 1000);
    EXPECT_EQ(text(), QStringLiteral("Record · 2 hours ago"));

    ASSERT_TRUE(page.exceptionBanner());
    // Found by its accessible name, because the banner can hold other tool buttons, such as the
    // retry.
    QToolButton *dismiss = nullptr;
    for (auto *button : page.exceptionBanner()->findChildren<QToolButton *>())
        if (button->accessibleName() == QStringLiteral("Dismiss"))
            dismiss = button;
    ASSERT_TRUE(dismiss);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    settle();
    EXPECT_FALSE(page.exception());
    EXPECT_FALSE(page.exceptionBanner());
    EXPECT_EQ(page.outcomes().size(), 2) << "Dismiss keeps the report";
    // Another minute moves the age on and the page is refreshed, yet the report kept in the runner
    // must not bring the complaint back.
    wait(60 * 1000);
    settle();
    EXPECT_FALSE(page.exceptionBanner()) << "the banner stays gone";
}

// A member still connecting pulses its mark on the program's clock, a ring every 0.9 s.
TEST_F(GroupPageRig, AConnectingMemberPulsesOnTheClock)
{
    QTcpServer silent; // accepts the deck's connection and never greets it
    // Port 0 lets the system choose a free port, which the deck's entry is then given.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const RouterConnection quiet =
        add(QStringLiteral("Deck 1"), RouterVendor::blackmagicHyperDeck, silent.serverPort());
    const RouterConnection other = demoDeck(QStringLiteral("Deck 2"));
    makeGroup(QStringLiteral("Studio rack"), {quiet, other});
    DeviceGroupView &page = open();
    controller(quiet).connect();
    // Measured in real time, because the connection to the silent server is made by the operating
    // system and does not wait for the fake clock. The limit of 5000 ms keeps a failure from
    // hanging the test.
    QElapsedTimer real;
    real.start();
    while (!silent.hasPendingConnections() && real.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle();
    // With no greeting the deck stays in this state, so the pictures below are all taken of a
    // connecting member.
    ASSERT_TRUE(controller(quiet).status().is<ConnectionStatus::Connecting>());
    GroupMemberRow *row = page.membersCard()->row(quiet.id);
    ASSERT_NE(row, nullptr);
    // Each call draws the row anew, so with the state held still a difference between two pictures
    // comes from the clock.
    const auto frame = [row] { return row->grab().toImage(); };
    const QImage first = frame();
    // 300 of 900 ms moves the ring on by a third, so the picture must differ. The 600 ms that
    // follow complete the 900, and the ring is back where the first picture had it.
    clock.advance(300);
    EXPECT_NE(frame(), first) << "a third of a period on";
    clock.advance(600);
    EXPECT_EQ(frame(), first) << "a whole period on";
}
