// The visit's ledger, the seeds and stages it hands around, reseeding and the commit buttons.
#include "AddFixture.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/adddevice/AddressSeed.h"

#include <QSignalSpy>

using Origin = AddDeviceFlow::Origin;
using Control = AddCommit::Control;

class Flow : public AddFixture { };

TEST_F(Flow, LandedFollowsTheStoreWhileTheLedgerKeepsWhatWasCommitted)
{
    AddDeviceFlow flow;
    EXPECT_TRUE(flow.landed(*store).isEmpty());
    // The origin is form before anything is recorded, which is why a first record from the form
    // sends no origin signal in the next test.
    EXPECT_EQ(flow.lastOrigin(), Origin::form);
    EXPECT_EQ(flow.lastCommitted(), std::nullopt);

    const RouterConnection hub =
        saved(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    const RouterConnection deck =
        saved(QStringLiteral("Deck"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.2"));
    flow.record(hub, Origin::door);
    flow.record(deck, Origin::door);
    flow.record(hub, Origin::door);
    // Only the store's entry gets the new name; the local hub and the copy held by the flow keep
    // the old one.
    store->rename(hub.id, QStringLiteral("Renamed Hub"));

    // The ledger keeps ids in the order they were recorded, here hub, deck, hub, and each is
    // looked up in the store at the time of the call. That is why the new name shows up.
    const QList<RouterConnection> landed = flow.landed(*store);
    ASSERT_EQ(landed.size(), 3) << "an id recorded twice lands twice";
    EXPECT_EQ(landed.at(0).name, QStringLiteral("Renamed Hub"));
    EXPECT_EQ(landed.at(1).id, deck.id);
    EXPECT_EQ(flow.lastCommitted()->name, QStringLiteral("Hub")) << "kept as it was recorded";

    // After the first removal the second device moves up to index 0, so the same line twice
    // empties the store.
    store->remove(store->connections().at(0));
    store->remove(store->connections().at(0));
    // Ids with no entry in the store are left out, while the last origin and the last record do
    // not depend on the store and stay.
    EXPECT_TRUE(flow.landed(*store).isEmpty());
    EXPECT_EQ(flow.lastOrigin(), Origin::door);
    EXPECT_EQ(flow.lastCommitted()->id, hub.id);
}

TEST_F(Flow, NotifiesOnlyOfRealChanges)
{
    AddDeviceFlow flow;
    QSignalSpy added(&flow, &AddDeviceFlow::addedChanged);
    QSignalSpy origin(&flow, &AddDeviceFlow::lastOriginChanged);
    QSignalSpy committed(&flow, &AddDeviceFlow::lastCommittedChanged);
    // This device never enters the store, as recording works without one.
    const RouterConnection one = device(QStringLiteral("One"), RouterVendor::blackmagicVideohub);

    flow.record(one, Origin::form);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(origin.count(), 0) << "form was already the origin";
    EXPECT_EQ(committed.count(), 1);

    // The id is appended a second time, but the origin and the last record compare equal to what
    // is held, so their signals stay silent.
    flow.record(one, Origin::form);
    EXPECT_EQ(added.count(), 2) << "appending always notifies";
    EXPECT_EQ(committed.count(), 1) << "an equal record changes nothing";

    const QList<RouterConnection> batch = {device(QStringLiteral("A"), RouterVendor::blackmagicVideohub),
                                           device(QStringLiteral("B"), RouterVendor::blackmagicVideohub),
                                           device(QStringLiteral("C"), RouterVendor::blackmagicVideohub)};
    flow.record(batch, Origin::door);
    EXPECT_EQ(added.count(), 3) << "a batch notifies once";
    EXPECT_EQ(origin.count(), 1);
    // The first two ids are the ones recorded singly above; from index 2 on come the three of the
    // batch, in order.
    EXPECT_EQ(flow.added().mid(2), (QList<QUuid>{batch[0].id, batch[1].id, batch[2].id}));
    // The last device of a batch becomes the last committed.
    EXPECT_EQ(flow.lastCommitted(), batch[2]);

    flow.record(QList<RouterConnection>{}, Origin::door);
    EXPECT_EQ(added.count(), 4) << "even an empty batch notifies";
    // Two single records and a batch of three make 5; the empty batch adds none.
    EXPECT_EQ(flow.added().size(), 5);
    // An empty batch has no last device, so the earlier record is cleared rather than kept.
    EXPECT_EQ(flow.lastCommitted(), std::nullopt);
}

TEST(AddressSeed, KeepsTheBlockOfFourGroupsOfNumbers)
{
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"192.168.10.21", u"192.168.10."},
        {u" \t10.0.0.7 ", u"10.0.0."},
        {u"300.1.2.3", u"300.1.2."},
        {u"١٠.٠.٠.٧", u"١٠.٠.٠."},
        {u"10.0.0", u""},
        {u"10.0.0.7.", u""},
        {u"10..0.7", u""},
        {u"1.2.3.x", u""},
        {u"studio-hub", u""},
        {u"::1", u""},
        {u"", u""},
    };
    for (const auto &[host, next] : cases)
        EXPECT_EQ(AddressSeed::reseeded(QString::fromUtf16(host)), QString::fromUtf16(next))
            << QString::fromUtf16(host).toStdString();
}

TEST(Reseeding, KeepsTheTypeAndSettingsButNoTieToTheUnit)
{
    // The vendor is not set, so the check on it below relies on blackmagicVideohub being the
    // record's default.
    RouterConnection hub;
    hub.name = QStringLiteral("Videohub 01");
    hub.host = QStringLiteral("10.0.0.21");
    hub.port = 9991;
    hub.accentHue = 0.4;
    hub.bonjourName = QStringLiteral("Studio Hub");
    hub.bonjourType = QStringLiteral("_videohub._tcp");
    hub.hardwareID = QStringLiteral("videohub-uid:7C2E");
    hub.deckID = 3;
    hub.position = QStringLiteral("Rack 2");

    const RouterConnection next = reseeded(hub, QStringLiteral("Videohub 02"));
    // The store finds entries by id, so a copy that kept it would stand for the first device.
    EXPECT_NE(next.id, hub.id);
    EXPECT_EQ(next.name, QStringLiteral("Videohub 02"));
    EXPECT_EQ(next.vendor, RouterVendor::blackmagicVideohub);
    EXPECT_EQ(next.host, QStringLiteral("10.0.0."));
    EXPECT_EQ(next.port, 9991);
    EXPECT_EQ(next.accentHue, 0.4);
    // The service name, the unit id, the deck number and the rack position belong to one physical
    // unit. The discovered list matches saved entries by service name, so a kept name would make
    // the new entry pass for the first unit.
    EXPECT_EQ(next.bonjourName, std::nullopt);
    EXPECT_EQ(next.bonjourType, std::nullopt);
    EXPECT_EQ(next.hardwareID, std::nullopt);
    EXPECT_EQ(next.deckID, std::nullopt);
    EXPECT_TRUE(next.position.isEmpty());
}

TEST(AddStage, EqualOnlyForTheSameCaseAndSeed)
{
    const AddDeviceSeed seed{RouterConnection{}, false, std::nullopt, QStringLiteral("Videohub 01"), true};
    AddDeviceSeed other = seed;
    // A fresh record gets its own id, and that alone makes the two seeds differ.
    other.draft = RouterConnection{};
    EXPECT_EQ(AddStage(AddStages::Details{seed}), AddStage(AddStages::Details{seed}));
    EXPECT_NE(AddStage(AddStages::Details{seed}), AddStage(AddStages::Details{other}));
    EXPECT_NE(AddStage(AddStages::Details{seed}), AddStage(AddStages::Receipt{}));
    EXPECT_EQ(AddStage(AddStages::Receipt{}), AddStage(AddStages::Receipt{}));
}

TEST(AddCommit, OffersTheButtonsOfEachEditorState)
{
    using L = QList<Control>;
    // The first flag chooses save over add. When adding, the second drops cancel, the third brings
    // done, and the fourth lets addAnother stand beside done: false, true, true, false gives done
    // and add. When saving, the last two bring no further button. The lists also fix the order of
    // the buttons.
    EXPECT_EQ(AddCommit::controls(true, false, false, true), (L{Control::cancel, Control::save}));
    EXPECT_EQ(AddCommit::controls(true, true, true, true), (L{Control::save}));
    EXPECT_EQ(AddCommit::controls(false, false, false, true), (L{Control::cancel, Control::add}));
    EXPECT_EQ(AddCommit::controls(false, true, false, true), (L{Control::add}));
    EXPECT_EQ(AddCommit::controls(false, true, true, true),
              (L{Control::done, Control::addAnother, Control::add}));
    EXPECT_EQ(AddCommit::controls(false, true, true, false), (L{Control::done, Control::add}));

    RouterConnection record;
    for (const RouterVendor vendor :
         {RouterVendor::blackmagicCapture, RouterVendor::deckGroup, RouterVendor::hyperDeckTransport,
          RouterVendor::blackmagicMediaPlayer}) {
        record.vendor = vendor;
        EXPECT_FALSE(AddCommit::allowsAnother(record)) << RouterVendors::rawValue(vendor).toStdString();
    }
    record.vendor = RouterVendor::simulator;
    // The simulated type is one that was refused just above as a real device, so the vendor field
    // decides and not what is simulated.
    record.simulates = RouterVendor::hyperDeckTransport;
    EXPECT_TRUE(AddCommit::allowsAnother(record)) << "a simulated device always allows another";
    record.vendor = RouterVendor::blackmagicATEM;
    // Cleared so that the last check sees a plain ATEM and not a leftover of the simulated one.
    record.simulates = std::nullopt;
    EXPECT_TRUE(AddCommit::allowsAnother(record));
}
