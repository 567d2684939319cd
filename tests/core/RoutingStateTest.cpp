/*
 * Checks the routing state and the small models around it: route and lock lookups, port numbering,
 * multi-view layouts, status texts, and the JSON form of ports, levels, salvos and panels. The
 * state tests build a state through its setters and then query it or compare it with one built
 * another way. Indexes count from zero, while the numbers shown to a user count from one unless
 * the device supplies its own, and several tests concern that difference. The JSON tests expect
 * strict decoding: a wrong or missing required value rejects the whole object.
 */
#include "core/ConnectionStatus.h"
#include "core/MultiViewConfig.h"
#include "core/PortNumbers.h"
#include "core/RouterState.h"
#include "core/RoutingModes.h"
#include "core/Salvo.h"
#include "core/SubPanel.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object and records no failure. Literals must therefore
// be valid JSON, or a row expecting rejection would be rejected for another reason than the one it
// lists.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The label counts from one, so index 0 is "In 1". Without a device number the port also shows
// index + 1 as its number.
Port source(int index, std::optional<int> deviceNumber = std::nullopt)
{
    return Port{index, PortKind::source, QStringLiteral("In %1").arg(index + 1), deviceNumber};
}

} // namespace

TEST(RoutingState, SourceLookupCoversMissingLevelsAndDestinations)
{
    RouterState state;
    // The setter takes level, destination, source, whereas the lookup takes destination, then
    // level. This entry is therefore found as source(2, 0).
    state.routing.set(0, 2, 7);
    state.routing.set(3, 0, 1);

    EXPECT_EQ(state.source(2, 0), 7);
    EXPECT_EQ(state.source(0, 3), 1);
    EXPECT_EQ(state.source(2, 1), std::nullopt); // level the routing lacks
    EXPECT_EQ(state.source(1, 0), std::nullopt); // destination the level lacks
    EXPECT_EQ(state.source(100, 0), std::nullopt); // beyond every destination
    // Negative indexes are answered as unset and need no check by the caller.
    EXPECT_EQ(state.source(-1, 0), std::nullopt);
    EXPECT_EQ(state.source(0, -1), std::nullopt);
    // Routes come out by level, in the same order as Route lists its fields: level, destination,
    // source.
    EXPECT_EQ(state.routing.routes(), (QList<Route>{{0, 2, 7}, {3, 0, 1}}));
}

// However the state stores its entries, room once used for a high index must not affect equality.
// Otherwise two states with the same routes could compare as different.
TEST(RoutingState, ClearedEntriesLeaveNoTraceInEquality)
{
    RouterState state;
    state.routing.set(1, 900, 4);
    state.routing.set(1, 3, 4);
    // Setting an unset source removes the route.
    state.routing.set(1, 900, std::nullopt);
    state.lockedDestinations.insert(700);
    state.lockedDestinations.remove(700);

    RouterState expected;
    expected.routing.set(1, 3, 4);
    EXPECT_EQ(state, expected);

    // Removes the last route of level 1; the level itself must vanish too for the routing to count
    // as empty.
    state.routing.set(1, 3, std::nullopt);
    EXPECT_TRUE(state.routing.isEmpty());
    EXPECT_EQ(state, RouterState{});
}

TEST(RoutingState, IndexesOutsideTheDeviceRangeAreNeverStored)
{
    RouterState state;
    // The limit is exclusive, so the limit itself is already refused, as a destination and as a
    // level. Such calls are ignored without an error.
    state.routing.set(0, deviceIndexLimit, 1);
    state.routing.set(deviceIndexLimit, 0, 1);
    state.routing.set(0, -1, 1);
    // Level and destination are valid here, and the negative source alone makes the entry
    // unacceptable.
    state.routing.set(0, 5, -3);
    state.lockedDestinations.insert(deviceIndexLimit);
    state.lockedDestinations.insert(-1);
    EXPECT_EQ(state, RouterState{});
    EXPECT_FALSE(state.isLocked(-1));
}

