#include "links/PadAssignment.h"

#include "core/Json.h"

#include <gtest/gtest.h>

namespace {

RouterConnection rigRecord(const QString &name, std::optional<int> host,
                           QList<std::pair<int, QString>> heads = {},
                           RouterVendor vendor = RouterVendor::panasonicCamera)
{
    RouterConnection record;
    record.name = name;
    record.vendor = vendor;
    record.hostCameraNumber = host;
    for (const auto &[number, headName] : heads) {
        CameraEndpoint head;
        head.number = number;
        head.name = headName;
        record.cameras.append(head);
    }
    return record;
}

PadAssignment::Seat seatOn(const QList<RouterConnection> &records, const QUuid &device, qint64 button)
{
    for (const PadAssignment::Seat &seat : PadAssignment::seats(records)) {
        if (seat.deviceID == device && seat.button == button)
            return seat;
    }
    ADD_FAILURE() << "no seat";
    return {};
}

DeviceLink panelLink(const QUuid &panel, QMap<qint64, qint64> mapping, bool passThrough = false)
{
    DeviceLink link;
    link.trigger = DeviceLink::ControllerSelection{panel};
    link.action = DeviceLink::Route{QUuid::createUuid(), 1, 0};
    link.mapping = mapping;
    link.passesThroughUnmapped = passThrough;
    return link;
}

} // namespace

TEST(PadAssignment, SeatsOfRigsOnlyInButtonThenNameOrder)
{
    RouterConnection router;
    router.vendor = RouterVendor::blackmagicVideohub;
    RouterConnection plainSimulator = rigRecord(QStringLiteral("Sim"), 1, {}, RouterVendor::simulator);
    RouterConnection simulatedCamera = rigRecord(QStringLiteral("Sim Cam"), 4, {}, RouterVendor::simulator);
    simulatedCamera.simulates = RouterVendor::viscaCamera;
    const RouterConnection visca =
        rigRecord(QStringLiteral("Visca"), std::nullopt, {{3, QString()}}, RouterVendor::viscaCamera);
    // "é" written composed and decomposed names the same seat twice: the id decides.
    const RouterConnection a = rigRecord(QStringLiteral("Cam\u00e9"), 2);
    const RouterConnection b = rigRecord(QStringLiteral("Came\u0301"), 2);
    const QList<PadAssignment::Seat> seats =
        PadAssignment::seats({router, plainSimulator, simulatedCamera, visca, a, b});
    ASSERT_EQ(seats.size(), 5);
    EXPECT_EQ(seats[0].button, 1);
    EXPECT_EQ(seats[0].id(), Json::uuidText(visca.id) + QStringLiteral("/own"));
    EXPECT_FALSE(seats[0].lightable);
    EXPECT_EQ(Json::uuidText(seats[1].deviceID) < Json::uuidText(seats[2].deviceID), true);
    EXPECT_EQ(seats[3].name, QStringLiteral("Camera 3"));
    EXPECT_EQ(seats[4].deviceID, simulatedCamera.id);
    EXPECT_TRUE(seats[4].lightable);
}

