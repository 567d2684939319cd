#include "registry/DeviceProbe.h"
#include "registry/DeviceProbeAnswer.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using ProbeIdentity = DeviceProbe::Identity;

namespace {

// The device side of a probe on loopback: it greets every connection, and answers a deck's
// "device info" request when it has an answer.
class DeviceFixture : public QObject {
public:
    explicit DeviceFixture(QByteArray greeting, QByteArray infoAnswer = {}, bool closeAfterGreeting = false)
        : greeting_(std::move(greeting))
        , infoAnswer_(std::move(infoAnswer))
        , close_(closeAfterGreeting)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server_.nextPendingConnection()) {
                ++connections;
                peer->setParent(this);
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] { answer(peer); });
                peer->write(greeting_);
                if (close_)
                    peer->disconnectFromHost();
            }
        });
    }

    int port() const { return server_.serverPort(); }

    QByteArray received;
    int connections = 0;

private:
    void answer(QTcpSocket *peer)
    {
        received += peer->readAll();
        if (!infoAnswer_.isEmpty() && received.contains("device info\r\n") && !answered_) {
            answered_ = true;
            peer->write(infoAnswer_);
        }
    }

    QTcpServer server_;
    QByteArray greeting_;
    QByteArray infoAnswer_;
    bool close_;
    bool answered_ = false;
};

const QByteArray videohubGreeting =
    "PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
    "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Blackmagic Smart Videohub 12x12\n"
    "Friendly name: Studio Router\nUnique ID: 7C2E0D0A1B2C\nVideo inputs: 12\nVideo processing units: 0\n"
    "Video outputs: 12\nVideo monitoring outputs: 0\nSerial ports: 0\n\n";

const QByteArray multiViewGreeting =
    "PROTOCOL PREAMBLE:\nVersion: 2.3\n\n"
    "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Blackmagic MultiView 16\n"
    "Video inputs: 16\nVideo outputs: 1\n\n";

const QByteArray teranexGreeting =
    "PROTOCOL PREAMBLE:\r\nVersion: 1.4\r\n\r\n"
    "TERANEX DEVICE:\r\nDevice present: true\r\nModel name: Teranex Mini SDI to HDMI 12G\r\n\r\n";

const QByteArray deckGreeting =
    "500 connection info:\r\nprotocol version: 1.11\r\nmodel: HyperDeck Studio HD Mini\r\n\r\n";

const QByteArray deckInfo =
    "204 device info:\r\nprotocol version: 1.11\r\nmodel: HyperDeck Studio HD Plus\r\n"
    "unique id: 4A7F00C3D2E1\r\nslot count: 2\r\nsoftware version: 8.1\r\nname: Deck A\r\n\r\n";

// Runs a probe to its end.
template <typename T>
T finish(QCoro::Task<T> &&task)
{
    return TestSupport::run(std::move(task));
}

class FakeTime : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }
    FakeClock clock;
};

} // namespace

TEST(DeviceProbe, TriesTheChosenTypesPortFirst)
{
    using V = RouterVendor;
    const QList<DeviceProbe::Candidate> table = {{9990, V::blackmagicVideohub},
                                                 {9993, V::blackmagicHyperDeck},
                                                 {9800, V::blackmagicTeranex},
                                                 {6107, V::lightware}};
    EXPECT_EQ(DeviceProbe::ports(std::nullopt), table);
    EXPECT_EQ(DeviceProbe::ports(V::blackmagicATEM), table);
    EXPECT_EQ(DeviceProbe::ports(V::blackmagicMultiView), table);
    EXPECT_EQ(DeviceProbe::ports(V::blackmagicHyperDeck),
              (QList<DeviceProbe::Candidate>{table[1], table[0], table[2], table[3]}));
    EXPECT_EQ(DeviceProbe::ports(V::blackmagicTeranex),
              (QList<DeviceProbe::Candidate>{table[2], table[0], table[1], table[3]}));
    EXPECT_EQ(DeviceProbe::ports(V::lightware),
              (QList<DeviceProbe::Candidate>{table[3], table[0], table[1], table[2]}));
}

