/*
 * Pins down the two JSON forms of a configuration archive: the file form ConfigDocument writes,
 * with dates as text, and the peer form of peerBytes, with dates as seconds since 2001. The tests
 * take the small archive sample() builds, change it or its bytes, and compare what decoding gives
 * back. For peer bytes, Qt's JSON parser followed by ConfigArchive::fromJson is the reference, so
 * odd input must give the same value or the same error both ways. sample() makes new ids at each
 * call, so an archive and the bytes compared with it must come from one call.
 */
#include "sync/ConfigArchive.h"
#include "core/Json.h"
#include "core/TextRules.h"
#include "sync/ConfigDocument.h"
#include "sync/ConfigSelection.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Leaves groups unset, which the test of absent groups relies on; a test that needs the key in the
// output sets groups itself.
ConfigArchive sample()
{
    ConfigArchive archive;
    archive.exportedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
    archive.exportedBy = QStringLiteral("1.2");
    RouterConnection router;
    router.name = QStringLiteral("Studio/Router");
    archive.routers = {router};
    // The maps below refer to the router by its id as text. The key "B" matches no router in the
    // list, and the round trips still have to keep it.
    const QString key = Json::uuidText(router.id);
    SubPanel panel;
    panel.id = QUuid::createUuid();
    panel.name = QStringLiteral("Cams");
    // One panel stands three times under the router and "B" has an empty list, so a count of
    // panels gives 3: list entries are counted, not distinct ids or keys.
    archive.panels.insert(key, {panel, panel, panel});
    archive.panels.insert(QStringLiteral("B"), {});
    archive.activePanels.insert(key, panel.id);
    Salvo salvo;
    salvo.id = QUuid::createUuid();
    salvo.name = QStringLiteral("Show");
    salvo.savedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);
    archive.salvos.insert(key, {salvo});
    archive.labels.insert(key, PortLabels{});
    return archive;
}

// Reads back the bytes as written instead of calling toJson, so a test sees what the file really
// holds. Bytes that do not parse would give an empty object here, and a lookup in it an empty
// value, not an error.
QJsonObject fileObject(const ConfigArchive &archive)
{
    return QJsonDocument::fromJson(ConfigDocument{archive}.bytes()).object();
}

} // namespace

TEST(ConfigArchiveTest, DecodingIsStrictOverEveryKey)
{
    const QJsonObject good = sample().toJson(ConfigArchive::Dates::text);
    struct Case {
        const char *name;
        std::function<void(QJsonObject &)> change;
        bool decodes;
    };
    // Each row makes one change to an object that decodes, so a refusal can come from that change
    // alone. Of the top-level keys, groups is the one that may be missing, yet a groups of the
    // wrong type is still refused.
    const std::vector<Case> cases{
        {"untouched", [](QJsonObject &) {}, true},
        {"groups absent", [](QJsonObject &o) { o.remove(QStringLiteral("groups")); }, true},
        {"no formatVersion", [](QJsonObject &o) { o.remove(QStringLiteral("formatVersion")); }, false},
        {"no exportedAt", [](QJsonObject &o) { o.remove(QStringLiteral("exportedAt")); }, false},
        {"no exportedBy", [](QJsonObject &o) { o.remove(QStringLiteral("exportedBy")); }, false},
        {"no routers", [](QJsonObject &o) { o.remove(QStringLiteral("routers")); }, false},
        {"no panels", [](QJsonObject &o) { o.remove(QStringLiteral("panels")); }, false},
        {"no activePanels", [](QJsonObject &o) { o.remove(QStringLiteral("activePanels")); }, false},
        {"no salvos", [](QJsonObject &o) { o.remove(QStringLiteral("salvos")); }, false},
        {"no labels", [](QJsonObject &o) { o.remove(QStringLiteral("labels")); }, false},
        {"version as text",
         [](QJsonObject &o) { o.insert(QStringLiteral("formatVersion"), QStringLiteral("1")); }, false},
        {"date as number", [](QJsonObject &o) { o.insert(QStringLiteral("exportedAt"), 100.0); }, false},
        {"routers as object", [](QJsonObject &o) { o.insert(QStringLiteral("routers"), QJsonObject()); },
         false},
        {"panels as array", [](QJsonObject &o) { o.insert(QStringLiteral("panels"), QJsonArray()); }, false},
        {"active panel not an id",
         [](QJsonObject &o) {
             // The container keeps its right type and just the value inside is wrong, so this row
             // fails unless decoding also checks the entries of the map.
             o.insert(QStringLiteral("activePanels"), QJsonObject{{QStringLiteral("A"), 3}});
         },
         false},
        {"groups as text", [](QJsonObject &o) { o.insert(QStringLiteral("groups"), QStringLiteral("x")); },
         false},
    };
    for (const Case &c : cases) {
        // A fresh copy for each row; changing the shared object would carry one row's damage into
        // the next.
        QJsonObject object = good;
        c.change(object);
        EXPECT_EQ(ConfigArchive::fromJson(object, ConfigArchive::Dates::text).has_value(), c.decodes)
            << c.name;
    }
}

