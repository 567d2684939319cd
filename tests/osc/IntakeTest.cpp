#include "OSCFixture.h"
#include "drivers/router/videohub/VideohubFixture.h"

#include "core/AppLog.h"
#include "core/Preferences.h"
#include "core/TextRules.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <cstring>

#include <unistd.h>

namespace {

using namespace OSCTest;

OSCTimeTag secondsFromNow(double seconds)
{
    const double ntp = double(Clock::now().toMSecsSinceEpoch()) / 1000.0 + 2208988800.0 + seconds;
    const double whole = std::floor(ntp);
    return OSCTimeTag{(quint64(whole) << 32) | quint64((ntp - whole) * 4294967296.0)};
}

OSCPacket bundleOf(OSCTimeTag tag, const QList<OSCMessage> &messages)
{
    OSCBundle bundle{tag, {}};
    for (const OSCMessage &message : messages)
        bundle.elements.push_back(OSCPacket{message});
    return OSCPacket{bundle};
}

class IntakeTest : public ServerFixture { };

TEST_F(IntakeTest, RunsSixtyFourMessagesAndRefusesSixtyFiveWhole)
{
    Client client(port);
    const OSCMessage clear = msg("/vantrel/main_router/clear");
    const qint64 accepted = server.acceptedCount();
    EXPECT_TRUE(client.exchange(bundleOf(OSCTimeTag{}, QList<OSCMessage>(64, clear))).isEmpty());
    EXPECT_EQ(server.acceptedCount() - accepted, 64 + 1);

    const qint64 refused = server.refusedCount();
    const auto replies = client.exchange(bundleOf(OSCTimeTag{}, QList<OSCMessage>(65, clear)));
    EXPECT_EQ(replies, QList<OSCMessage>{error("", "One packet may carry at most 64 messages.")});
    EXPECT_EQ(server.refusedCount() - refused, 1);
    EXPECT_EQ(server.acceptedCount() - accepted, 64 + 2);
}

// Refusals cost the sender: a packet's worth of error replies at once and a few a second after
// that, and one log line for the first refusal and one with the count of the rest.
TEST_F(IntakeTest, RefusalsAreAnsweredAndLoggedWithinTheSendersShare)
{
    Client client(port);
    Client sameHost(port);
    const OSCMessage wild = msg("/vantrel/*");
    const OSCPacket bundle = bundleOf(OSCTimeTag{}, QList<OSCMessage>(64, wild));
    // Lines of this run alone: earlier tests logged at the fake clock's usual start, and an earlier
    // run of this test in the same process some years on.
    static int run = 0;
    const QDateTime since = clock.now().addYears(5 * ++run);
    clock.setNow(since);
    const auto logged = [since] {
        qsizetype lines = 0;
        QStringList counts;
        for (const LogEntry &entry : AppLog::shared().recent(since, LogLevel::debug, 2000)) {
            lines += entry.message.contains(u"/vantrel/*") ? 1 : 0;
            if (entry.message.contains(u"not logged one by one"))
                counts << entry.message;
        }
        return std::pair(lines, counts);
    };
    const qint64 refused = server.refusedCount();

    EXPECT_EQ(client.exchange(bundle).size(), 64);
    EXPECT_TRUE(client.exchange(bundle).isEmpty());
    // Another port of the same host draws on the same share.
    EXPECT_TRUE(sameHost.exchange(wild).isEmpty());
    clock.advance(1000);
    EXPECT_EQ(client.exchange(bundle).size(), int(OSCRefusalLimit::repliesPerSecond));
    EXPECT_EQ(server.refusedCount() - refused, 3 * 64 + 1);

    EXPECT_EQ(logged().first, 1);
    EXPECT_TRUE(logged().second.isEmpty());
    clock.advance(OSCRefusalLimit::logWindowMs);
    EXPECT_EQ(logged().second,
              QStringList{"OSC 127.0.0.1: 192 more refused message(s) not logged one by one"});
    // A new window logs the next refusal whole again.
    client.exchange(wild);
    EXPECT_EQ(logged().first, 2);
}

// What a sender puts in an address is its own text: the last message heard keeps it within a device
// text's bound, and the outcome that quotes it within a device sentence's, however long it came.
TEST_F(IntakeTest, KeepsTheLastAddressHeardWithinADeviceTextsBound)
{
    Client client(port);
    const QString address = QStringLiteral("/vantrel/") + QString(65'000, u'x');
    client.send(msg(address));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.lastHeard() && server.lastHeard()->address.startsWith(u"/vantrel/xxx"); }));
    const OSCServer::Heard heard = *server.lastHeard();
    EXPECT_LE(heard.address.size(), deviceTextLimit);
    EXPECT_TRUE(address.startsWith(heard.address.chopped(1))) << qPrintable(heard.address);
    EXPECT_LE(heard.outcome.size(), deviceMessageLimit);
    EXPECT_TRUE(heard.outcome.startsWith(u"Unknown address /vantrel/xxx")) << qPrintable(heard.outcome);
}