TEST(DeviceProbe, DeadlineRoundsToTheNearestMillisecond)
{
    EXPECT_EQ(DeviceProbe::deadlineMilliseconds(1500ms), 1500);
    EXPECT_EQ(DeviceProbe::deadlineMilliseconds(400us), 0);
    EXPECT_EQ(DeviceProbe::deadlineMilliseconds(1'500'500ns), 2); // halves go away from zero
    EXPECT_EQ(DeviceProbe::deadlineMilliseconds(1'499'999ns), 1);
    EXPECT_EQ(DeviceProbe::deadlineMilliseconds(-2s), 0);
}

// Whole or a character at a time, the answer is judged alike.
TEST(DeviceProbeAnswer, AnswerIsCompleteOnTheBlankLineAfterDeviceInfo)
{
    const std::pair<const char *, bool> cases[] = {
        {"500 connection info:\r\nmodel: X\r\n\r\n", false},
        {"500 connection info:\r\n\r\n204 device info:", false},
        {"500 connection info:\r\n\r\n204 device info:\r\n", true},
        {"204 device info:\r\nmodel: X\r\nname: A", false},
        {"204 device info:\r\nmodel: X\r\nname: A\r\n\r\n", true},
        {"  204 device info:\nmodel: X\n \t\n", true},
        {"120 connection rejected\r\n", true},
        {"500 connection info:\r\n\r\n100 syntax error", true},
        {"200 ok\r\n500 connection info:\r\n", false},
        {"12", false},
        {"", false},
    };
    for (const auto &[text, complete] : cases) {
        const QString whole = QString::fromUtf8(text);
        DeviceProbeAnswer at;
        at.append(whole);
        EXPECT_EQ(at.isComplete(), complete) << text;
        EXPECT_EQ(at.greeted(), whole.contains("500 connection info")) << text;
        DeviceProbeAnswer trickled;
        for (QChar c : whole)
            trickled.append(QStringView(&c, 1));
        EXPECT_EQ(trickled.isComplete(), complete) << text << " a character at a time";
        EXPECT_EQ(trickled.greeted(), at.greeted()) << text << " a character at a time";
    }
}

TEST(DeviceProbe, ParsesTheDeckBlocks)
{
    using Info = DeviceProbe::DeviceInfo;
    const std::pair<const char *, Info> cases[] = {
        {"500 connection info:\r\nmodel: Greeting\r\n\r\n204 device info:\r\nMODEL: Info\r\nUnique ID: "
         "AB12\r\nName: Deck\r\n\r\n",
         {QStringLiteral("Info"), QStringLiteral("Deck"), QStringLiteral("AB12"), false}},
        {"204 device info:\nmodel: First\n\n500 connection info:\nmodel: Second\nname: Ignored\nunique id: "
         "Ignored\n",
         {QStringLiteral("First"), std::nullopt, std::nullopt, false}},
        {"204 device info:\nmodel:   \nmodel\nname: a:b\n:unique id: 77\n",
         {std::nullopt, QStringLiteral("a:b"), QStringLiteral("77"), false}},
        {"204 device info:\nmodel: Kept\n\nmodel: Outside\n",
         {QStringLiteral("Kept"), std::nullopt, std::nullopt, false}},
        {"120 refused\r\n", {std::nullopt, std::nullopt, std::nullopt, true}},
        {"200 ok\r\n500 nope\r\n", {}},
        {"", {}},
    };
    for (const auto &[text, info] : cases)
        EXPECT_EQ(DeviceProbe::parseDeviceInfo(QString::fromUtf8(text)), info) << text;
}