TEST(ConfigArchiveTest, FileFormSortsKeysAndWritesIsoWholeSecondsWhilePeerFormCountsFrom2001)
{
    ConfigArchive archive = sample();
    // With groups set, all nine top-level keys are written and the key list below is complete.
    archive.groups = QList<DeviceGroup>{DeviceGroup{}};
    const QByteArray file = ConfigDocument{archive}.bytes();
    EXPECT_TRUE(file.contains("\n    \"activePanels\""));
    EXPECT_TRUE(file.contains("Studio/Router")); // slashes left alone
    const QStringList keys = QJsonDocument::fromJson(file).object().keys();
    EXPECT_EQ(keys,
              (QStringList{"activePanels", "exportedAt", "exportedBy", "formatVersion", "groups", "labels",
                           "panels", "routers", "salvos"}));
    // QJsonObject gives its keys sorted whatever the text's order, so the comparison above proves
    // which keys exist and not how they are laid out. The order in the file is read from the
    // position of each key in the bytes.
    QList<qsizetype> at;
    for (const QString &key : keys)
        at.append(file.indexOf(QByteArray("\"" + key.toUtf8() + "\": ")));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(fileObject(archive).value("exportedAt").toString(), "2026-03-01T14:05:09Z");

    // The peer form is compact: no line break between its parts, and one inside a text would be
    // written as an escape.
    const QByteArray peer = archive.peerBytes();
    EXPECT_FALSE(peer.contains('\n'));
    const QJsonObject peerObject = QJsonDocument::fromJson(peer).object();
    // 2026-03-01T14:05:09Z in Unix time, less 978,307,200.
    EXPECT_EQ(peerObject.value("exportedAt").toDouble(), 1772373909.0 - 978307200.0);
    // sample() has salvos under one key, so the first key is the router's. The salvo's own date is
    // checked as well, since the choice of date form has to reach the nested records and not just
    // exportedAt.
    const QString key = peerObject.value("salvos").toObject().keys().constFirst();
    EXPECT_TRUE(peerObject.value("salvos")
                    .toObject()
                    .value(key)
                    .toArray()
                    .at(0)
                    .toObject()
                    .value("savedAt")
                    .isDouble());

    // Each form comes back whole through its own reader and is refused by the other's. The refusal
    // rests on the dates, text against number, not on the layout: an indented peer text is
    // compared with the parser's reading further down.
    EXPECT_EQ(ConfigArchive::fromPeerBytes(peer), archive);
    EXPECT_EQ(ConfigDocument::read(file)->archive, archive);
    EXPECT_FALSE(ConfigArchive::fromPeerBytes(QJsonDocument(fileObject(archive)).toJson()));
    EXPECT_FALSE(ConfigDocument::read(peer));
}

TEST(ConfigArchiveTest, AbsentGroupsStayAbsentAndCountAsNone)
{
    const ConfigArchive archive = sample();
    EXPECT_FALSE(fileObject(archive).contains("groups"));
    // A full round trip must give back an unset groups, not an empty list, so that "no groups key"
    // and "no groups" stay distinct.
    const auto back = ConfigDocument::read(ConfigDocument{archive}.bytes());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->archive.groups);
    // An unset groups counts as 0, and the router's labels count as 1 although the record holds
    // none: labels are counted by router, not by port.
    const ConfigSelection::Counts counts = ConfigSelection::counts(archive);
    EXPECT_EQ(counts,
              (ConfigSelection::Counts{.devices = 1, .groups = 0, .panels = 3, .salvos = 1, .labels = 1}));
}