TEST(RoutingState, SetQueries)
{
    RouterState state;
    // Neighbouring and widely spaced indexes are mixed so that a slip by one, or a set that stops
    // growing early, would show.
    state.lockedDestinations = {0, 63, 64, 4095};
    state.lockedByOthers = {64};
    state.mutedDestinations = {2};

    EXPECT_TRUE(state.isLocked(63));
    EXPECT_TRUE(state.isLocked(64));
    EXPECT_TRUE(state.isLocked(4095));
    EXPECT_FALSE(state.isLocked(1));
    EXPECT_FALSE(state.isLocked(4096));
    EXPECT_TRUE(state.isLockedByOther(64));
    // Destination 0 is locked but not by someone else; the two sets are answered independently.
    EXPECT_FALSE(state.isLockedByOther(0));
    EXPECT_TRUE(state.isMuted(2));
    EXPECT_FALSE(state.isMuted(64));
    // The indexes are returned in ascending order.
    EXPECT_EQ(state.lockedDestinations.indexes(), (QList<int>{0, 63, 64, 4095}));
}

TEST(RoutingState, IndexOfNumber)
{
    // The three states cover lists with no device numbers, with device numbers throughout, and
    // with both. In the mixed list the first port shows 1 by its position and the second shows 10
    // from the device.
    RouterState plain;
    plain.sources = {source(0), source(1), source(2)};
    RouterState deviceNumbered;
    deviceNumbered.sources = {source(0, 0), source(1, 1), source(2, 2)};
    RouterState mixed;
    mixed.sources = {source(0), source(1, 10)};
    mixed.destinations = {Port{0, PortKind::destination, QStringLiteral("Out"), std::nullopt}};

    // Points at the states above, which outlive the rows, so no state is copied.
    struct Row {
        const RouterState *state;
        int number;
        PortKind kind;
        int index;
    };
    // A number that no port shows still gives an index. In a list without device numbers it is the
    // number less one, so 5 gives 4 and 0 gives -1; if any port has a device number, it is the
    // number itself, so 7 gives 7. The choice is made per kind: the mixed state's destinations
    // have no device numbers, so 3 gives 2.
    const Row rows[] = {
        {&plain, 2, PortKind::source, 1},
        {&plain, 5, PortKind::source, 4},
        {&plain, 0, PortKind::source, -1},
        {&deviceNumbered, 1, PortKind::source, 1},
        {&deviceNumbered, 7, PortKind::source, 7},
        {&mixed, 1, PortKind::source, 0},
        {&mixed, 10, PortKind::source, 1},
        {&mixed, 2, PortKind::source, 2}, // numbered list: the number itself
        {&mixed, 1, PortKind::destination, 0},
        {&mixed, 3, PortKind::destination, 2},
        {&plain, 4, PortKind::destination, 3}, // empty list
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.state->indexOfNumber(row.number, row.kind), row.index) << "number " << row.number;
}

// A number names the first port that shows it, and the lookup follows its list when the ports'
// numbers change or a port is added, a label changing beside them.
TEST(RoutingState, PortNumbersFollowTheirList)
{
    // Before it has followed a list, the lookup finds nothing.
    PortNumbers numbers;
    EXPECT_EQ(numbers.find(1), std::nullopt);
    QList<Port> ports = {source(0), source(1), source(2)};
    numbers.follow(ports);
    EXPECT_EQ(numbers.find(3), 2);
    EXPECT_EQ(numbers.find(0), std::nullopt);

    // The count stays at three while the numbers change, so comparing sizes would not reveal that
    // the lookup is out of date. Two ports now show 7, and the first one is returned.
    ports = {source(0, 7), source(1, 3), source(2, 7)}; // as many ports, numbered by the device
    numbers.follow(ports);
    EXPECT_EQ(numbers.find(7), 0);
    EXPECT_EQ(numbers.find(3), 1);
    EXPECT_EQ(numbers.find(2), std::nullopt);

    ports[0].label = QStringLiteral("Renamed");
    // The new port has index 9 and so shows 10, but it stands at position 3. The lookup answers
    // with the position in the list, not with the port's index.
    ports.append(source(9));
    numbers.follow(ports);
    EXPECT_EQ(numbers.find(10), 3);
    EXPECT_EQ(numbers.find(7), 0);
}

