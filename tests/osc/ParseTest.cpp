#include "OSCPrinters.h"
#include "core/Port.h"
#include "core/PortNumbers.h"
#include "osc/OSCCommand.h"
#include "osc/OSCDirectory.h"

#include <gtest/gtest.h>

namespace {

namespace C = OSCCommands;
using OSCParses::NotOurs;
using OSCParses::Refused;
using OSCParses::Release;
using A = OSCArgument;

const QString unknownShort =
    QStringLiteral("Unknown address. See /vantrel/devices for what this app answers.");
const QString noArguments =
    QStringLiteral("This address takes no arguments (a button value of 0 or 1 is allowed).");

QString unknownLong(const QString &address)
{
    return QStringLiteral("Unknown address ") + address +
        QStringLiteral(". See /vantrel/devices for what this app answers.");
}

struct ParseCase {
    QString address;
    std::vector<OSCArgument> arguments;
    OSCParse expected;
};

TEST(OSCParseTest, ClassifiesAddressesAndArguments)
{
    const auto number = OSCPortRef::number;
    const auto label = OSCPortRef::label;
    const QString wildcards = QStringLiteral(
        "Wildcards are not accepted — one message addresses one device. Use a group to reach several decks.");
    const std::vector<ParseCase> cases = {
        {"/other/ping", {}, NotOurs{}},
        {"/vantrelx/ping", {}, NotOurs{}},
        {"/vantrel/pong", {}, NotOurs{}},
        {"/vantrel//pong", {}, NotOurs{}},
        {"/vantrel/main/routed", {}, NotOurs{}},
        {"/vantrel/deck/recording", {}, NotOurs{}},
        {"/vantrel", {}, Refused{unknownShort}},
        {"/vantrel/", {}, Refused{unknownShort}},
        {"/vantrel/main/take/", {}, Refused{unknownShort}},
        {"/vantrel/ma*n/take", {}, Refused{wildcards}},
        {"/vantrel/main/Take", {}, Refused{unknownLong("/vantrel/main/Take")}},
        {"/vantrel/a/b/c/d", {}, Refused{unknownLong("/vantrel/a/b/c/d")}},
        {"/vantrel/devices", {}, OSCCommand{C::Devices{}}},
        {"/vantrel/ping", {A::int32(0)}, Release{}},
        {"/vantrel/ping", {A::boolean(true)}, OSCCommand{C::Ping{}}},
        {"/vantrel/main/take", {A::int32(1)}, OSCCommand{C::Take{"main"}}},
        {"/vantrel/main/take", {A::float32(2.5f)}, OSCCommand{C::Take{"main"}}},
        {"/vantrel/main/take", {A::boolean(false)}, Release{}},
        {"/vantrel/main/take", {A::string("1")}, Refused{noArguments}},
        {"/vantrel/main/take", {A::int32(1), A::int32(1)}, Refused{noArguments}},
        {"/vantrel/subscribe", {}, OSCCommand{C::Subscribe{std::nullopt}}},
        {"/vantrel/subscribe", {A::float32(9000.0f)}, OSCCommand{C::Subscribe{9000}}},
        {"/vantrel/subscribe",
         {A::int32(65536)},
         Refused{"subscribe takes a UDP port from 1 to 65535, or nothing to use the port this message came "
                 "from."}},
        {"/vantrel/unsubscribe",
         {A::string("9000")},
         Refused{"unsubscribe takes a UDP port from 1 to 65535, or nothing to use the port this message came "
                 "from."}},
        {"/vantrel/subscribe",
         {A::int32(1), A::int32(2)},
         Refused{"subscribe takes at most one argument, a port."}},
        {"/vantrel/main/route",
         {A::int32(3), A::string("  Cam 1 ")},
         OSCCommand{C::Route{"main", number(3), label("Cam 1"), {}}}},
        {"/vantrel/main/route",
         {A::string("+4"), A::int32(1), A::int32(2)},
         OSCCommand{C::Route{"main", number(4), number(1), 2}}},
        {"/vantrel/main/route",
         {A::boolean(true), A::int32(1)},
         Refused{"route: the destination must be a number or a label."}},
        {"/vantrel/main/route",
         {A::int32(1), A::string(" ")},
         Refused{"route: the source must be a number or a label."}},
        {"/vantrel/main/route",
         {A::int32(1), A::int32(1), A::float32(1.5f)},
         Refused{"route: the level must be a whole number from 1."}},
        {"/vantrel/main/route",
         {A::int32(1), A::int32(1), A::int32(0)},
         Refused{"route: the level must be a whole number from 1."}},
        {"/vantrel/main/route",
         {A::int32(1)},
         Refused{"route takes a destination, a source and optionally a level."}},
        {"/vantrel/main/lock", {A::int32(4), A::boolean(true)}, OSCCommand{C::Lock{"main", number(4), true}}},
        {"/vantrel/main/lock", {A::int32(4), A::int32(0)}, OSCCommand{C::Lock{"main", number(4), false}}},
        {"/vantrel/main/lock",
         {A::int32(4), A::int32(2)},
         Refused{"lock takes a destination and 1 to lock or 0 to release."}},
        {"/vantrel/main/salvo", {A::string("  Show ")}, OSCCommand{C::Preset{"main", "Show"}}},
        {"/vantrel/main/preset", {A::string("   ")}, Refused{"preset takes the preset's name."}},
        {"/vantrel/main/salvo", {A::string("Show"), A::int32(0)}, Release{}},
        {"/vantrel/main/salvo",
         {A::string("Show"), A::string("x")},
         Refused{"salvo takes only its name (a button value of 0 or 1 is allowed)."}},
        {"/vantrel/deck/record", {}, OSCCommand{C::Deck{"deck", OSCDeckVerb::record, {}}}},
        {"/vantrel/deck/record",
         {A::string(" Take 1\n")},
         OSCCommand{C::Deck{"deck", OSCDeckVerb::record, "Take 1"}}},
        {"/vantrel/deck/record", {A::string(" \n")}, OSCCommand{C::Deck{"deck", OSCDeckVerb::record, {}}}},
        {"/vantrel/deck/record", {A::int32(1)}, OSCCommand{C::Deck{"deck", OSCDeckVerb::record, {}}}},
        {"/vantrel/deck/stop", {}, OSCCommand{C::Deck{"deck", OSCDeckVerb::stop, {}}}},
        {"/vantrel/group/decks/play", {}, OSCCommand{C::Group{"decks", OSCDeckVerb::play}}},
        {"/vantrel/group/decks/Play", {}, Refused{unknownLong("/vantrel/group/decks/Play")}},
        {"/vantrel/groups/decks/play", {}, Refused{unknownLong("/vantrel/groups/decks/play")}},
    };
    for (const ParseCase &each : cases) {
        const OSCParse parsed = OSCCommandParser::parse(OSCMessage{each.address, each.arguments});
        EXPECT_EQ(parsed, each.expected) << qPrintable(each.address);
    }
}

OSCDirectory directoryOf(const QStringList &names, QList<QUuid> *ids = nullptr)
{
    QList<OSCDirectory::Entry> entries;
    for (const QString &name : names)
        entries.append({QUuid::createUuid(), name});
    if (ids) {
        for (const auto &entry : entries)
            ids->append(entry.id);
    }
    return OSCDirectory(entries, QStringLiteral("device"));
}

TEST(OSCDirectoryTest, TokensAddressEachDeviceOnceOrByItsId)
{
    EXPECT_EQ(OSCDirectory::token("  Main Router "), "main_router");
    EXPECT_EQ(OSCDirectory::token("A/B"), std::nullopt);
    EXPECT_EQ(OSCDirectory::token("A#B"), std::nullopt);
    EXPECT_EQ(OSCDirectory::token(" \t"), std::nullopt);
    EXPECT_EQ(OSCDirectory::token("A\tB"), std::nullopt);

    QList<QUuid> ids;
    const OSCDirectory directory = directoryOf({"Deck", " deck ", "Main Router", "Odd/Name"}, &ids);
    EXPECT_EQ(directory.addressToken(ids[0]), OSCDirectory::idText(ids[0]));
    EXPECT_EQ(directory.addressToken(ids[1]), OSCDirectory::idText(ids[1]));
    EXPECT_EQ(directory.addressToken(ids[2]), "main_router");
    EXPECT_EQ(directory.addressToken(ids[3]), OSCDirectory::idText(ids[3]));

    EXPECT_EQ(directory.resolve("MAIN_ROUTER").value(), ids[2]);
    EXPECT_EQ(directory.resolve(ids[3].toString(QUuid::WithoutBraces).toLower()).value(), ids[3]);
    EXPECT_EQ(directory.resolve("main router").error().reason,
              QStringLiteral("No device is called “main router”. Spaces in a name are written as _."));
    const QString unknownId = OSCDirectory::idText(QUuid::createUuid());
    EXPECT_EQ(directory.resolve(unknownId).error().reason, "No device has the id " + unknownId + ".");
    EXPECT_EQ(directory.resolve("deck").error().reason,
              "2 devices are called “deck”: “Deck” (" + OSCDirectory::idText(ids[0]) + "), “ deck ” (" +
                  OSCDirectory::idText(ids[1]) + "). Use the id form to say which.");
}

QList<Port> ports(int count, bool deviceNumbers, const QStringList &labels = {})
{
    QList<Port> list;
    for (int i = 0; i < count; ++i) {
        Port port;
        port.index = i;
        port.kind = PortKind::destination;
        port.label = i < labels.size() ? labels[i] : QStringLiteral("Out %1").arg(i + 1);
        if (deviceNumbers)
            port.deviceNumber = i;
        list.append(port);
    }
    return list;
}

TEST(OSCDirectoryTest, PortsResolveByTheirOwnNumberingAndByLabel)
{
    const auto resolve = [](const OSCPortRef &ref, const QList<Port> &list) {
        PortNumbers numbers;
        numbers.follow(list);
        return OSCDirectory::resolvePort(ref, list, numbers, QStringLiteral("Output"),
                                         QStringLiteral("Main"));
    };
    EXPECT_EQ(resolve(OSCPortRef::number(0), ports(16, true)).value(), 0);
    EXPECT_EQ(resolve(OSCPortRef::number(15), ports(16, true)).value(), 15);
    EXPECT_EQ(resolve(OSCPortRef::number(16), ports(16, false)).value(), 15);
    EXPECT_EQ(resolve(OSCPortRef::number(0), ports(16, false)).error().reason, "Main has no output 0.");
    const QList<Port> labelled = ports(3, false, {" Cam 1 ", "Cam 2", "cam 2"});
    EXPECT_EQ(resolve(OSCPortRef::label("CAM 1"), labelled).value(), 0);
    EXPECT_EQ(resolve(OSCPortRef::label("Cam 9"), labelled).error().reason,
              "Main has no output labelled “Cam 9”.");
    EXPECT_EQ(resolve(OSCPortRef::label("Cam 2"), labelled).error().reason,
              "2 outputs on Main are labelled “Cam 2” (2, 3). Send the number instead.");
}

} // namespace