TEST(ConfigArchiveTest, SummarySentences)
{
    using S = ConfigArchive::Summary;
    // A count of zero leaves its part out, and each noun follows its own count. The parts keep a
    // fixed order with device groups last: 2 panels, labels for 3 routers and 2 groups are told in
    // that order. With all counts zero a different sentence stands alone.
    const std::vector<std::pair<S, QString>> cases{
        {S{}, "This file has nothing new for this computer."},
        {S{.newRouters = 2, .updatedRouters = 1, .presets = 3, .labelRouters = 1},
         "Adds 2 new routers, 1 existing router updated, 3 presets, labels for 1 router."},
        {S{.groups = 1}, "Adds 1 device group."},
        {S{.updatedRouters = 1}, "Adds 1 existing router updated."},
        {S{.panels = 2, .labelRouters = 3, .groups = 2},
         "Adds 2 virtual panels, labels for 3 routers, 2 device groups."},
    };
    for (const auto &[summary, sentence] : cases)
        EXPECT_EQ(summary.sentence(), sentence);
}

TEST(ConfigArchiveTest, PeerBytesReadAsTheArchivesJsonWhateverTheTextHolds)
{
    ConfigArchive archive = sample();
    // A quarter of a second is exact in binary, so the date survives the trip through a JSON
    // number and the archives can be compared for equality.
    archive.exportedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 250), Qt::UTC);
    // Quote, backslash and control characters need escapes, and the last character takes two
    // UTF-16 units. The space after \x01 is needed: a C++ hex escape runs on over further hex
    // digits and would swallow the "ca" of the next word.
    archive.exportedBy = QStringLiteral("say \"hi\"\\ \t\n\x01 café 🎬");
    archive.groups = QList<DeviceGroup>{DeviceGroup{}};
    const QString key = archive.labels.firstKey();
    PortLabels labels;
    labels.sources.insert(QStringLiteral("1"), QStringLiteral("Cam \"A\"\\B\r\x1f"));
    // The key holds a line break as well, because port keys are written as JSON strings and need
    // the same escaping as the names.
    labels.sources.insert(QStringLiteral("é\n"), QStringLiteral("日本 / 🎥"));
    labels.destinations.insert(QStringLiteral("2"), QString());
    archive.labels.insert(key, labels);
    Salvo salvo = archive.salvos.first().constFirst();
    salvo.routes = {Route{0, 3, 7}, Route{2, 0, 65535}};
    salvo.panelID = QUuid::createUuid();
    salvo.name = QStringLiteral("Show \"B\"");
    // The list now holds the plain salvo followed by a copy with routes and a panel, under the
    // same id, so both shapes are written side by side.
    archive.salvos.first().append(salvo);

    const QByteArray peer = archive.peerBytes();
    QJsonParseError error;
    const QJsonDocument read = QJsonDocument::fromJson(peer, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // Comparing with toJson catches text that is valid JSON but says something else; the round
    // trip below could miss a mistake that writer and reader share.
    EXPECT_EQ(read.object(), archive.toJson(ConfigArchive::Dates::referenceSeconds));
    EXPECT_EQ(ConfigArchive::fromPeerBytes(peer), archive);
}

