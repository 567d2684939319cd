#include "OperatorDayRig.h"

#include "../osc/OSCFixture.h"
#include "support/TestSupport.h"

#include "links/engine/LinkEngine.h"
#include "osc/OSCServer.h"

namespace {

class SteadyLoad : public OperatorDayRig {
protected:
    void TearDown() override
    {
        OSCServer::shared().stop();
        OSCServer::shared().setStore(nullptr);
        OperatorDayRig::TearDown();
    }
};

// A room left running under a steady load holds what its bounds allow and no more: 30 OSC routes a
// second spread over three 64×64 routers, with the window showing the first, the links ticking
// and the OSC server answering, as the application runs them. Once every route log is full, a
// further stretch of the same load leaves the heap where it was (it grew 1.3 MB a minute while the
// panel's control bar inked a new icon on every refresh).
TEST_F(SteadyLoad, RoutesLeaveNothingBehindOnceTheLogsAreFull)
{
    Preferences::settings()->setValue(QStringLiteral("oscEnabled"), true);
    QList<RouterConnection> devices;
    for (const char *name : {"Router A", "Router B", "Router C"})
        devices.append(simulated(QString::fromLatin1(name), std::nullopt, 64, 64));
    launchWith(devices);
    OSCServer::shared().setStore(&store());
    const quint16 port = TestSupport::startOnOwnPort([](quint16 candidate) {
        Preferences::settings()->setValue(QStringLiteral("oscPort"), int(candidate));
        OSCServer::shared().applyPreferences();
        return OSCTest::tried(OSCServer::shared());
    });
    ASSERT_EQ(OSCServer::shared().phase().kind, OSCServer::Phase::Kind::listening);
    LinkEngine links;
    links.setRegistry(&store());
    links.start();
    ASSERT_NE(panel(), nullptr);

    OSCTest::Client client(port);
    const QStringList tokens{QStringLiteral("router_a"), QStringLiteral("router_b"),
                             QStringLiteral("router_c")};
    qint64 sent = 0;
    // A second of the load: each route a new source for its output, so that every one is a change.
    const auto second = [&] {
        for (int burst = 0; burst < 3; ++burst) {
            for (int i = 0; i < 10; ++i, ++sent) {
                client.send(OSCTest::msg(QStringLiteral("/vantrel/%1/route").arg(tokens[sent % 3]),
                                         {OSCArgument::int32(int(1 + (sent * 7 + sent / 192) % 64)),
                                          OSCArgument::int32(int(1 + (sent / 3) % 64))}));
            }
            for (int turn = 0; turn < 3; ++turn)
                QTest::qWait(0);
            clock.advance(330);
            for (int turn = 0; turn < 3; ++turn)
                QTest::qWait(0);
        }
        client.drain();
    };
    const auto fullLogs = [&] {
        return std::ranges::all_of(devices, [&](const RouterConnection &device) {
            return store().existingController(device.id)->routeLog().total() >= RouteLog::maxEntries;
        });
    };
    for (int seconds = 0; !fullLogs() && seconds < 600; ++seconds)
        second();
    ASSERT_TRUE(fullLogs());
    for (int seconds = 0; seconds < 30; ++seconds)
        second();
    client.untilPong();
    settle();
    const qint64 before = TestSupport::heapInUse();
    for (int seconds = 0; seconds < 120; ++seconds)
        second();
    client.untilPong();
    settle();
    EXPECT_LT(TestSupport::heapInUse() - before, 256 * 1024) << "after " << sent << " routes";
}

} // namespace
