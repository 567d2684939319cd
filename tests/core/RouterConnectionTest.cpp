/*
 * Checks how a connection record is read from JSON, written back, and turned into a device
 * description, camera heads, a transport and a colour. Most tests run a table: a row holds an
 * input and the expected result, and a loop at the end feeds the rows through the same call. JSON
 * literals pass through parse() before fromJson(), while derived values start from records built
 * by with(), which fills in a fixed address and then applies a row's change. fullRecord() supplies
 * the well-filled record for the writing tests. The tests share no mutable state, so they can run
 * in any order.
 */
#include "core/RouterConnection.h"
#include "core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A syntax error in the literal is recorded as a failure without stopping the test. The document
// is then null and the returned object empty, so the caller would go on as if the row had been
// "{}".
QJsonObject parse(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

const char *const someID = "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B";

// One row of the lenient decoding table. The expected record is described by its difference from
// the defaults, so an empty lambda means that the input must leave nothing but default values.
struct DecodeCase {
    const char *json;
    // Applied to a default record (with the decoded identifier) to give the expected record.
    std::function<void(RouterConnection &)> expect;
};

// Covers input that must not make decoding fail. Two kinds of repair have to be told apart: a
// simulated port count out of range is moved to the nearest limit, whereas a network port, deck
// number or level count out of range is discarded in favour of its default.
TEST(RouterConnectionTest, DecodesLenientlyWithDefaultsAndClamps)
{
    // A list is taken whole or not at all: the first camera below is complete, but the second
    // lacks its port, and the result has no cameras. The panel proxy is repaired field by field
    // instead. With listenPort 0 and a name entry lacking its name, enabled stays true while the
    // port and the names return to their defaults.
    const DecodeCase cases[] = {
        {"{}", [](RouterConnection &) {}},
        {R"({"name": null, "port": null, "vendor": null, "cameras": null})", [](RouterConnection &) {}},
        {R"({"vendor": "quantumRouter", "port": 70000})", [](RouterConnection &) {}},
        {R"({"vendor": ""})", [](RouterConnection &) {}},
        {R"({"vendor": "simulator"})",
         [](RouterConnection &r) {
             r.vendor = RouterVendor::simulator;
             // The input names no port, so the value comes from the decoded vendor. The vendor
             // must therefore be known before the port default is chosen.
             r.port = 0;
         }},
        {R"({"vendor": "blackmagicHyperDeck", "port": 0})",
         [](RouterConnection &r) {
             r.vendor = RouterVendor::blackmagicHyperDeck;
             // Zero is outside the accepted 1 to 65535 and is replaced by this vendor's default
             // port.
             r.port = 9993;
         }},
        {R"({"vendor": "blackmagicHyperDeck", "port": 70000})",
         [](RouterConnection &r) {
             r.vendor = RouterVendor::blackmagicHyperDeck;
             // 70000 exceeds 65535. It becomes the vendor's 9993 and is not clamped to 65535.
             r.port = 9993;
         }},
        {R"({"vendor": "ajaKiPro", "port": -4})",
         [](RouterConnection &r) {
             r.vendor = RouterVendor::ajaKiPro;
             // A negative port takes the same path, and the different result, 80, shows that the
             // fallback belongs to the vendor.
             r.port = 80;
         }},
        {R"({"port": 1})", [](RouterConnection &r) { r.port = 1; }},
        {R"({"port": 65535})", [](RouterConnection &r) { r.port = 65535; }},
        {R"({"simSourceCount": 0, "simDestinationCount": 5000})",
         [](RouterConnection &r) {
             // Both limits of 1 to 4096 are crossed here: 0 rises to 1 and 5000 falls to 4096.
             r.simSourceCount = 1;
             r.simDestinationCount = 4096;
         }},
        {R"({"simSourceCount": -7, "simDestinationCount": 4096})",
         [](RouterConnection &r) {
             r.simSourceCount = 1;
             r.simDestinationCount = 4096;
         }},
        {R"({"deckID": 1000, "hostCameraNumber": 0, "levelCountRaw": 33})", [](RouterConnection &) {}},
        {R"({"deckID": 999, "hostCameraNumber": 200, "levelCountRaw": 32})",
         [](RouterConnection &r) {
             // These values sit inside the limits that the row above breaks. There 1000, 0 and 33
             // are dropped and the fields stay unset; here 999, 200 and 32 are kept unchanged.
             r.deckID = 999;
             r.hostCameraNumber = 200;
             r.levelCountRaw = 32;
         }},
        {R"({"deckID": "7", "hostCameraNumber": 2.5, "levelCountRaw": true})", [](RouterConnection &) {}},
        // A desk's button count is read within the 1 to 200 buttons a desk has.
        {R"({"controllerCameraCountRaw": 2000000000})",
         [](RouterConnection &r) { r.controllerCameraCountRaw = 200; }},
        {R"({"controllerCameraCountRaw": -3})", [](RouterConnection &r) { r.controllerCameraCountRaw = 1; }},
        {R"({"controllerCameraCountRaw": 24})", [](RouterConnection &r) { r.controllerCameraCountRaw = 24; }},
        {R"({"simulates": "quantumRouter"})", [](RouterConnection &) {}},
        {R"({"simulates": 4})", [](RouterConnection &) {}},
        {R"({"simulates": "viscaCamera"})",
         [](RouterConnection &r) { r.simulates = RouterVendor::viscaCamera; }},
        {R"({"transferGroupID": "not an identifier"})", [](RouterConnection &) {}},
        {R"({"transferGroupID": 12})", [](RouterConnection &) {}},
        {R"({"controllerUsername": 5})", [](RouterConnection &) {}},
        {R"({"cameras": "none"})", [](RouterConnection &) {}},
        {R"({"cameras": [{"id": "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", "number": 2, "name": "", "host": "h", "port": 1},
                         {"id": "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", "number": 3, "name": "", "host": "h"}]})",
         [](RouterConnection &) {}},
        {R"({"sonyProxyRoutes": [{"id": "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", "camera": 1, "listenHost": "a",
                                  "listenPort": 52381, "cameraHost": "b"}]})",
         [](RouterConnection &) {}},
        {R"({"transferSources": [{"id": "nope", "name": "Deck", "host": "h"}], "panelProxy": "on"})",
         [](RouterConnection &) {}},
        {R"({"panelProxy": {"enabled": true, "listenPort": 0, "names": [{"id": "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B",
                                                                         "address": "10.0.0.5"}]}})",
         [](RouterConnection &r) { r.panelProxy = PanelProxySettings{.enabled = true}; }},
        {R"({"panelProxy": {"listenHost": 3, "listenPort": 65535}})",
         [](RouterConnection &r) { r.panelProxy = PanelProxySettings{.listenPort = 65535}; }},
    };
    for (const DecodeCase &c : cases) {
        const auto decoded = RouterConnection::fromJson(parse(c.json));
        // The assertion has to come before the dereferences below, since a failed decode holds an
        // error and no record. It also ends the test, so later rows do not run after such a
        // failure.
        ASSERT_TRUE(decoded.has_value()) << c.json << ": " << decoded.error().toStdString();
        RouterConnection expected;
        // No row gives the record itself an identifier, so the decoded one cannot be predicted.
        // Copying it lets the comparison cover the other fields, but this test therefore says
        // nothing about the identifier's value.
        expected.id = decoded->id;
        c.expect(expected);
        EXPECT_EQ(*decoded, expected) << c.json;
    }
}