// The peer form's labels are read straight from the text; whatever the text holds, the outcome
// must be the one the JSON parser and the records' own decoding give.
TEST(ConfigArchiveTest, PeerBytesOfAnyShapeDecodeAsTheJsonParserReadsThem)
{
    ConfigArchive archive = sample();
    PortLabels labels;
    // The texts below replace "Cam 1" and the keys around it, so these labels must stay as they
    // are for the replacements to find anything.
    labels.sources.insert(QStringLiteral("1"), QStringLiteral("Cam 1"));
    labels.destinations.insert(QStringLiteral("2"), QStringLiteral("Mon 2"));
    archive.labels.insert(archive.labels.firstKey(), labels);
    const QByteArray good = archive.peerBytes();
    const QByteArray labelsAt = "\"labels\":";
    // A replacement that finds nothing returns the text unchanged, and its row would then quietly
    // test the good text again.
    ASSERT_TRUE(good.contains(labelsAt));
    // Works on a copy of the good text and replaces every occurrence of `from`.
    const auto with = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray changed = good;
        return changed.replace(from, to);
    };
    const QList<QByteArray> texts = {
        good,
        QJsonDocument::fromJson(good).toJson(QJsonDocument::Indented),
        with(labelsAt, "\"labels\":{},\"labels\":"),
        with(labelsAt, "\"l\\u0061bels\":"),
        with("\"sources\":", "\"extra\":1,\"sources\":"),
        with("\"Cam 1\"", "1"),
        with("\"Cam 1\"", "\"Cam\\u00e9 \\ud83c\\udfac\\n\""),
        with("\"Cam 1\"", "\"Cam \xff\""),
        with("\"Cam 1\"", "\"Cam \\x\""),
        with("\"Cam 1\"", "\"Cam \x01\""),
        with("\"destinations\":", "\"destinations\" "),
        good + " x",
        good.left(good.size() - 5),
        with(labelsAt, "\"labels\":[],\"x\":"),
        "[]",
        "",
    };
    for (const QByteArray &text : texts) {
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        // Errors are compared too, so the message for text that does not parse or is no object
        // must match word for word.
        const auto expected = error.error == QJsonParseError::NoError && parsed.isObject()
            ? ConfigArchive::fromJson(parsed.object(), ConfigArchive::Dates::referenceSeconds)
            : std::unexpected(QStringLiteral("The reply is not a JSON object."));
        EXPECT_EQ(ConfigArchive::fromPeerBytes(text), expected) << text.toStdString();
    }
}