// The source and the mute are separate parts joined by a dot. With neither there is no text at
// all, which differs from an empty string.
TEST(RoutingState, FedByDetail)
{
    RouterState state;
    state.mutedDestinations = {1};
    const Port camera{3, PortKind::source, QStringLiteral("Camera 4"), std::nullopt};

    EXPECT_EQ(state.fedByDetail(0, std::nullopt), std::nullopt);
    EXPECT_EQ(state.fedByDetail(1, std::nullopt), QStringLiteral("Muted"));
    EXPECT_EQ(state.fedByDetail(0, camera), QStringLiteral("← Camera 4"));
    EXPECT_EQ(state.fedByDetail(1, camera), QStringLiteral("← Camera 4 · Muted"));
}

TEST(RoutingState, PortByIndex)
{
    QList<Port> ports;
    // Index 7 stands before 5 so that index and position disagree at the end of the list. Looking
    // only at the matching position would give the wrong port for 5 and nothing for 7, so the
    // lookup must compare the port's own index and search on.
    for (int index : {0, 1, 2, 3, 4, 7, 5})
        ports.append(source(index));

    EXPECT_EQ(RouterState::port(2, ports), source(2));
    EXPECT_EQ(RouterState::port(5, ports), source(5)); // position 5 holds index 7
    EXPECT_EQ(RouterState::port(7, ports), source(7));
    EXPECT_EQ(RouterState::port(-1, ports), std::nullopt);
    // Position 6 exists and holds index 5, but no port has index 6.
    EXPECT_EQ(RouterState::port(6, ports), std::nullopt);
    EXPECT_EQ(RouterState::port(0, {}), std::nullopt);
}

TEST(RoutingState, PortIdentity)
{
    EXPECT_EQ((Port{0, PortKind::destination, QString(), std::nullopt}).id(),
              QStringLiteral("destination-0"));
    EXPECT_EQ(source(3).id(), QStringLiteral("source-3"));
    // The two ports differ only in their device number, so that field has to enter the hash.
    EXPECT_NE(qHash(source(3)), qHash(source(3, 3)));
}

TEST(MultiViewConfigLayout, WindowsAndColumns)
{
    struct Row {
        std::optional<QString> layout;
        int views;
        int columns;
    };
    // The first part is the number of columns: "4X2" is 4 columns and 8 windows. The window count
    // needs exactly two numbers, otherwise it is 4, so "3x" gives 4 windows but still 3 columns.
    // In "3xax2" the middle part is passed over, giving 6. In " 3x3" the blank spoils the first
    // part, and columns fall back to 2. Numbers too large for an int count as no numbers.
    const Row rows[] = {
        {std::nullopt, 4, 2},
        {QStringLiteral("3x3"), 9, 3},
        {QStringLiteral("4X2"), 8, 4},
        {QStringLiteral("3x"), 4, 3},
        {QStringLiteral("x4"), 4, 4},
        {QStringLiteral("2x2x2"), 4, 2},
        {QStringLiteral("axb"), 4, 2},
        {QStringLiteral("3xax2"), 6, 3},
        {QStringLiteral(" 3x3"), 4, 2},
        {QStringLiteral(""), 4, 2},
        {QStringLiteral("99999999999x99999999999"), 4, 2},
    };
    for (const Row &row : rows) {
        MultiViewConfig config;
        // Leaves the key out altogether for the unset row, which keeps it distinct from the row
        // with an empty string.
        if (row.layout)
            config.raw.insert(QStringLiteral("Layout"), *row.layout);
        EXPECT_EQ(config.viewCount(), row.views)
            << row.layout.value_or(QStringLiteral("absent")).toStdString();
        EXPECT_EQ(config.columns(), row.columns)
            << row.layout.value_or(QStringLiteral("absent")).toStdString();
    }
}