// Under these keys a value of the wrong type rejects the whole record instead of falling back to a
// default. Null is still accepted for name, vendor and port, as the lenient table shows. Whole
// numbers are required: 9990.5 fails as a port, although 2.5 under hostCameraNumber is merely
// dropped.
TEST(RouterConnectionTest, FailsOnTheWrongTypeUnderAStrictKey)
{
    // Pairs the input with the key that the error has to mention. In the row with deckID 2000 the
    // deck number is out of range but lenient, so the error must come from namedPrefix.
    const std::pair<const char *, const char *> cases[] = {
        {R"({"id": "not an identifier"})", "id"},
        {R"({"id": 3})", "id"},
        {R"({"name": 3})", "name"},
        {R"({"vendor": 3})", "vendor"},
        {R"({"host": []})", "host"},
        {R"({"port": "9990"})", "port"},
        {R"({"port": 9990.5})", "port"},
        {R"({"simSourceCount": 1.5})", "simSourceCount"},
        {R"({"accentHue": "red"})", "accentHue"},
        {R"({"customTransportRaw": 1})", "customTransportRaw"},
        {R"({"controllerPollMillisecondsRaw": "100"})", "controllerPollMillisecondsRaw"},
        {R"({"hardwareID": {}})", "hardwareID"},
        {R"({"transferUsername": 5})", "transferUsername"},
        {R"({"position": true})", "position"},
        {R"({"deckID": 2000, "namedPrefix": 1})", "namedPrefix"},
        // The earlier key in decoding order is the one reported.
        {R"({"namedPrefix": 1, "name": 2})", "name"},
    };
    for (const auto &[json, key] : cases) {
        const auto decoded = RouterConnection::fromJson(parse(json));
        // Reading error() is valid only when decoding failed, so this must stop the test before
        // the message is inspected.
        ASSERT_FALSE(decoded.has_value()) << json;
        // Looks for the key somewhere in the message, which leaves the rest of the wording free to
        // change.
        EXPECT_TRUE(decoded.error().contains(QLatin1StringView(key)))
            << json << ": " << decoded.error().toStdString();
    }
}

