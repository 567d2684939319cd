// Senders off this computer. These run only inside the private network of with-netns.sh, where
// this computer has the addresses 10.231.9.1 and 10.231.9.2, so that a datagram can come from an
// address that is not loopback.
#include "OSCFixture.h"

#include <QProcess>
#include <QTest>

namespace {

using namespace OSCTest;

const QHostAddress here(QStringLiteral("10.231.9.1"));
const QHostAddress other(QStringLiteral("10.231.9.2"));

class NetworkModeTest : public ServerFixture {
protected:
    void SetUp() override
    {
        if (qgetenv("VANTREL_TEST_NETNS") != "1")
            GTEST_SKIP() << "needs the private network of with-netns.sh";
        ServerFixture::SetUp();
    }

    // A loopback sender's ping: once its pong is back, everything sent before it was handled.
    void fence()
    {
        Client local(port);
        local.untilPong();
    }

    void oscsend(const QString &address)
    {
        const auto before = server.lastHeard();
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("oscsend"), {here.toString(), QString::number(port), address}),
            0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.lastHeard() != before; }));
    }
};

TEST_F(NetworkModeTest, LocalModeIsNotReachableAtANetworkAddress)
{
    Client far(port, other, here);
    const qint64 heard = server.acceptedCount() + server.refusedCount();
    far.send(msg("/vantrel/ping"));
    fence();
    EXPECT_TRUE(far.drain().isEmpty());
    EXPECT_EQ(server.acceptedCount() + server.refusedCount(), heard + 1);
}

TEST_F(NetworkModeTest, TheAllowListDropsEveryOtherSenderUnseen)
{
    server.start(port, true, std::nullopt, OSCSenderRules::AllowList::parse({"10.231.9.1/32"}));
    Client outside(port, other, here);
    const qint64 accepted = server.acceptedCount();
    outside.send(msg("/vantrel/ping"));
    oscsend(QStringLiteral("/vantrel/ping"));
    EXPECT_TRUE(server.lastHeard()->from.startsWith(u"10.231.9.1:")) << qPrintable(server.lastHeard()->from);
    fence();
    EXPECT_TRUE(outside.drain().isEmpty());
    EXPECT_EQ(server.acceptedCount() - accepted, 2);
}

TEST_F(NetworkModeTest, AnAllowListWithASlipAdmitsNoFarSender)
{
    server.start(port, true, std::nullopt, OSCSenderRules::AllowList::parse({"10.231.9.0/33"}));
    Client outside(port, other, here);
    const qint64 heard = server.acceptedCount() + server.refusedCount();
    outside.send(msg("/vantrel/ping"));
    fence();
    EXPECT_TRUE(outside.drain().isEmpty());
    EXPECT_EQ(server.acceptedCount() + server.refusedCount(), heard + 1);
}

TEST_F(NetworkModeTest, AnswersAFarSenderWithTheWholeStateAtMostOnceASecond)
{
    server.start(port, true, std::nullopt);
    Client far(port, other, here);
    const QString wait = QStringLiteral("Too many state requests from this sender; wait a second.");
    far.send(msg("/vantrel/devices"));
    EXPECT_EQ(far.untilPong().size(), 4);
    EXPECT_EQ(far.exchange(msg("/vantrel/main_router/dump")),
              QList<OSCMessage>{error("/vantrel/main_router/dump", wait)});
    EXPECT_EQ(far.exchange(msg("/vantrel/subscribe")), QList<OSCMessage>{error("/vantrel/subscribe", wait)});
    EXPECT_TRUE(server.subscribers().isEmpty());
    clock.advance(1000);
    EXPECT_EQ(far.exchange(msg("/vantrel/main_router/dump")).size(), 1 + 48 + 16);
    // This computer's own senders are not limited.
    Client local(port);
    EXPECT_EQ(local.exchange(msg("/vantrel/devices")).size(), 4);
    EXPECT_EQ(local.exchange(msg("/vantrel/devices")).size(), 4);
}

} // namespace