TEST(DeviceProbe, ClassifiesGreetings)
{
    using V = RouterVendor;
    const auto identity = [](V vendor, std::optional<QString> model) {
        return ProbeIdentity{vendor, 6107, std::move(model), std::nullopt, std::nullopt};
    };
    const std::pair<QByteArray, ProbeIdentity> cases[] = {
        {videohubGreeting,
         identity(V::blackmagicVideohub, QStringLiteral("Blackmagic Smart Videohub 12x12"))},
        {multiViewGreeting, identity(V::blackmagicMultiView, QStringLiteral("Blackmagic MultiView 16"))},
        {"VIDEOHUB DEVICE:\nModel name: MULTIVIEW 4\n",
         identity(V::blackmagicMultiView, QStringLiteral("MULTIVIEW 4"))},
        {"VIDEOHUB DEVICE:\nDevice present: true\n", identity(V::blackmagicVideohub, std::nullopt)},
        {teranexGreeting, identity(V::blackmagicTeranex, QStringLiteral("Teranex Mini SDI to HDMI 12G"))},
        {"VIDEO OUTPUT:\nmodel: Box\n", identity(V::blackmagicTeranex, QStringLiteral("Box"))},
        {deckGreeting, identity(V::blackmagicHyperDeck, QStringLiteral("HyperDeck Studio HD Mini"))},
        {"hello\nModel:   \nModel: Second line\n", identity(V::lightware, QStringLiteral("Second line"))},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(DeviceProbe::classify(QString::fromUtf8(text), 6107, V::lightware), expected)
            << text.constData();
}

TEST(DeviceProbe, ReadsARoutersGreeting)
{
    DeviceFixture videohub(videohubGreeting);
    const std::optional<QString> text =
        finish(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), videohub.port(), 2s));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(QLatin1StringView("PROTOCOL PREAMBLE:")));
    EXPECT_EQ(DeviceProbe::classify(*text, 9990, RouterVendor::blackmagicVideohub)->vendor,
              RouterVendor::blackmagicVideohub);
    EXPECT_TRUE(videohub.received.isEmpty()) << "a greeting is only read";
}

TEST_F(FakeTime, GreetingOverTwoHundredCharactersEndsAtOnce)
{
    // Line breaks as CR LF count one character each: 100 × "a\r\n" is 200 characters.
    const QByteArray twoHundred = QByteArray("a\r\n").repeated(100);
    DeviceFixture longer(twoHundred + "b");
    EXPECT_EQ(finish(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), longer.port(), 10s)),
              QString::fromLatin1(twoHundred + "b"));

    DeviceFixture closing(twoHundred, {}, true);
    EXPECT_EQ(finish(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), closing.port(), 10s)),
              QString::fromLatin1(twoHundred));
}

// One character of endless combining marks stays within any count of characters: the greeting
// still ends at once, with no more than a deck's conversation holds.
TEST_F(FakeTime, AGreetingOfOneEndlessCharacterEndsAtOnce)
{
    DeviceFixture marks("a" + QByteArray("\xCC\x81").repeated(512 * 1024));
    std::optional<std::optional<QString>> result;
    QCoro::connect(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), marks.port(), 10s), qApp,
                   [&result](std::optional<QString> text) { result = std::move(text); });
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000))
        << "it waited for its deadline";
    ASSERT_TRUE(*result);
    EXPECT_LE((*result)->size(), 80 * 1024);
}

TEST_F(FakeTime, SilentPeerEndsAtTheDeadlineWithNothing)
{
    DeviceFixture silent{QByteArray()};
    std::optional<std::optional<QString>> result;
    QCoro::connect(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), silent.port(), 2s), qApp,
                   [&result](std::optional<QString> text) { result = std::move(text); });
    ASSERT_TRUE(QTest::qWaitFor([&silent] { return silent.connections == 1; }, 5000));
    clock.advance(1999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(result);
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, std::nullopt);
}