// Gives the record's optional fields a value so that a key lost in writing or reading shows up. A
// new optional field should be set here too, and the key count in the writing test raised with it.
// Identifiers inside the lists are generated anew, so records from two calls are never equal; a
// test must keep one record and compare against that.
RouterConnection fullRecord()
{
    RouterConnection r;
    r.name = QStringLiteral("Studio A");
    r.vendor = RouterVendor::simulator;
    r.host = QStringLiteral("10.0.0.9");
    r.port = 5678;
    // The numbers in this record have to lie within the ranges the decoder accepts. A count of
    // 5000, for example, would come back as 4096 and break the round trip for a reason unrelated
    // to writing.
    r.simSourceCount = 40;
    r.simDestinationCount = 1;
    r.accentHue = 0.375;
    r.simulates = RouterVendor::viscaCamera;
    r.customTransportRaw = QStringLiteral("udp");
    // The one field set here that is not written to JSON.
    r.busName = QStringLiteral("USB");
    r.bonjourName = QStringLiteral("Hub");
    r.bonjourType = QStringLiteral("_videohub._tcp");
    r.bonjourDomain = QStringLiteral("local.");
    r.hardwareID = QStringLiteral("videohub-uid:7C2E");
    r.cameraProfileName = QStringLiteral("Sony");
    r.cameraModelName = QStringLiteral("BRC-X400");
    r.hostCameraNumber = 2;
    // Mixes a set optional with an unset one, so both forms pass through the nested encoding.
    r.cameras = {CameraEndpoint{QUuid::createUuid(), 3, QStringLiteral("Wide"), QStringLiteral("10.0.0.10"),
                                52381, QStringLiteral("Sony"), std::nullopt}};
    // The blanks around the second address are deliberate input: the round trip compares exact
    // text, so trimming while reading or writing would fail it.
    r.sonyProxyRoutes = {SonyProxyRoute{QUuid::createUuid(), 1, QStringLiteral("10.0.0.50"), 52381,
                                        QStringLiteral(" 10.0.0.60 "), 52381}};
    r.panelProxy =
        PanelProxySettings{true,
                           QStringLiteral("10.0.0.2"),
                           9991,
                           {PanelProxySettings::PanelName{QUuid::createUuid(), QStringLiteral("10.0.0.5"),
                                                          QStringLiteral("Desk A")}}};
    // One source has a hardware identifier and the other has none, which must come back as unset
    // and not as an empty string.
    r.transferSources = {TransferSource{QUuid::createUuid(), QStringLiteral("Deck 1"),
                                        QStringLiteral("10.0.0.20"), QStringLiteral("hyperdeck-uid:1")},
                         TransferSource{QUuid::createUuid(), QStringLiteral("Deck 2"),
                                        QStringLiteral("10.0.0.21"), std::nullopt}};
    r.transferGroupID = QUuid::createUuid();
    r.position = QStringLiteral("Left");
    r.namedPrefix = QStringLiteral("PGM_20261114_1");
    r.deckID = 12;
    r.transferServerURL = QStringLiteral("ftp://store.local/clips");
    r.transferUsername = QStringLiteral("ingest");
    r.controllerUsername = QStringLiteral("admin");
    r.controllerPollMillisecondsRaw = 250;
    r.controllerCameraCountRaw = 6;
    r.levelCountRaw = 4;
    return r;
}

