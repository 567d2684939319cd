#include "StoreFiles.h"

#include "groups/CommandStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Encoding = CustomCommand::Encoding;
using Terminator = CustomCommand::Terminator;

CustomCommand command(Encoding encoding, const QString &payload, Terminator terminator)
{
    CustomCommand c;
    c.payload = payload;
    c.encoding = encoding;
    c.terminator = terminator;
    return c;
}

TEST(CustomCommandTest, WireBytesAndPreview)
{
    struct Case {
        Encoding encoding;
        QString payload;
        Terminator terminator;
        std::optional<QByteArray> bytes;
        QString preview;
    };
    const QList<Case> cases{
        {Encoding::ascii, QStringLiteral("abc"), Terminator::crlf, QByteArray("abc\r\n"),
         QStringLiteral("abc\\r\\n")},
        {Encoding::ascii, QStringLiteral("a\\n"), Terminator::none, QByteArray("a\\n"),
         QStringLiteral("a\\n")},
        {Encoding::hex, QStringLiteral("0d 0A:ff,10"), Terminator::none, QByteArray("\r\n\xff\x10"),
         QStringLiteral("\\r\\n\\xFF\\x10")},
        {Encoding::hex, QStringLiteral("0D0"), Terminator::cr, std::nullopt, QStringLiteral("Invalid")},
        {Encoding::hex, QStringLiteral("0G"), Terminator::cr, std::nullopt, QStringLiteral("Invalid")},
        {Encoding::hex, QStringLiteral("0x41"), Terminator::none, std::nullopt, QStringLiteral("Invalid")},
        {Encoding::hex, QStringLiteral("   "), Terminator::lf, QByteArray("\n"), QStringLiteral("\\n")},
        {Encoding::escaped, QStringLiteral("A\\x41\\n"), Terminator::none, QByteArray("AA\n"),
         QStringLiteral("AA\\n")},
        {Encoding::escaped, QStringLiteral("ab\\"), Terminator::none, QByteArray("ab\\"),
         QStringLiteral("ab\\")},
        {Encoding::escaped, QStringLiteral("\\q"), Terminator::none, std::nullopt, QStringLiteral("Invalid")},
        {Encoding::escaped, QStringLiteral("\\x4"), Terminator::none, std::nullopt,
         QStringLiteral("Invalid")},
        {Encoding::escaped, QStringLiteral("\\x414"), Terminator::null, QByteArray("A4\0", 3),
         QStringLiteral("A4\\0")},
        {Encoding::hex, QStringLiteral("1B C3 A9 7F 20"), Terminator::none, QByteArray("\x1b\xc3\xa9\x7f "),
         QStringLiteral("\\x1B\\xC3\\xA9\\x7F ")},
    };
    for (const Case &c : cases) {
        const CustomCommand cmd = command(c.encoding, c.payload, c.terminator);
        EXPECT_EQ(cmd.wireBytes(), c.bytes) << c.payload.toStdString();
        EXPECT_EQ(cmd.previewDescription(), c.preview) << c.payload.toStdString();
    }
}

class CommandStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.file(QStringLiteral("commands.json")); }
    StoreFolder folder;
};

TEST_F(CommandStoreTest, LoadsTheFileFormAndSetsBadFilesAside)
{
    folder.put(
        QStringLiteral("commands.json"),
        R"({"0A1B2C3D-0000-4000-8000-000000000001":[{"id":"33333333-0000-4000-8000-000000000001","name":"Power",
                   "payload":"PWR ON","encoding":"ascii","terminator":"cr","delay":0.5}]})");
    const QList<CustomCommand> commands = CommandStore(path()).commands(router);
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0].terminator, Terminator::cr);
    EXPECT_EQ(commands[0].delay, 0.5);

    // Each unreadable file is kept beside the ones before it.
    int kept = 0;
    for (
        const QByteArray &bad :
        {QByteArray(
             R"({"K":[{"id":"33333333-0000-4000-8000-000000000001","name":"P","payload":"","encoding":"ascii","terminator":"cr"}]})"),
         QByteArray(
             R"({"K":[{"id":"33333333-0000-4000-8000-000000000001","name":"P","payload":"","encoding":"utf16","terminator":"cr","delay":0}]})")}) {
        folder.put(QStringLiteral("commands.json"), bad);
        EXPECT_TRUE(CommandStore(path()).byConnection().isEmpty());
        EXPECT_EQ(folder.contents(++kept == 1 ? QStringLiteral("commands.json.corrupt")
                                              : QStringLiteral("commands.json.%1.corrupt").arg(kept)),
                  bad);
    }
}

TEST_F(CommandStoreTest, EditsRoundTripThroughTheFile)
{
    CommandStore store(path());
    CustomCommand invalid = command(Encoding::hex, QStringLiteral("0G"), Terminator::none);
    const CustomCommand second;
    store.save(invalid, router);
    store.save(second, router);
    invalid.name = QStringLiteral("Renamed");
    store.save(invalid, router);
    EXPECT_EQ(CommandStore(path()).commands(router), (QList<CustomCommand>{invalid, second}));

    store.remove(invalid, router);
    store.remove(second, router);
    EXPECT_EQ(folder.json(QStringLiteral("commands.json")).object().value(routerKey).toArray().size(), 0);
    EXPECT_TRUE(folder.json(QStringLiteral("commands.json")).object().contains(routerKey));
    EXPECT_EQ(store.importAll({{routerKey, {invalid, second, invalid}}}), 3);
    EXPECT_EQ(store.commands(router).size(), 2);
    store.clear(router);
    EXPECT_FALSE(folder.json(QStringLiteral("commands.json")).object().contains(routerKey));
    EXPECT_TRUE(folder.isPrivate(QStringLiteral("commands.json")));
}

} // namespace