TEST_F(IntakeTest, HoldsABundleUntilItsTimeAndRefusesOneTooFarAhead)
{
    Client client(port);
    const OSCMessage route =
        msg("/vantrel/main_router/route", {OSCArgument::int32(2), OSCArgument::int32(9)});
    EXPECT_TRUE(client.exchange(bundleOf(secondsFromNow(30), {route})).isEmpty());
    EXPECT_NE(controller(router).state().source(1, 0), 8);

    const QString tooFar =
        QStringLiteral("The bundle's time tag is more than 60 s ahead of this device's clock, so it "
                       "was not held. Send it immediately or nearer its time.");
    EXPECT_EQ(client.exchange(bundleOf(secondsFromNow(61), {route})),
              QList<OSCMessage>{error("/vantrel/main_router/route", tooFar)});
    EXPECT_EQ(server.lastHeard()->outcome, u"pong");

    clock.advance(29'000);
    QCoreApplication::processEvents();
    EXPECT_NE(controller(router).state().source(1, 0), 8);
    clock.advance(1'100);
    settle();
    EXPECT_EQ(controller(router).state().source(1, 0), 8);
}

TEST_F(IntakeTest, DropsTheThirtyThirdHeldGroupAndEveryHeldGroupWhenTurnedOff)
{
    Client client(port);
    OSCBundle outer{OSCTimeTag{}, {}};
    for (int i = 0; i < 33; ++i)
        outer.elements.push_back(
            bundleOf(secondsFromNow(10 + i * 0.01), {msg("/vantrel/main_router/clear")}));
    client.exchange(OSCPacket{outer});
    const qint64 accepted = server.acceptedCount();
    clock.advance(11'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.acceptedCount() - accepted, 32);

    client.exchange(bundleOf(secondsFromNow(5), {msg("/vantrel/main_router/clear")}));
    const qint64 before = server.acceptedCount();
    server.stop();
    clock.advance(6'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.acceptedCount(), before);
}

TEST_F(IntakeTest, NotesUndecodableBytesAndDiscardsOnlyAMessageOfUnknownType)
{
    Client client(port);
    const qint64 refused = server.refusedCount();
    client.sendBytes(QByteArray("xyz\0", 4));
    EXPECT_TRUE(client.untilPong().isEmpty());
    EXPECT_EQ(server.refusedCount() - refused, 1);

    // The unknown message is dropped and noted; the clear beside it still runs.
    QByteArray odd = OSCCodec::encode(msg("/vantrel/odd", {OSCArgument::int32(1)}));
    odd[odd.indexOf(",i") + 1] = 'x';
    QByteArray clear = OSCCodec::encode(msg("/vantrel/main_router/clear"));
    QByteArray packet("#bundle\0\0\0\0\0\0\0\0\1", 16);
    for (const QByteArray &element : {odd, clear}) {
        QByteArray size(4, '\0');
        qToBigEndian(quint32(element.size()), size.data());
        packet += size + element;
    }
    const qint64 accepted = server.acceptedCount();
    client.sendBytes(packet);
    EXPECT_TRUE(client.untilPong().isEmpty());
    EXPECT_EQ(server.refusedCount() - refused, 2);
    EXPECT_EQ(server.acceptedCount() - accepted, 2);
}

TEST_F(IntakeTest, KeepsSubscribersOnAFeedbackChangeAndDropsThemOnAPortChange)
{
    Client client(port);
    client.exchange(msg("/vantrel/subscribe"));
    ASSERT_EQ(server.subscribers().size(), 1);
    auto settings = Preferences::settings();
    settings->setValue("oscEnabled", true);
    settings->setValue("oscPort", int(port));
    settings->setValue("oscFeedbackHost", " 127.0.0.1\t");
    settings->setValue("oscFeedbackPort", 70000);
    settings->sync();
    server.applyPreferences();
    EXPECT_EQ(server.subscribers().size(), 1);
    EXPECT_EQ(server.feedbackTarget(), std::nullopt);
    settings->setValue("oscFeedbackPort", 9999);
    settings->sync();
    server.applyPreferences();
    EXPECT_EQ(server.feedbackTarget(), (OSCServer::Target{"127.0.0.1", 9999}));
    EXPECT_EQ(server.subscribers().size(), 1);

    TestSupport::startOnOwnPort([&](quint16 other) {
        settings->setValue("oscPort", int(other));
        settings->sync();
        server.applyPreferences();
        return tried(server);
    });
    EXPECT_TRUE(server.subscribers().isEmpty());
    EXPECT_EQ(server.phase().kind, OSCServer::Phase::Kind::listening);

    settings->setValue("oscEnabled", false);
    settings->sync();
    server.applyPreferences();
    EXPECT_EQ(server.phase(), OSCServer::Phase::off());
}

TEST_F(IntakeTest, ReportsABadPortAndAPortAnotherProcessHolds)
{
    server.start(0, false, std::nullopt);
    EXPECT_EQ(server.phase().text, u"The port must be a number from 1 to 65535.");
    server.start(65536, false, std::nullopt);
    EXPECT_EQ(server.phase().text, u"The port must be a number from 1 to 65535.");

    QProcess other;
    other.start(QStringLiteral("oscdump"), {QStringLiteral("0")});
    ASSERT_TRUE(other.waitForStarted());
    // The other process holds a port of the system's choosing once its socket shows it.
    const quint16 taken = TestSupport::awaitProcessPort(other, false).value_or(0);
    ASSERT_NE(taken, 0);
    server.start(taken, false, std::nullopt);
    other.kill();
    other.waitForFinished();
    EXPECT_EQ(server.phase().kind, OSCServer::Phase::Kind::failed);
    EXPECT_EQ(server.phase().text,
              QStringLiteral("Port %1 is already in use by another app. Choose another port.").arg(taken));
}

// A port held for a moment at launch frees itself: the listener comes up on its own once the
// holder lets go, with no setting touched, and keeps trying while the port stays held.
TEST_F(IntakeTest, ListensByItselfOnceAHeldPortIsFreed)
{
    server.stop();
    // Held by a socket of ours at a port no bind of port 0 is given, so that none takes it once
    // the holder lets go.
    auto holder = std::make_unique<QUdpSocket>();
    const quint16 held = TestSupport::startOnOwnPort([&](quint16 port) {
        return holder->bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress)
            ? TestSupport::PortTry::started
            : TestSupport::PortTry::taken;
    });
    ASSERT_NE(held, 0);
    server.start(held, false, std::nullopt);
    EXPECT_EQ(server.phase().text,
              QStringLiteral("Port %1 is already in use by another app. Choose another port.").arg(held));
    clock.advance(OSCServer::listenRetryMs);
    EXPECT_EQ(server.phase().kind, OSCServer::Phase::Kind::failed) << "still held";

    holder.reset();
    clock.advance(OSCServer::listenRetryMs - 1);
    EXPECT_EQ(server.phase().kind, OSCServer::Phase::Kind::failed);
    clock.advance(1);
    EXPECT_EQ(server.phase(), (OSCServer::Phase{OSCServer::Phase::Kind::listening, held, {}}));
    Client sender(held);
    sender.send(msg("/vantrel/ping"));
    const auto pong = sender.receive();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->address, u"/vantrel/pong");

    // Turned off while the port is held, it stays off when the port comes free.
    server.stop();
    holder = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(holder->bind(QHostAddress::LocalHost, held, QAbstractSocket::DontShareAddress));
    server.start(held, false, std::nullopt);
    server.stop();
    holder.reset();
    clock.advance(OSCServer::listenRetryMs * 2);
    EXPECT_EQ(server.phase(), OSCServer::Phase::off());
}

TEST(OSCSenderRulesTest, TellsLoopbackSendersAndAllowedRanges)
{
    using namespace OSCSenderRules;
    for (const char *host : {"localhost", "127.0.0.2", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(isLoopback(QString::fromLatin1(host))) << host;
    for (const char *host : {"10.0.0.1", "::ffff:10.0.0.1", "fe80::1", "local"})
        EXPECT_FALSE(isLoopback(QString::fromLatin1(host))) << host;

    const AllowList list = AllowList::parse({"10.1.0.0/16", " 192.168.1.7 "});
    EXPECT_TRUE(list.allows(QHostAddress("10.1.200.3")));
    EXPECT_TRUE(list.allows(QHostAddress("::ffff:192.168.1.7")));
    EXPECT_FALSE(list.allows(QHostAddress("10.2.0.1")));
    EXPECT_TRUE(AllowList().allows(QHostAddress("10.2.0.1")));

    // Only addresses and ranges written in full admit anyone; any other entry is ignored, and a
    // list of nothing else stays closed rather than open.
    const struct {
        QStringList entries;
        QStringList invalid;
        QStringList admitted;
    } lists[] = {
        {{"studio-mac.local"}, {"studio-mac.local"}, {}},
        {{"10.77.0.3;"}, {"10.77.0.3;"}, {}},
        {{"10.77.0.0/33"}, {"10.77.0.0/33"}, {}},
        {{"10.77.0.0/"}, {"10.77.0.0/"}, {}},
        {{"10.77.0.3", "10.77."}, {"10.77."}, {"10.77.0.3"}},
        {{"10.1.0.0/16", "fe80::1::2"}, {"fe80::1::2"}, {"10.1.0.9"}},
        // Shorthand and leading zeros that the usual readers take for 10.98.0.2.
        {{"10.98.2"}, {"10.98.2"}, {}},
        {{"012.98.0.2", "10.98.0.02", "::ffff:10.98.2"}, {"012.98.0.2", "10.98.0.02", "::ffff:10.98.2"}, {}},
        {{"10.98/16", "10.98.0.0/016", "10.98.0.0/+16"}, {"10.98/16", "10.98.0.0/016", "10.98.0.0/+16"}, {}},
        {{"10.98.0.2", "10.98.2"}, {"10.98.2"}, {"10.98.0.2"}},
        {{"::ffff:10.98.0.2", "fd00::/8"}, {}, {"10.98.0.2", "fd00::7"}},
        // What follows a NUL is part of the entry.
        {{QString::fromLatin1("10.98.0.2\0junk", 14)}, {QString::fromLatin1("10.98.0.2\0junk", 14)}, {}},
        {{QString::fromLatin1("10.0.0.0/8\0", 11)}, {QString::fromLatin1("10.0.0.0/8\0", 11)}, {}},
        // A mapped range stands for the IPv4 range it maps; a range holding them all admits IPv4 too.
        {{"::ffff:10.0.0.0/104"}, {}, {"10.98.0.2", "10.77.0.3", "10.1.0.9"}},
        {{"::ffff:10.98.0.2/128"}, {}, {"10.98.0.2"}},
        {{"::ffff:0:0/96"}, {}, {"10.98.0.2", "10.77.0.3", "10.1.0.9", "192.168.1.50"}},
        {{"::ffff:0:0/95"}, {}, {"10.98.0.2", "10.77.0.3", "10.1.0.9", "192.168.1.50"}},
        {{"::/0"}, {}, {"10.98.0.2", "10.77.0.3", "10.1.0.9", "fd00::7", "192.168.1.50"}},
        {{"fd00::/8", "::ffff:10.0.0.0/200"}, {"::ffff:10.0.0.0/200"}, {"fd00::7"}},
    };
    for (const auto &each : lists) {
        const AllowList list = AllowList::parse(each.entries);
        EXPECT_EQ(list.invalid(), each.invalid) << qPrintable(each.entries.join(u' '));
        EXPECT_FALSE(list.isEmpty());
        for (const char *sender : {"10.98.0.2", "10.77.0.3", "10.1.0.9", "fd00::7", "192.168.1.50"})
            EXPECT_EQ(list.allows(QHostAddress(QString::fromLatin1(sender))),
                      each.admitted.contains(QString::fromLatin1(sender)))
                << sender << " " << qPrintable(each.entries.join(u' '));
    }

    StateRequestLimit limit;
    EXPECT_TRUE(limit.admit("10.0.0.1", 0));
    EXPECT_FALSE(limit.admit("10.0.0.1", 999));
    EXPECT_TRUE(limit.admit("10.0.0.2", 999));
    EXPECT_TRUE(limit.admit("10.0.0.1", 1000));
}

} // namespace

namespace {

using namespace OSCTest;

class NotificationTest : public ServerFixture { };

TEST_F(NotificationTest, TellsSubscribersAndTheFeedbackTargetOfEachChangeOnce)
{
    Client subscriber(port);
    Client feedback(port);
    server.start(port, false, OSCServer::Target{QStringLiteral("127.0.0.1"), feedback.port()});
    const auto state = subscriber.exchange(msg("/vantrel/subscribe"));
    EXPECT_EQ(state.first(), msg("/vantrel/main_router/connected", {OSCArgument::int32(1)}));
    EXPECT_EQ(state.last(), msg("/vantrel/far_router/connected", {OSCArgument::int32(0)}));

    controller(router).take(3, 0, TakeOptions{false, QList<int>{0}});
    settle();
    const OSCMessage routed =
        msg("/vantrel/main_router/routed",
            {OSCArgument::int32(1), OSCArgument::int32(4), OSCArgument::int32(1),
             OSCArgument::string("MON 1"), OSCArgument::string("SRV 1"), OSCArgument::string("here")});
    EXPECT_EQ(subscriber.drain().count(routed), 1);
    EXPECT_EQ(feedback.drain().count(routed), 1);

    server.stop();
    controller(router).take(5, 0, TakeOptions{false, QList<int>{0}});
    settle();
    EXPECT_TRUE(subscriber.drain().isEmpty());
    EXPECT_TRUE(feedback.drain().isEmpty());
}

namespace {

// A receiver of notifications that is not a sender: it notes the port each datagram left from.
struct Receiver {
    QUdpSocket socket;
    QList<quint16> fromPorts;
    Receiver() { socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const { return socket.localPort(); }
    qsizetype drain()
    {
        QCoreApplication::processEvents();
        qsizetype count = 0;
        for (; socket.hasPendingDatagrams(); ++count)
            fromPorts.append(quint16(socket.receiveDatagram().senderPort()));
        return count;
    }
};

// The sockets this process holds open.
int openSockets()
{
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name :
         descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = descriptors.filePath(name).toLocal8Bit();
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            std::strncmp(target, "socket:", 7) == 0)
            ++count;
    }
    return count;
}

} // namespace

// A feedback receiver named by a host name whose lookup fails is named as unreachable and looked
// up again at the next send after the retry interval, never more often; what it is sent until then
// is lost, and once found it is told that change and every later one.
TEST_F(NotificationTest, LooksAFeedbackNameUpAgainUntilItIsFound)
{
    Receiver feedback;
    QStringList lookups;
    QList<QHostAddress> answer;
    server.setHostLookup([&](const QString &host, QObject *, std::function<void(QList<QHostAddress>)> done) {
        lookups << host;
        done(answer);
    });
    const OSCServer::Target target{QStringLiteral("studio-mac.local"), feedback.port()};
    server.start(port, false, target);
    QSignalSpy changed(&server, &OSCServer::changed);
    auto takeRoute = [&, source = 3]() mutable {
        source = source == 3 ? 5 : 3;
        controller(router).take(source, 0, TakeOptions{false, QList<int>{0}});
        settle();
    };

    takeRoute();
    EXPECT_EQ(lookups, QStringList{"studio-mac.local"});
    EXPECT_EQ(server.unreachable(), QList<OSCServer::Target>{target});
    EXPECT_GE(changed.count(), 1) << "the pane is told the receiver cannot be reached";
    takeRoute();
    EXPECT_EQ(lookups.size(), 1) << "looked up again before the retry interval";

    clock.advance(OSCServer::lookupRetryMs);
    takeRoute();
    EXPECT_EQ(lookups.size(), 2);
    EXPECT_EQ(feedback.drain(), 0);

    answer = {QHostAddress(QHostAddress::LocalHost)};
    clock.advance(OSCServer::lookupRetryMs);
    takeRoute();
    EXPECT_EQ(lookups.size(), 3);
    EXPECT_TRUE(server.unreachable().isEmpty());
    takeRoute();
    EXPECT_EQ(feedback.drain(), 2)
        << "the change that found the address and the one after it reach the receiver";
    EXPECT_EQ(lookups.size(), 3);
}

// A feedback receiver named by a host name has one channel, whose name is looked up once, when the
// first change goes to it; that address serves every later change, however many subscriptions come
// and go meanwhile, and the changes sent while the name was being looked up reach the receiver once
// it is found, in their order.
TEST_F(NotificationTest, LooksAFeedbackNameUpOnceAndSendsWhatWaitedForTheAnswer)
{
    Receiver feedback;
    QStringList lookups;
    std::function<void(QList<QHostAddress>)> answer;
    server.setHostLookup([&](const QString &host, QObject *, std::function<void(QList<QHostAddress>)> done) {
        lookups << host;
        answer = std::move(done);
    });
    server.start(port, false, OSCServer::Target{QStringLiteral("studio-mac.local"), feedback.port()});
    for (int source : {3, 5}) {
        controller(router).take(source, 0, TakeOptions{false, QList<int>{0}});
        settle();
    }
    ASSERT_EQ(lookups, QStringList{"studio-mac.local"});
    EXPECT_EQ(feedback.drain(), 0);
    answer({QHostAddress(QHostAddress::LocalHost)});
    QList<QNetworkDatagram> waited;
    QCoreApplication::processEvents();
    while (feedback.socket.hasPendingDatagrams())
        waited.append(feedback.socket.receiveDatagram());
    ASSERT_EQ(waited.size(), 2) << "the changes made while the name was looked up";
    EXPECT_TRUE(OSCCodec::decode(waited[0].data())->flattened()[0].first.arguments[1] ==
                OSCArgument::int32(4));
    EXPECT_TRUE(OSCCodec::decode(waited[1].data())->flattened()[0].first.arguments[1] ==
                OSCArgument::int32(6));

    Client subscriber(port);
    for (int receiverPort = 40'000; receiverPort < 40'020; ++receiverPort) {
        subscriber.exchange(msg("/vantrel/subscribe", {OSCArgument::int32(receiverPort)}));
        subscriber.exchange(msg("/vantrel/unsubscribe", {OSCArgument::int32(receiverPort)}));
    }
    controller(router).take(3, 0, TakeOptions{false, QList<int>{0}});
    settle();
    EXPECT_EQ(feedback.drain(), 1);
    EXPECT_EQ(lookups.size(), 1) << "looked up again";
}

// A second subscription of the same receiver changes nothing: no second dump, no second copy of
// each change. An unsubscription, the sender's own or one naming another port, ends the
// notifications to that receiver only.
TEST_F(NotificationTest, SubscribingTwiceAndUnsubscribing)
{
    Client subscriber(port);
    Receiver other;
    ASSERT_FALSE(subscriber.exchange(msg("/vantrel/subscribe")).isEmpty());
    EXPECT_TRUE(subscriber.exchange(msg("/vantrel/subscribe")).isEmpty()) << "no second dump";
    EXPECT_EQ(server.subscribers().size(), 1);
    subscriber.exchange(msg("/vantrel/subscribe", {OSCArgument::int32(other.port())}));
    EXPECT_GT(other.drain(), 0) << "the other port is given the dump";
    EXPECT_EQ(server.subscribers().size(), 2);

    const auto routedTo = [](const QList<OSCMessage> &messages) {
        return std::count_if(messages.cbegin(), messages.cend(),
                             [](const OSCMessage &m) { return m.address == u"/vantrel/main_router/routed"; });
    };
    controller(router).take(3, 0, TakeOptions{false, QList<int>{0}});
    settle();
    EXPECT_EQ(routedTo(subscriber.drain()), 1);
    EXPECT_EQ(other.drain(), 1);

    subscriber.exchange(msg("/vantrel/unsubscribe", {OSCArgument::int32(other.port())}));
    EXPECT_EQ(server.subscribers(),
              (QList<OSCServer::Target>{{QStringLiteral("127.0.0.1"), subscriber.port()}}));
    controller(router).take(5, 0, TakeOptions{false, QList<int>{0}});
    settle();
    EXPECT_EQ(routedTo(subscriber.drain()), 1);
    EXPECT_EQ(other.drain(), 0);

    subscriber.exchange(msg("/vantrel/unsubscribe"));
    EXPECT_TRUE(server.subscribers().isEmpty());
    controller(router).take(3, 0, TakeOptions{false, QList<int>{0}});
    settle();
    EXPECT_EQ(routedTo(subscriber.drain()), 0);
}

// Channels to receivers that are no longer told anything are closed once enough of them pile
// up; a subscriber's channel stays open through it, so its notifications keep their source port.
TEST_F(NotificationTest, ChannelsNoLongerNeededAreClosedAndASubscribersStays)
{
    Client sender(port);
    Receiver subscribed;
    sender.exchange(msg("/vantrel/subscribe", {OSCArgument::int32(subscribed.port())}));
    ASSERT_GT(subscribed.drain(), 0);
    const quint16 channelPort = subscribed.fromPorts.first();

    constexpr int feedbackTargets = OSCServer::outboundPruneAt + 8;
    std::vector<std::unique_ptr<Receiver>> targets;
    for (int i = 0; i < feedbackTargets; ++i)
        targets.push_back(std::make_unique<Receiver>());
    auto settings = Preferences::settings();
    settings->setValue("oscEnabled", true);
    settings->setValue("oscPort", int(port));
    settings->setValue("oscFeedbackHost", "127.0.0.1");
    const int before = openSockets();
    for (int i = 0; i < feedbackTargets; ++i) {
        settings->setValue("oscFeedbackPort", int(targets[i]->port()));
        settings->sync();
        server.applyPreferences();
        ASSERT_EQ(server.feedbackTarget(), (OSCServer::Target{"127.0.0.1", targets[i]->port()}));
        controller(router).take(i % 2 ? 5 : 3, 0, TakeOptions{false, QList<int>{0}});
        settle();
        EXPECT_EQ(targets[i]->drain(), 1) << "feedback target " << i;
    }
    EXPECT_LE(openSockets() - before, OSCServer::outboundPruneAt)
        << "a channel for each feedback target that came and went is still open";
    EXPECT_EQ(subscribed.drain(), feedbackTargets);
    EXPECT_EQ(subscribed.fromPorts.count(channelPort), subscribed.fromPorts.size());
}

// A router that tells whose each lock is: the state a subscriber is given and each later change
// name the owner in the same words, "here" for this computer's and "elsewhere" for another's.
TEST_F(NotificationTest, NamesWhoHoldsEachLock)
{
    VideohubFixture device;
    RouterConnection hub;
    hub.name = QStringLiteral("Hub");
    hub.vendor = RouterVendor::blackmagicVideohub;
    hub.host = QStringLiteral("127.0.0.1");
    hub.port = device.port();
    store->add(hub);
    RouterController &live = *store->controller(store->connections().last());
    live.connect();
    const auto until = [&](const std::function<bool()> &done) {
        return QTest::qWaitFor(
            [&] {
                clock.advance(20);
                return done();
            },
            5000);
    };
    ASSERT_TRUE(until([&] { return live.isConnected() && live.state().isLockedByOther(1); }));
    const auto locked = [](int output, bool on, const char *owner) {
        return msg("/vantrel/hub/locked",
                   {OSCArgument::int32(output), OSCArgument::int32(on ? 1 : 0), OSCArgument::string(owner)});
    };
    Client subscriber(port);
    const auto state = subscriber.exchange(msg("/vantrel/subscribe"));
    EXPECT_EQ(state.count(locked(1, false, "")), 1);
    EXPECT_EQ(state.count(locked(2, true, "elsewhere")), 1);

    subscriber.send(msg("/vantrel/hub/lock", {OSCArgument::int32(1), OSCArgument::boolean(true)}));
    QList<OSCMessage> heard;
    ASSERT_TRUE(until([&] {
        heard += subscriber.drain();
        return heard.contains(locked(1, true, "here"));
    })) << "the lock this computer took";

    device.write("VIDEO OUTPUT LOCKS:\n2 L\n\n");
    ASSERT_TRUE(until([&] {
        heard += subscriber.drain();
        return heard.contains(locked(3, true, "elsewhere"));
    })) << "a lock another controller took";
}

} // namespace