// Equality after the round trip covers the nested lists as well, because the whole record is
// compared.
TEST(RouterConnectionTest, RoundTripsThroughJsonTextExceptTheBusName)
{
    const RouterConnection original = fullRecord();
    // Goes through real JSON text and back through the parser, so number formatting and string
    // escaping are exercised along with the key mapping.
    const QByteArray text = QJsonDocument(original.toJson()).toJson();
    const auto decoded = RouterConnection::fromJson(QJsonDocument::fromJson(text).object());
    ASSERT_TRUE(decoded.has_value()) << decoded.error().toStdString();
    RouterConnection expected = original;
    // The bus name is lost on the way through JSON, so it is cleared in the expectation.
    expected.busName.reset();
    EXPECT_EQ(*decoded, expected);
    // Equal records must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(*decoded), qHash(expected));
    // Confirms that the bus name takes part in equality. If it did not, the comparison above would
    // pass whether or not the name had been written.
    EXPECT_NE(*decoded, original);
    // Ties the written form of the identifier to the shared text helper.
    EXPECT_TRUE(text.contains(Json::uuidText(original.id).toLatin1()));
}

TEST(RouterConnectionTest, WritesAlwaysKeysAndOnlySetOptionals)
{
    // QJsonObject returns its keys sorted and the list comparison respects order, so a new key has
    // to be inserted at its alphabetical place.
    const QStringList always{
        QStringLiteral("cameras"),
        QStringLiteral("controllerUsername"),
        QStringLiteral("host"),
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("namedPrefix"),
        QStringLiteral("port"),
        QStringLiteral("position"),
        QStringLiteral("simDestinationCount"),
        QStringLiteral("simSourceCount"),
        QStringLiteral("sonyProxyRoutes"),
        QStringLiteral("transferServerURL"),
        QStringLiteral("transferSources"),
        QStringLiteral("transferUsername"),
        QStringLiteral("vendor"),
    };
    // A default record still writes its empty strings and empty lists; only unset optionals are
    // left out.
    EXPECT_EQ(RouterConnection().toJson().keys(), always);
    // 15 keys that are always written plus 16 optionals set in fullRecord() make 31. The bus name
    // is not among them.
    EXPECT_EQ(fullRecord().toJson().keys().size(), 31);
}

