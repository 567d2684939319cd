// The receipt: names committed only on Return, Add Another or Done; removing with undo; the
// identity line and its buttons; the group offer applied on Done.
#include "AddFixture.h"
#include "app/CutTextChecks.h"
#include "control/RouterController.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/ReceiptLines.h"
#include "ui/adddevice/ReceiptRow.h"
#include "ui/sidebar/SidebarTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// Exercises the page shown after devices were added, and the text helpers behind its rows. open()
// puts entries into the store, records them in the flow and builds the page from both, after which
// tests type and click in the rows and compare the store and the undo stack. The page reports Done
// and Add Another through its chosen signal and stays usable afterwards, so one page can take
// several choices. Changes made directly in the store are followed by refresh() where a test needs
// the rows to show them.
class Receipt : public AddFixture {
protected:
    // The store and the flow are filled before the page is made, so the page finds its entries
    // when it is built. The returned reference lasts until the next open() or the end of the
    // fixture, since page owns the object.
    AddDeviceReceipt &open(const QList<RouterConnection> &landed)
    {
        for (const RouterConnection &entry : landed)
            store->add(entry);
        flow.record(landed, AddDeviceFlow::Origin::door);
        page = std::make_unique<AddDeviceReceipt>(*store, flow);
        page->show();
        return *page;
    }

    // Reads the saved name rather than the row's field, so a test can tell typed text from
    // committed text. An id that is no longer saved gives an empty string.
    QString nameOf(const QUuid &id) const
    {
        for (const RouterConnection &entry : store->connections()) {
            if (entry.id == id)
                return entry.name;
        }
        return {};
    }

    // Declared before page, so that it is destroyed after the page built on it.
    AddDeviceFlow flow;
    std::unique_ptr<AddDeviceReceipt> page;
};