// Letter case is ignored but blanks are not trimmed, so "TrUe" holds and "true " does not. An
// absent key reads as false.
TEST(MultiViewConfigLayout, BoolReadsOnlyTheWordTrue)
{
    const MultiViewConfig config{{{QStringLiteral("a"), QStringLiteral("TrUe")},
                                  {QStringLiteral("b"), QStringLiteral("yes")},
                                  {QStringLiteral("c"), QStringLiteral("1")},
                                  {QStringLiteral("d"), QStringLiteral("true ")}}};
    EXPECT_TRUE(config.boolValue(QStringLiteral("a")));
    EXPECT_FALSE(config.boolValue(QStringLiteral("b")));
    EXPECT_FALSE(config.boolValue(QStringLiteral("c")));
    EXPECT_FALSE(config.boolValue(QStringLiteral("d")));
    EXPECT_FALSE(config.boolValue(QStringLiteral("missing")));
}

TEST(ConnectionStatusText, SpokenDescription)
{
    EXPECT_EQ(ConnectionStatus::disconnected().spokenDescription(false), QStringLiteral("Offline"));
    // The demo suffix belongs to the connected state alone, so the flag changes nothing while
    // connecting.
    EXPECT_EQ(ConnectionStatus::connecting().spokenDescription(true), QStringLiteral("Connecting…"));
    EXPECT_EQ(ConnectionStatus::connected().spokenDescription(false), QStringLiteral("Online"));
    EXPECT_EQ(ConnectionStatus::connected().spokenDescription(true), QStringLiteral("Online, demo device"));
    // With an empty message the separating full stop is left out too.
    EXPECT_EQ(ConnectionStatus::failed(QString()).spokenDescription(false), QStringLiteral("Error"));
    EXPECT_EQ(ConnectionStatus::failed(QStringLiteral("Timed out.")).spokenDescription(false),
              QStringLiteral("Error. Timed out."));
    EXPECT_EQ(ConnectionStatus(), ConnectionStatus::disconnected());
    // The message takes part in equality, so a change of error text counts as a change of status.
    EXPECT_NE(ConnectionStatus::failed(QStringLiteral("a")), ConnectionStatus::failed(QStringLiteral("b")));
}

TEST(RoutingModesText, RawValuesRoundTrip)
{
    for (TakeMode mode : TakeModes::allCases())
        EXPECT_EQ(TakeModes::fromRaw(TakeModes::rawValue(mode)), mode);
    for (RouteViewMode mode : RouteViewModes::allCases())
        EXPECT_EQ(RouteViewModes::fromRaw(RouteViewModes::rawValue(mode)), mode);
    EXPECT_EQ(RoutingDirections::rawValue(RoutingDirection::destinationLed),
              QStringLiteral("destinationLed"));
    EXPECT_EQ(RoutingDirections::fromRaw(u"sourceLed"), RoutingDirection::sourceLed);
    EXPECT_EQ(TakeModes::fromRaw(u"Confirm"), std::nullopt);
    // Fixes the order of the list, not just its members.
    EXPECT_EQ(RouteViewModes::allCases(), (QList<RouteViewMode>{RouteViewMode::matrix, RouteViewMode::list}));
}