// Combines differences a reader must tolerate: a lower-case identifier, absent optional keys,
// empty lists and a key the record does not know. None of them may cause a failure.
TEST(RouterConnectionTest, ReadsARecordWrittenElsewhere)
{
    const auto decoded = RouterConnection::fromJson(parse(R"({
        "id": "9f1c2a3b-4d5e-4f60-8a7b-1c2d3e4f5a6b", "name": "Deck 3", "vendor": "hyperDeckTransport",
        "host": "", "port": 21, "simSourceCount": 16, "simDestinationCount": 16, "accentHue": 0.5,
        "transferGroupID": "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9", "transferServerURL": "ftp://nas",
        "transferUsername": "u", "controllerUsername": "", "position": "", "namedPrefix": "", "deckID": 3,
        "transferSources": [{"id": "0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9", "name": "A", "host": "h"}],
        "cameras": [], "sonyProxyRoutes": [], "futureKey": [1, 2]
    })"));
    ASSERT_TRUE(decoded.has_value()) << decoded.error().toStdString();
    // The input identifier is in lower case. It is parsed as a value, and the helper prints it in
    // upper case without braces.
    EXPECT_EQ(Json::uuidText(decoded->id), QStringLiteral("9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B"));
    EXPECT_EQ(decoded->vendor, RouterVendor::hyperDeckTransport);
    EXPECT_EQ(decoded->port, 21);
    // 0.5 has an exact binary representation, so plain equality is reliable here.
    EXPECT_EQ(decoded->accentHue, 0.5);
    EXPECT_EQ(decoded->deckID, 3);
    EXPECT_EQ(decoded->transferGroupID,
              QUuid::fromString(QStringLiteral("0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9")));
    // Must hold before first() is called, which is not allowed on an empty list.
    ASSERT_EQ(decoded->transferSources.size(), 1);
    // The source in the input has no hardwareID key, and that leaves the field unset without
    // rejecting the entry.
    EXPECT_EQ(decoded->transferSources.first().hardwareID, std::nullopt);
}

// cameraEndpoints() merges the head described by the record itself with the stored ones and orders
// the result by number. Stored 3, 2, 1 with an own number of 2 gives 1, own 2, 3: the own head
// replaces the stored head of the same number instead of joining it.
TEST(RouterConnectionTest, HostHeadTakesItsPlaceAmongTheStoredHeads)
{
    RouterConnection rig;
    rig.vendor = RouterVendor::viscaCamera;
    rig.name = QStringLiteral("Rig");
    rig.host = QStringLiteral("10.0.0.1");
    rig.port = 52381;
    rig.cameraProfileName = QStringLiteral("Sony");
    rig.customTransportRaw = QStringLiteral("udp");
    rig.hostCameraNumber = 2;
    // The address and port differ from the rig's, and profile and transport are unset, so the
    // checks below can tell which side a value came from.
    const auto head = [](int number, const char *name) {
        return CameraEndpoint{
            QUuid::createUuid(), number,      QString::fromLatin1(name), QStringLiteral("10.0.0.9"), 1,
            std::nullopt,        std::nullopt};
    };
    // Stored in descending order so that returning the list unsorted would be noticed.
    rig.cameras = {head(3, "Three"), head(2, "Stored two"), head(1, "One")};

    const QList<CameraEndpoint> heads = rig.cameraEndpoints();
    // Three and not four, because the stored second head gives way to the own head.
    ASSERT_EQ(heads.size(), 3);
    EXPECT_EQ(heads.at(0), rig.cameras.at(2));
    EXPECT_EQ(heads.at(2), rig.cameras.at(0));
    const CameraEndpoint own = heads.at(1);
    EXPECT_EQ(own.number, 2);
    // The name is the one thing taken from the replaced head; address, port, profile and transport
    // come from the rig.
    EXPECT_EQ(own.name, QStringLiteral("Stored two"));
    EXPECT_EQ(own.host, rig.host);
    EXPECT_EQ(own.port, 52381);
    EXPECT_EQ(own.profileName, QStringLiteral("Sony"));
    EXPECT_EQ(own.transportRaw, QStringLiteral("udp"));
    // The own head does not borrow the identifier of the head it replaces, so code that looks
    // heads up by identifier can tell them apart.
    EXPECT_NE(own.id, rig.cameras.at(1).id);

    // Without a stored head of its number, the own head carries the record's name; equal numbers
    // keep their stored order.
    rig.hostCameraNumber.reset();
    // With no own number set, neither stored head is replaced and the own head comes first. B and
    // A share number 2, so the sort has to be stable to keep B ahead of A.
    rig.cameras = {head(2, "B"), head(2, "A")};
    const QList<CameraEndpoint> plain = rig.cameraEndpoints();
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain.at(0).name, QStringLiteral("Rig"));
    EXPECT_EQ(plain.at(1).name, QStringLiteral("B"));
    EXPECT_EQ(plain.at(2).name, QStringLiteral("A"));
}