TEST_F(Receipt, NamesReachTheRegistryOnlyOnReturnAddAnotherOrDone)
{
    const RouterConnection a =
        device(QStringLiteral("Hub A"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    const RouterConnection b =
        device(QStringLiteral("Hub B"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.2"));
    AddDeviceReceipt &receipt = open({a, b});
    // Counts the choices the page reports, so a Return that only commits a name can be told from
    // one that finishes the receipt.
    QSignalSpy chosen(&receipt, &AddDeviceReceipt::chosen);
    QLineEdit *first = receipt.rows().at(0)->nameField();
    QLineEdit *second = receipt.rows().at(1)->nameField();

    // Selecting everything first makes the typed text replace the old name instead of joining it.
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Router Left"));
    EXPECT_EQ(nameOf(a.id), QStringLiteral("Hub A")) << "nothing while typing";
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(nameOf(a.id), QStringLiteral("Router Left"));
    // The undo step is named after the old name, the one the user would get back.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Rename Hub A"));
    EXPECT_EQ(chosen.count(), 0) << "Return in a name field is not Done";

    // Three spaces trim down to nothing. The saved name stays and the field is put back to it, so
    // the row does not go on showing a blank.
    second->selectAll();
    QTest::keyClicks(second, QStringLiteral("   "));
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(nameOf(b.id), QStringLiteral("Hub B"));
    EXPECT_EQ(second->text(), QStringLiteral("Hub B")) << "a blank name falls back to the saved one";

    // No Return this time: the text is still only in the field when Add Another is pressed. The
    // button must commit it first, trimmed from "  Router Right " to "Router Right".
    second->selectAll();
    QTest::keyClicks(second, QStringLiteral("  Router Right "));
    receipt.addAnotherButton()->click();
    EXPECT_EQ(nameOf(b.id), QStringLiteral("Router Right"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<AddDeviceReceipt::Action>(), AddDeviceReceipt::Action::addAnother);

    // The same holds for Done. The signal's second entry belongs to this press, the first to Add
    // Another.
    first->selectAll();
    QTest::keyClicks(first, QStringLiteral("Main Router"));
    receipt.doneButton()->click();
    EXPECT_EQ(nameOf(a.id), QStringLiteral("Main Router"));
    EXPECT_EQ(chosen.at(1).at(0).value<AddDeviceReceipt::Action>(), AddDeviceReceipt::Action::done);
}

TEST_F(Receipt, DoneIsTheDefaultAndCtrlShiftReturnAddsAnother)
{
    const RouterConnection hub =
        device(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    AddDeviceReceipt &receipt = open({hub});
    QSignalSpy chosen(&receipt, &AddDeviceReceipt::chosen);
    EXPECT_TRUE(receipt.doneButton()->isDefault());
    // The key is sent to a focused name field in an active window, the place where a plain Return
    // would only commit the name. The modifiers must win over that.
    receipt.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&receipt));
    receipt.rows().first()->nameField()->setFocus();
    QTest::keyClick(receipt.rows().first()->nameField(), Qt::Key_Return,
                    Qt::ControlModifier | Qt::ShiftModifier);
    // Exactly one choice: the press must not also set off Done, although Done is the default
    // button.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<AddDeviceReceipt::Action>(), AddDeviceReceipt::Action::addAnother);
}

TEST_F(Receipt, RemoveAndUndoBringTheRowBack)
{
    const RouterConnection hub =
        device(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    AddDeviceReceipt &receipt = open({hub});
    EXPECT_EQ(receipt.title(), QStringLiteral("1 Added"));
    // The row's button deletes the saved entry itself, not just the row, which is why the undo
    // step reads "Delete Hub".
    receipt.rows().first()->removeButton()->click();
    receipt.refresh();
    EXPECT_EQ(receipt.title(), QStringLiteral("0 Added"));
    // isVisibleTo asks whether the label would show if the page does, so the answer does not
    // depend on the page really being on screen.
    EXPECT_TRUE(receipt.emptyLabel()->isVisibleTo(&receipt));
    EXPECT_TRUE(receipt.rows().isEmpty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Hub"));
    // Nothing is recorded in the flow again. The undone deletion and a refresh are enough to bring
    // the row back, so the page must not forget an entry because it was missing once.
    undo.undo();
    receipt.refresh();
    ASSERT_EQ(receipt.rows().size(), 1);
    EXPECT_EQ(receipt.rows().first()->nameField()->text(), QStringLiteral("Hub"));
    EXPECT_FALSE(receipt.emptyLabel()->isVisibleTo(&receipt));
}

// An edit of the device gives it a fresh controller; the row follows the new one.
TEST_F(Receipt, ARowFollowsTheControllerThatReplacedItsOwn)
{
    const RouterConnection hub =
        device(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    AddDeviceReceipt &receipt = open({hub});
    // Kept to check below that the same row object lives on and only the controller it follows is
    // exchanged.
    ReceiptRow *row = receipt.rows().first();
    RouterController *before = store->controller(hub);
    // Port 0 lets the system pick a free port. The peer accepts connections but sends nothing,
    // which is enough to move the new controller out of its first state.
    QTcpServer peer;
    ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
    RouterConnection edited = store->connections().first();
    edited.host = QStringLiteral("127.0.0.1");
    edited.port = peer.serverPort();
    store->update(edited);
    // Queued work runs first, so the row has had its chance to move to the new controller before
    // it is looked at.
    QApplication::processEvents();
    RouterController *after = store->controller(edited);
    ASSERT_NE(after, before);
    ASSERT_EQ(receipt.rows().first(), row);
    // The new controller has not been started, so the row is back at its first wording. That gives
    // the wait below a known text to see changing.
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Not connected yet"));
    after->connect();
    // Any other wording will do. Which state a silent peer leads to is not the point, only that
    // the row hears of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->statusLabel()->text() != u"Not connected yet"; }))
        << "the row hears the new controller";
    // The controller is stopped while the peer still exists, as the peer goes at the end of the
    // test.
    after->disconnect();
}

TEST_F(Receipt, IdentityIsConfirmedOrAcceptedFromTheRow)
{
    const RouterConnection hub =
        device(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    AddDeviceReceipt &receipt = open({hub});
    // The row object is kept through the whole test, so each refresh must update it in place. It
    // passes from no answer to an answer, a confirmed unit, a different unit answering and finally
    // that unit accepted.
    ReceiptRow *row = receipt.rows().first();
    EXPECT_EQ(row->statusLabel()->text(), QStringLiteral("Not connected yet"));
    EXPECT_EQ(row->hardwareLabel()->text(), QStringLiteral("10.0.0.1:9990"));
    EXPECT_EQ(row->identityLabel()->text(), QStringLiteral("Unconfirmed — it has not said which unit it is"));
    // Without an answer there is no unit to confirm, so the button stays hidden.
    EXPECT_FALSE(row->identityButton()->isVisibleTo(row));

    store->noteHardwareID(QStringLiteral("videohub-uid:AAA"), QStringLiteral("Studio Hub"), hub.id);
    receipt.refresh();
    EXPECT_EQ(row->identityLabel()->text(), QStringLiteral("Answering as Studio Hub"));
    ASSERT_TRUE(row->identityButton()->isVisibleTo(row));
    EXPECT_EQ(row->identityButton()->text(), QStringLiteral("Confirm identity"));
    // One button serves two cases. Here it ties the entry to the unit now answering; after a
    // mismatch it reads "Accept" and swaps the recorded unit for the new one. Each has its own
    // undo name.
    row->identityButton()->click();
    receipt.refresh();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Confirm Device"));
    EXPECT_EQ(row->identityLabel()->text(), QStringLiteral("Confirmed · Studio Hub"));

    // The entry is confirmed against AAA, so an answer from BBB is a mismatch. It is reported
    // without changing the entry until the button is pressed.
    store->noteHardwareID(QStringLiteral("videohub-uid:BBB"), QStringLiteral("Spare Hub"), hub.id);
    receipt.refresh();
    EXPECT_EQ(row->identityLabel()->text(),
              QStringLiteral("Answering as Spare Hub — not the one this entry was confirmed against"));
    EXPECT_EQ(row->identityButton()->text(), QStringLiteral("Accept"));
    row->identityButton()->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Accept Answering Unit"));
    // Accepting has replaced AAA in the saved entry, not only the wording in the row.
    EXPECT_EQ(store->connections().first().hardwareID, QStringLiteral("videohub-uid:BBB"));
}

namespace {

// The leftmost column a label's text is drawn in, read from the row as painted: the first
// column right of `from` in the label's band whose colour differs from the row's ground there.
int firstInk(const QImage &shot, const QWidget *row, const QLabel *label, int from)
{
    // The label's rectangle in the row's coordinates. Only its height bounds the search, which
    // keeps ink from the lines above and below out of it.
    const QRect band(label->mapTo(row, QPoint()), label->size());
    // The ground colour is taken at the start column, halfway down the band, so that spot must be
    // free of text.
    const QRgb ground = shot.pixel(from, band.center().y());
    // Columns run in the outer loop, so the first hit is the leftmost one whatever its height. A
    // pixel counts when its grey differs from the ground by more than 40 of 255: on a ground of
    // 255, a faint edge of 230 is passed over and a stroke of 200 is taken.
    for (int x = from; x < shot.width(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (qAbs(qGray(shot.pixel(x, y)) - qGray(ground)) > 40)
                return x;
    // No ink was found up to the right edge of the picture. Callers have to rule this value out
    // before comparing positions.
    return -1;
}

} // namespace

// A row's hardware line and its connection word start at one left edge, whether an identity
// follows the word or not, at the sheet's width, and what follows the word reads whole.
TEST_F(Receipt, ARowsLinesStartAtOneLeftEdge)
{
    // A simulated device with no address, and two of different types that have one, give rows with
    // different words and details to line up.
    RouterConnection simulated = device(QStringLiteral("Sim"), RouterVendor::simulator);
    simulated.simulates = RouterVendor::blackmagicATEM;
    const RouterConnection atem =
        device(QStringLiteral("ATEM"), RouterVendor::blackmagicATEM, QStringLiteral("10.0.0.9"), 9910);
    const RouterConnection hub =
        device(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    AddDeviceReceipt &receipt = open({simulated, atem, hub});
    // 600 is the width AddDeviceSheet::sheetSize gives, so the rows are measured with the room
    // they have in use.
    receipt.resize(600, 600);
    QApplication::processEvents();
    ASSERT_EQ(receipt.rows().size(), 3);
    for (ReceiptRow *row : receipt.rows()) {
        SCOPED_TRACE(row->entry().name.toStdString());
        const QImage shot = row->grab().toImage();
        // The search starts at the name field's left edge, so anything drawn further left in the
        // row is not mistaken for text.
        const int column = row->nameField()->mapTo(row, QPoint()).x();
        const int hardware = firstInk(shot, row, row->hardwareLabel(), column);
        const int status = firstInk(shot, row, row->statusLabel(), column);
        // Two failed searches would both give -1 and count as aligned, so a missing line is caught
        // here first.
        ASSERT_GE(hardware, 0);
        // Two pixels of slack, since letters begin at slightly different distances from where
        // their text starts.
        EXPECT_NEAR(status, hardware, 2) << "the word \"" << row->statusLabel()->text().toStdString()
                                         << "\" starts where the line above it starts";
        CutTextChecks::expectNothingCut(row, row->entry().name);
    }
}

TEST_F(Receipt, DoneMakesTheGroupAndOpensItInTheSidebar)
{
    const RouterConnection a = device(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.31"), 9993);
    const RouterConnection b = device(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.32"), 9993);
    AddDeviceReceipt &receipt = open({a, b});
    // Two devices of one kind landed together, which is what brings up the offer to group them.
    ASSERT_TRUE(receipt.groupOffer()->isVisibleTo(&receipt));
    EXPECT_EQ(receipt.groupSwitch()->text(), QStringLiteral("Group these 2 as"));
    EXPECT_FALSE(receipt.groupNameField()->isVisibleTo(&receipt));
    // Switching the offer on reveals the name field with a name made from the type.
    receipt.groupSwitch()->setChecked(true);
    EXPECT_TRUE(receipt.groupNameField()->isVisibleTo(&receipt));
    EXPECT_EQ(receipt.groupNameField()->text(), QStringLiteral("HyperDeck Group"));
    // The spaces around the name are there to be trimmed when Done makes the group.
    receipt.groupNameField()->setText(QStringLiteral("  Rack A "));
    receipt.doneButton()->click();

    ASSERT_EQ(store->groups().groups().size(), 1);
    const DeviceGroup group = store->groups().groups().first();
    EXPECT_EQ(group.name, QStringLiteral("Rack A"));
    // Compared as sets, because the order of the members does not matter here.
    EXPECT_EQ(QSet<QUuid>(group.memberIDs.cbegin(), group.memberIDs.cend()), (QSet<QUuid>{a.id, b.id}));
    // The loaded sidebar state holds the new group's id, so the group stands open.
    EXPECT_TRUE(SidebarTree::load().contains(group.id));
    EXPECT_EQ(receipt.transportNotes().size(), 1) << "the closing offload note";
}

TEST_F(Receipt, TwoDecksJoinTheOneGroupOfTheirKind)
{
    const RouterConnection a = device(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.31"), 9993);
    const RouterConnection b = device(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.32"), 9993);
    const RouterConnection c = device(QStringLiteral("Deck C"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.33"), 9993);
    const RouterConnection d = device(QStringLiteral("Deck D"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.34"), 9993);
    // Only c and d are saved and grouped beforehand. a and b enter through open(), so the offer
    // concerns just those two.
    store->add(c);
    store->add(d);
    std::optional<DeviceGroup> existing = store->newGroup(c, {d});
    ASSERT_TRUE(existing);
    // The group is named before it is saved, since the switch's text quotes the name.
    existing->name = QStringLiteral("Rack A");
    store->groups().save(*existing);
    RouterConnection transport =
        device(QStringLiteral("Offload"), RouterVendor::hyperDeckTransport, QStringLiteral("10.0.0.50"), 21);
    // The source's address has a leading space on purpose. It must still match Deck A's host, and
    // the note must show it trimmed.
    transport.transferSources.append(
        TransferSource{QUuid::createUuid(), QStringLiteral("A"), QStringLiteral(" 10.0.0.31"), std::nullopt});
    store->add(transport);

    AddDeviceReceipt &receipt = open({a, b});
    EXPECT_EQ(receipt.groupSwitch()->text(), QStringLiteral("Add these 2 to “Rack A”"));
    const QList<QLabel *> notes = receipt.transportNotes();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.first()->text(),
              QStringLiteral("“Offload” already reads 10.0.0.31 — Confirm tells it which unit to expect."));
    receipt.groupSwitch()->setChecked(true);
    receipt.doneButton()->click();
    // The two newcomers join the two existing members in the same group, 2 + 2 = 4, rather than
    // forming a second group.
    EXPECT_EQ(store->groups().groups().first().memberIDs.size(), 4);
}

TEST(ReceiptLines, SaysWhatAndWhereEachDeviceIs)
{
    // A simulator has no address and nothing to reach, so its word stays "Simulated" even when the
    // status passed in is a failure.
    RouterConnection simulator;
    simulator.vendor = RouterVendor::simulator;
    simulator.host.clear();
    simulator.port = 0;
    EXPECT_EQ(ReceiptLines::statusWord(simulator, ConnectionStatus::failed(QStringLiteral("x"))),
              QStringLiteral("Simulated"));
    EXPECT_EQ(ReceiptLines::hardwareLine(simulator, QString()), QStringLiteral("in memory"));
    // The separating dot appears only when there is a product name to put before the place.
    EXPECT_EQ(ReceiptLines::hardwareLine(simulator, QStringLiteral("Smart Videohub")),
              QStringLiteral("Smart Videohub · in memory"));

    RouterConnection hub;
    // The host is trimmed before it is joined to the port, which is 9990 on a record left at its
    // defaults.
    hub.host = QStringLiteral(" 10.0.0.5 ");
    EXPECT_EQ(ReceiptLines::hardwareLine(hub, QString()), QStringLiteral("10.0.0.5:9990"));
    EXPECT_EQ(ReceiptLines::statusWord(hub, ConnectionStatus::failed(QStringLiteral("x"))),
              QStringLiteral("No answer"));
    // The line falls back step by step: the host if there is one, then a mention of the Bonjour
    // name, then the type's own name. The Bonjour name itself is not shown here.
    hub.host.clear();
    hub.bonjourName = QStringLiteral("Studio Hub");
    EXPECT_EQ(ReceiptLines::hardwareLine(hub, QString()), QStringLiteral("by Bonjour name"));
    hub.bonjourName.reset();
    EXPECT_EQ(ReceiptLines::hardwareLine(hub, QString()), QStringLiteral("Blackmagic Videohub"));
}