TEST(PortModelJson, PortAndLevel)
{
    const auto plain = Port::fromJson(object(R"({"index":3,"kind":"source","label":"Cam"})"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, (Port{3, PortKind::source, QStringLiteral("Cam"), std::nullopt}));
    // An unset device number leaves its key out instead of writing null, though null is accepted
    // when reading.
    EXPECT_FALSE(plain->toJson().contains(QLatin1StringView("deviceNumber")));

    // Zero is a real device number and must survive as such; treating it as unset would lose it
    // here.
    const Port numbered{0, PortKind::destination, QStringLiteral("Mon"), 0};
    EXPECT_EQ(Port::fromJson(numbered.toJson()), numbered);
    EXPECT_EQ(Port::fromJson(object(R"({"index":1,"kind":"source","label":"A","deviceNumber":null})")),
              (Port{1, PortKind::source, QStringLiteral("A"), std::nullopt}));

    const RouterLevel level{2, QStringLiteral("Audio 1"), LevelKind::audio};
    EXPECT_EQ(RouterLevel::fromJson(level.toJson()), level);
    EXPECT_EQ(level.toJson().value(QLatin1StringView("kind")), QStringLiteral("audio"));

    // Each row breaks one rule: a missing label, an unknown kind, text for a number, a fraction,
    // an index beyond 32 bits and a device number of the wrong type. 4294967296 is 2 to the power
    // of 32, which would turn into 0 if it were cut to 32 bits instead of refused.
    const char *broken[] = {
        R"({"index":3,"kind":"source"})",
        R"({"index":3,"kind":"input","label":"x"})",
        R"({"index":"3","kind":"source","label":"x"})",
        R"({"index":3.5,"kind":"source","label":"x"})",
        R"({"index":4294967296,"kind":"source","label":"x"})",
        R"({"index":3,"kind":"source","label":"x","deviceNumber":"1"})",
    };
    for (const char *json : broken)
        EXPECT_FALSE(Port::fromJson(object(json)).has_value()) << json;
    EXPECT_FALSE(RouterLevel::fromJson(object(R"({"index":0,"name":"V","kind":"Video"})")).has_value());
    EXPECT_FALSE(Route::fromJson(object(R"({"level":0,"destination":1})")).has_value());
}

TEST(PortModelJson, SalvoOptionalKeysAndIdentifiers)
{
    const auto bare = Salvo::fromJson(object(
        R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"Show","routes":[{"level":0,"destination":1,"source":2}]})"));
    ASSERT_TRUE(bare.has_value()) << bare.error().toStdString();
    EXPECT_EQ(bare->savedAt, std::nullopt);
    EXPECT_EQ(bare->panelID, std::nullopt);
    EXPECT_EQ(bare->routes, (QList<Route>{{0, 1, 2}}));
    const QJsonObject written = bare->toJson();
    // Neither optional key may appear while its value is unset.
    EXPECT_EQ(written.keys(), (QStringList{"id", "name", "routes"}));
    // The identifier was read in lower case and is written in upper case.
    EXPECT_EQ(written.value(QLatin1StringView("id")), QStringLiteral("8A6F0B7E-2C1D-4E5F-9A0B-1C2D3E4F5A6B"));

    Salvo full = *bare;
    // A UTC time in whole seconds, which gives the written form its "Z" and no fraction.
    full.savedAt = QDateTime(QDate(2026, 11, 14), QTime(9, 30), Qt::UTC);
    full.panelID = QUuid::createUuid();
    EXPECT_EQ(full.toJson().value(QLatin1StringView("savedAt")), QStringLiteral("2026-11-14T09:30:00Z"));
    EXPECT_EQ(Salvo::fromJson(full.toJson()), full);
    EXPECT_NE(qHash(full), qHash(*bare));

    // Optional keys may be missing, but once present they must be valid: a bad savedAt or panelID
    // rejects the salvo just as a bad identifier or route does.
    const char *broken[] = {
        R"({"id":"not-a-uuid","name":"S","routes":[]})",
        R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"S"})",
        R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"S","routes":[1]})",
        R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"S","routes":[],"savedAt":"yesterday"})",
        R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"S","routes":[],"panelID":"x"})",
    };
    for (const char *json : broken)
        EXPECT_FALSE(Salvo::fromJson(object(json)).has_value()) << json;
}

TEST(PortModelJson, SubPanel)
{
    // The empty destination list must be written and read back, since a missing list is an error,
    // as the last check shows.
    const SubPanel panel{QUuid::createUuid(), QStringLiteral("Cameras"), {0, 1, 5}, {}};
    EXPECT_EQ(SubPanel::fromJson(panel.toJson()), panel);
    // One text element among the indexes rejects the panel; the valid 0 before it is not kept.
    EXPECT_FALSE(
        SubPanel::fromJson(
            object(
                R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"P","sourceIndices":[0,"1"],"destinationIndices":[]})"))
            .has_value());
    EXPECT_FALSE(
        SubPanel::fromJson(
            object(R"({"id":"8a6f0b7e-2c1d-4e5f-9a0b-1c2d3e4f5a6b","name":"P","sourceIndices":[0]})"))
            .has_value());
}