// Builds a record for the tables below. The change runs last, so a row can override the vendor
// defaults set here, for example by clearing the host.
RouterConnection with(RouterVendor vendor, const std::function<void(RouterConnection &)> &change = {})
{
    RouterConnection r;
    r.vendor = vendor;
    r.host = QStringLiteral("10.0.0.4");
    r.port = 9990;
    // The default argument is an empty std::function, and calling one throws
    // std::bad_function_call.
    if (change)
        change(r);
    return r;
}

TEST(RouterConnectionTest, DescribesItsAddress)
{
    // Devices in or on this computer, the simulator and the deck group ignore host and port,
    // except that a media player without a host counts as not cabled. For a network device the
    // host wins over the Bonjour name, which appears only when the host is empty; with neither,
    // just the port is left, as ":9990".
    const std::pair<RouterConnection, QString> cases[] = {
        {with(RouterVendor::blackmagicMediaPlayer, [](auto &r) { r.host.clear(); }),
         QStringLiteral("Not cabled yet")},
        {with(RouterVendor::blackmagicMediaPlayer), QStringLiteral("This computer")},
        {with(RouterVendor::blackmagicCapture), QStringLiteral("This computer")},
        {with(RouterVendor::simulator), QStringLiteral("In-memory demo device")},
        {with(RouterVendor::deckGroup), QStringLiteral("Several HyperDecks, recorded together")},
        {with(RouterVendor::blackmagicVideohub,
              [](auto &r) {
                  r.host.clear();
                  r.bonjourName = QStringLiteral("Smart Videohub");
              }),
         QStringLiteral("Smart Videohub · Bonjour")},
        {with(RouterVendor::blackmagicVideohub, [](auto &r) { r.bonjourName = QStringLiteral("Hub"); }),
         QStringLiteral("10.0.0.4:9990")},
        {with(RouterVendor::blackmagicVideohub, [](auto &r) { r.host.clear(); }), QStringLiteral(":9990")},
    };
    for (const auto &[record, line] : cases)
        EXPECT_EQ(record.endpointDescription(), line) << RouterVendors::rawValue(record.vendor).toStdString();
}

TEST(RouterConnectionTest, NamesItsCameraModelAndProfile)
{
    // An unset modelID means that describedModel() must return nothing for the record.
    struct Case {
        RouterConnection record;
        std::optional<QString> modelID;
        QString typeLabel;
    };
    // The rows show an order of precedence: a known model name first, then the camera profile,
    // then the transport. A vendor that is no camera gets no model even if a model name is stored.
    const Case cases[] = {
        {with(RouterVendor::simulator,
              [](auto &r) {
                  // Simulating a camera is enough to obtain a model, but the type label still says
                  // that the device is a simulator.
                  r.simulates = RouterVendor::viscaCamera;
                  r.cameraModelName = QStringLiteral("BRC-X400");
              }),
         QStringLiteral("BRC-X400"), QStringLiteral("Simulator")},
        {with(RouterVendor::viscaCamera, [](auto &r) { r.cameraModelName = QStringLiteral("ILME-FR7"); }),
         QStringLiteral("ILME-FR7"), QStringLiteral("FR7")},
        {with(RouterVendor::viscaCamera,
              [](auto &r) {
                  // Names match by exact letter case. "brc-x400" is not recognised as a model, so
                  // the Sony profile decides; likewise "UDP" in a later row does not count as
                  // "udp" and yields the TCP model.
                  r.cameraModelName = QStringLiteral("brc-x400");
                  r.cameraProfileName = QStringLiteral("Sony");
              }),
         QStringLiteral("sony-brc-srg"), QStringLiteral("Sony BRC/SRG")},
        {with(RouterVendor::viscaCamera, [](auto &r) { r.customTransportRaw = QStringLiteral("UDP"); }),
         QStringLiteral("visca-tcp"), QStringLiteral("VISCA (TCP)")},
        {with(RouterVendor::viscaCamera, [](auto &r) { r.customTransportRaw = QStringLiteral("udp"); }),
         QStringLiteral("visca-udp"), QStringLiteral("VISCA (UDP)")},
        {with(RouterVendor::panasonicCamera, [](auto &r) { r.cameraProfileName = QStringLiteral("Sony"); }),
         QStringLiteral("panasonic-aw"), QStringLiteral("Panasonic AW")},
        {with(RouterVendor::simulator), std::nullopt, QStringLiteral("Simulator")},
        {with(RouterVendor::blackmagicVideohub,
              [](auto &r) { r.cameraModelName = QStringLiteral("BRC-X400"); }),
         std::nullopt, QStringLiteral("Blackmagic Videohub")},
    };
    for (const Case &c : cases) {
        const auto model = c.record.describedModel();
        // Reduces the model to its identifier while keeping the unset state, so both outcomes fit
        // one comparison.
        EXPECT_EQ(model ? std::optional<QString>(model->id) : std::nullopt, c.modelID)
            << c.typeLabel.toStdString();
        EXPECT_EQ(c.record.typeLabel(), c.typeLabel);
    }

    // An unset profile and an unknown one both give the generic profile, and "sony" is unknown
    // because letter case counts.
    const std::pair<std::optional<QString>, QString> profiles[] = {
        {QStringLiteral("HuddleCamHD"), QStringLiteral("HuddleCamHD")},
        {QStringLiteral("sony"), QStringLiteral("Generic VISCA")},
        {std::nullopt, QStringLiteral("Generic VISCA")},
    };
    for (const auto &[name, profile] : profiles) {
        RouterConnection r;
        r.cameraProfileName = name;
        EXPECT_EQ(r.cameraProfile().name, profile);
    }
}