// Salvos are read straight from the text too: every shape gives what the parser and the salvo's
// own decoding give, the odd ones included.
TEST(ConfigArchiveTest, PeerSalvosOfAnyShapeDecodeAsTheJsonParserReadsThem)
{
    ConfigArchive archive = sample();
    Salvo salvo = archive.salvos.first().constFirst();
    salvo.routes = {Route{0, 3, 7}, Route{2, -1, 65535}};
    salvo.panelID = QUuid::createUuid();
    salvo.savedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0, 0, 125), Qt::UTC);
    // "B" gets two equal salvos, so each replacement of a route changes both. "C" is there for its
    // empty list, whose text "C":[] is replaced below, once by a second "B".
    archive.salvos.insert(QStringLiteral("B"), {salvo, salvo});
    archive.salvos.insert(QStringLiteral("C"), {});
    const QByteArray good = archive.peerBytes();
    const QByteArray route = "{\"level\":0,\"destination\":3,\"source\":7}";
    // Also fixes the order of a route's keys and the lack of spaces, which the replacements depend
    // on.
    ASSERT_TRUE(good.contains(route));
    // The copies under "B" kept the id of the sample's salvo, so a change of this text reaches all
    // three salvos.
    const QByteArray id = "\"id\":\"" + Json::uuidText(salvo.id).toLatin1() + '"';
    ASSERT_TRUE(good.contains(id));
    const auto with = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray changed = good;
        return changed.replace(from, to);
    };
    // Number rows sit at the edges: 3e0 is a whole number in another spelling, 7.5 is not whole,
    // 03 and -.5 are not JSON, 2147483648 is one more than a 32-bit int holds, and 1e400 is beyond
    // a double. Rows ending in "x": set a new value and pass the old one to an unknown key:
    // ,"savedAt":N becomes ,"savedAt":null,"x":N.
    const QList<QByteArray> texts = {
        good,
        QJsonDocument::fromJson(good).toJson(QJsonDocument::Indented),
        with("\"salvos\":", "\"salvos\":{},\"salvos\":"),
        with("\"salvos\":", "\"salvos\":[],\"x\":"),
        with("\"C\":[]", "\"C\":{}"),
        with("\"C\":[]", "\"C\":[1]"),
        with("\"C\":[]", "\"B\":[]"),
        with(route, "{\"level\":0.0,\"destination\":3e0,\"source\":7}"),
        with(route, "{\"level\":0,\"destination\":3,\"source\":7.5}"),
        with(route, "{\"level\":0,\"destination\":03,\"source\":7}"),
        with(route, "{\"level\":0,\"destination\":-0,\"source\":99999999999}"),
        with(route, "{\"level\":0,\"destination\":3,\"source\":2147483648}"),
        with(route, "{\"level\":0,\"destination\":3}"),
        with(route, "{\"level\":0,\"destination\":3,\"source\":7,\"source\":8}"),
        with(route, "{\"level\":0,\"destination\":3,\"source\":\"7\"}"),
        with(route, "{\"level\":0,\"destination\":3,\"source\":null}"),
        with(route, "{\"level\":0,\"destination\":3,\"source\":7,\"extra\":1}"),
        with(route, "{ \"source\" : 7 , \"level\":0,\"destination\" :3 }"),
        with(id, "\"id\":\"{" + Json::uuidText(salvo.id).toLatin1() + "}\""),
        with(id, "\"id\":null"),
        with(id, "\"id\":\"x\""),
        with(",\"savedAt\":", ",\"savedAt\":null,\"x\":"),
        with(",\"savedAt\":", ",\"savedAt\":1e3,\"x\":"),
        with(",\"savedAt\":", ",\"savedAt\":\"2026\",\"x\":"),
        with(",\"savedAt\":", ",\"savedAt\":1e400,\"x\":"),
        with(",\"savedAt\":", ",\"savedAt\":-.5,\"x\":"),
        with(",\"panelID\":", ",\"panelID\":null,\"x\":"),
        with(",\"panelID\":", ",\"panelID\":7,\"x\":"),
        with(",\"routes\":", ",\"routes\":[],\"routes\":"),
        with("\"name\":\"Show\"", "\"name\":\"Sh\\u006fw \\ud83c\\udfac\""),
        with("\"name\":\"Show\"", "\"name\":nul"),
        with("\"name\":\"Show\"", "\"name\":\"Show\",\"name\":\"Other\""),
        with("\"name\":\"Show\"", "\"name\":null"),
        with("\"name\":\"Show\"", "\"nam\\u0065\":\"Show\""),
    };
    for (const QByteArray &text : texts) {
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
        const auto expected = error.error == QJsonParseError::NoError && parsed.isObject()
            ? ConfigArchive::fromJson(parsed.object(), ConfigArchive::Dates::referenceSeconds)
            : std::unexpected(QStringLiteral("The reply is not a JSON object."));
        EXPECT_EQ(ConfigArchive::fromPeerBytes(text), expected) << text.toStdString();
    }
}

// Who wrote a file or a peer's reply is a text of theirs, held and shown within a device name's
// bound however long they make it, its characters kept whole.
TEST(ConfigArchiveTest, WhoWroteItIsHeldWithinADeviceNamesBound)
{
    // The last row puts the first clapper board, two UTF-16 units, across the bound: its first
    // half would be the last unit allowed and its second half one too many. Cutting there would
    // leave half a character, so the text held is one unit shorter than the bound.
    const struct {
        const char *what;
        QString by;
        QString held;
    } cases[] = {
        {"a version", QStringLiteral("R&D <b>x</b>"), QStringLiteral("R&D <b>x</b>")},
        {"a few megabytes", QString(3'900'000, u'9'), QString(deviceTextLimit, u'9')},
        {"a pair cut at the bound", QString(deviceTextLimit - 1, u'a') + QStringLiteral("🎬🎬"),
         QString(deviceTextLimit - 1, u'a')},
    };
    for (const auto &each : cases) {
        ConfigArchive archive = sample();
        archive.exportedBy = each.by;
        // The bound is checked on what comes back from each form separately, since the file and
        // the peer bytes are read through different entry points.
        const auto fromFile = ConfigDocument::read(ConfigDocument{archive}.bytes());
        ASSERT_TRUE(fromFile) << each.what;
        EXPECT_EQ(fromFile->archive.exportedBy, each.held) << each.what;
        const auto fromPeer = ConfigArchive::fromPeerBytes(archive.peerBytes());
        ASSERT_TRUE(fromPeer) << each.what;
        EXPECT_EQ(fromPeer->exportedBy, each.held) << each.what;
    }
}