TEST(PadAssignment, MovingSwapsWithTheSeatsOnTheNumber)
{
    const RouterConnection a = rigRecord(QStringLiteral("A"), 1, {{2, QStringLiteral("A2")}});
    const RouterConnection b = rigRecord(QStringLiteral("B"), 3);
    const QList<RouterConnection> records{a, b};
    const PadAssignment::Move move = PadAssignment::moving(seatOn(records, b.id, 3), 2, records);
    EXPECT_EQ(move.renumbers, (QList<PadAssignment::Renumber>{{b.id, 3, 2}, {a.id, 2, 3}}));
    EXPECT_EQ(move.freed, (QSet<qint64>{2, 3}));
    ASSERT_EQ(move.connections.size(), 2);
    EXPECT_LT(Json::uuidText(move.connections[0].id), Json::uuidText(move.connections[1].id));
    for (const RouterConnection &record : move.connections) {
        if (record.id == b.id)
            EXPECT_EQ(record.hostCameraNumber, 2);
        else
            EXPECT_EQ(record.cameras[0].number, 3);
    }

    // The panel's route link keeps each camera on its own input; rigs' tally links follow their map.
    const QUuid panel = QUuid::createUuid();
    DeviceLink tallyA;
    tallyA.action = DeviceLink::CameraTallyProgram{a.id};
    tallyA.mapping = {{4, 2}};
    DeviceLink tallyB;
    tallyB.action = DeviceLink::CameraTallyPreview{b.id};
    tallyB.mapping = {{9, 3}};
    DeviceLink route = panelLink(panel, {{1, 5}, {2, 6}, {3, 7}});
    route.outputs = QMap<qint64, qint64>{{2, 10}};
    const DeviceLink passing = panelLink(panel, {}, true);
    const PadAssignment::Relink relink =
        PadAssignment::relinked({route, tallyA, tallyB, passing}, move, panel);
    ASSERT_EQ(relink.changed.size(), 4);
    EXPECT_TRUE(relink.unsure.isEmpty());
    EXPECT_EQ(relink.changed[0].mapping, (QMap<qint64, qint64>{{1, 5}, {3, 6}, {2, 7}}));
    EXPECT_EQ(relink.changed[0].outputs, (QMap<qint64, qint64>{{3, 10}}));
    EXPECT_EQ(relink.changed[1].mapping, (QMap<qint64, qint64>{{4, 3}}));
    EXPECT_EQ(relink.changed[2].mapping, (QMap<qint64, qint64>{{9, 2}}));
    EXPECT_EQ(relink.changed[3].mapping, (QMap<qint64, qint64>{{3, 2}, {2, 3}}));
    EXPECT_TRUE(relink.changed[3].passesThroughUnmapped);
}

TEST(PadAssignment, NumbersAreHeldToOneTo200AndAMoveToItselfIsEmpty)
{
    const RouterConnection a = rigRecord(QStringLiteral("A"), 5);
    for (const auto &[wanted, got] : QList<std::pair<qint64, qint64>>{{0, 1}, {-4, 1}, {250, 200}, {7, 7}}) {
        const PadAssignment::Move move = PadAssignment::moving(seatOn({a}, a.id, 5), wanted, {a});
        ASSERT_EQ(move.renumbers.size(), 1);
        EXPECT_EQ(move.renumbers[0].to, got);
    }
    EXPECT_EQ(PadAssignment::moving(seatOn({a}, a.id, 5), 5, {a}), PadAssignment::Move{});
    // A head deleted since the seat was listed is skipped: nothing moves.
    RouterConnection withHead = rigRecord(QStringLiteral("H"), 1, {{2, QString()}});
    const PadAssignment::Seat head = seatOn({withHead}, withHead.id, 2);
    withHead.cameras.clear();
    EXPECT_EQ(PadAssignment::moving(head, 4, {withHead}), PadAssignment::Move{});
}

TEST(PadAssignment, LinksThatCannotFollowSafelyAreUnsure)
{
    const QUuid panel = QUuid::createUuid();
    // Stuck: camera 1 moves to 5 while another rig's camera still holds 1.
    const RouterConnection a = rigRecord(QStringLiteral("A"), 1);
    const RouterConnection b = rigRecord(QStringLiteral("B"), 1);
    const PadAssignment::Move stuck = PadAssignment::moving(seatOn({a, b}, a.id, 1), 5, {a, b});
    EXPECT_TRUE(stuck.freed.isEmpty());
    const DeviceLink keyed = panelLink(panel, {{1, 3}});
    const DeviceLink passing = panelLink(panel, {}, true);
    const DeviceLink elsewhere = panelLink(panel, {{2, 3}});
    PadAssignment::Relink relink = PadAssignment::relinked({keyed, passing, elsewhere}, stuck, panel);
    EXPECT_EQ(relink.unsure, (QList<DeviceLink>{keyed, passing}));
    EXPECT_TRUE(relink.changed.isEmpty());

    // Collision: 2 moves to the empty 5, but the link already has a key 5.
    const RouterConnection c = rigRecord(QStringLiteral("C"), 2);
    const PadAssignment::Move onto = PadAssignment::moving(seatOn({c}, c.id, 2), 5, {c});
    const DeviceLink both = panelLink(panel, {{2, 1}, {5, 2}});
    relink = PadAssignment::relinked({both}, onto, panel);
    EXPECT_EQ(relink.unsure, QList<DeviceLink>{both});

    // Renumbers that change nothing give nothing.
    PadAssignment::Move idle;
    idle.renumbers = {{c.id, 2, 2}};
    relink = PadAssignment::relinked({both}, idle, panel);
    EXPECT_TRUE(relink.changed.isEmpty() && relink.unsure.isEmpty());
}