TEST(RouterConnectionTest, DerivesTransportColourAndLinkingFamily)
{
    struct Case {
        RouterConnection record;
        DeviceTransport transport;
        AccentColor color;
        DeviceKind kind;
    };
    // The bus name can change the transport, but not for the simulator, which stays virtual even
    // with "USB". The lower-case "usb" is not recognised, so the media player keeps its usual
    // Thunderbolt. A simulated vendor lends its colour and family, and a stored hue of 0.25
    // replaces the vendor's tint with a colour of fixed saturation and brightness.
    const Case cases[] = {
        {with(RouterVendor::simulator, [](auto &r) { r.busName = QStringLiteral("USB"); }),
         DeviceTransport::virtual_, Tint::blue, DeviceKind::router},
        {with(RouterVendor::simulator, [](auto &r) { r.simulates = RouterVendor::blackmagicHyperDeck; }),
         DeviceTransport::virtual_, Tint::red, DeviceKind::deck},
        {with(RouterVendor::blackmagicCapture, [](auto &r) { r.busName = QStringLiteral("PCIe"); }),
         DeviceTransport::pcie, Tint::yellow, DeviceKind::captureCard},
        {with(RouterVendor::blackmagicMediaPlayer, [](auto &r) { r.busName = QStringLiteral("usb"); }),
         DeviceTransport::thunderbolt, Tint::orange, DeviceKind::mediaPlayer},
        {with(RouterVendor::deckGroup), DeviceTransport::virtual_, Tint::red, DeviceKind::deckGroup},
        {with(RouterVendor::ajaKiPro, [](auto &r) { r.busName = QStringLiteral("Thunderbolt"); }),
         DeviceTransport::thunderbolt, Tint::teal, DeviceKind::deck},
        {with(RouterVendor::utahScientific, [](auto &r) { r.accentHue = 0.25; }), DeviceTransport::ethernet,
         HsbColor{0.25, 0.72, 0.9, 1.0}, DeviceKind::router},
    };
    for (const Case &c : cases) {
        // Names the row in all three messages, since a failed expectation does not stop the loop.
        const std::string vendor = RouterVendors::rawValue(c.record.vendor).toStdString();
        EXPECT_EQ(c.record.transport(), c.transport) << vendor;
        EXPECT_EQ(c.record.accentColor(), c.color) << vendor;
        EXPECT_EQ(c.record.kindForLinking(), c.kind) << vendor;
    }
}

} // namespace