TEST_F(FakeTime, ACancelledProbeEndsAtOnceWithNothing)
{
    // A closed editor cancels its check: the connection to a silent peer must not live on
    // until the deadline.
    DeviceFixture silent{QByteArray()};
    CancelToken token;
    std::optional<std::optional<ProbeIdentity>> result;
    QCoro::connect(DeviceProbe::hyperDeckIdentity(QStringLiteral("127.0.0.1"), silent.port(), 10s, token),
                   qApp, [&result](std::optional<ProbeIdentity> identity) { result = std::move(identity); });
    ASSERT_TRUE(QTest::qWaitFor([&silent] { return silent.connections == 1; }, 5000));
    token.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000)) << "no time has passed";
    EXPECT_EQ(*result, std::nullopt);

    EXPECT_EQ(finish(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), silent.port(), 10s, token)),
              std::nullopt)
        << "an exchange started with a cancelled token does not connect";
    EXPECT_EQ(silent.connections, 1);
}

TEST_F(FakeTime, RefusedConnectionEndsAtOnce)
{
    int port = 0;
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        port = closed.serverPort();
    }
    EXPECT_EQ(finish(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), port, 10s)), std::nullopt);
    EXPECT_EQ(finish(DeviceProbe::hyperDeckIdentity(QStringLiteral("127.0.0.1"), port, 10s)), std::nullopt);
}

TEST(DeviceProbe, InvalidUtf8IsRepaired)
{
    DeviceFixture odd(QByteArray("VIDEOHUB DEVICE:\nModel name: Hub \xff\xfe X\n"), {}, true);
    const std::optional<QString> text =
        finish(DeviceProbe::greeting(QStringLiteral("127.0.0.1"), odd.port(), 2s));
    ASSERT_TRUE(text);
    EXPECT_EQ(DeviceProbe::modelName(*text), QStringLiteral("Hub \uFFFD\uFFFD X"));
}

TEST_F(FakeTime, DeckConversationEndsOnTheCompleteAnswer)
{
    DeviceFixture deck(deckGreeting, deckInfo);
    const std::optional<ProbeIdentity> identity =
        finish(DeviceProbe::hyperDeckIdentity(QStringLiteral(" \t127.0.0.1 "), deck.port(), 2s));
    EXPECT_EQ(deck.received, QByteArray("device info\r\n"));
    EXPECT_EQ(identity,
              (ProbeIdentity{RouterVendor::blackmagicHyperDeck, deck.port(),
                             QStringLiteral("HyperDeck Studio HD Plus"), QStringLiteral("Deck A"),
                             RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck,
                                                         QStringLiteral("4A7F00C3D2E1"))}));
}

TEST_F(FakeTime, DeckThatRefusesStillIdentifiesFromItsGreeting)
{
    DeviceFixture deck(deckGreeting, "102 unsupported\r\n");
    const std::optional<ProbeIdentity> identity =
        finish(DeviceProbe::hyperDeckIdentity(QStringLiteral("127.0.0.1"), deck.port(), 2s));
    EXPECT_EQ(identity,
              (ProbeIdentity{RouterVendor::blackmagicHyperDeck, deck.port(),
                             QStringLiteral("HyperDeck Studio HD Mini"), std::nullopt, std::nullopt}));
}

TEST_F(FakeTime, OtherDeviceOnTheDeckPortIsStillIdentified)
{
    DeviceFixture teranex(teranexGreeting, {}, true);
    const std::optional<ProbeIdentity> identity =
        finish(DeviceProbe::hyperDeckIdentity(QStringLiteral("127.0.0.1"), teranex.port(), 2s));
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->vendor, RouterVendor::blackmagicTeranex);
    EXPECT_EQ(identity->model, QStringLiteral("Teranex Mini SDI to HDMI 12G"));
    EXPECT_TRUE(teranex.received.isEmpty()) << "only a deck is asked for its device info";
}

TEST(DeviceProbe, BlankHostIsNotProbed)
{
    EXPECT_EQ(finish(DeviceProbe::hyperDeckIdentity(QStringLiteral(" \t "), 9993, 2s)), std::nullopt);
}
