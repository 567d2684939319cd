// Discovery against a real Avahi daemon. with-avahi.sh runs these inside a private network
// namespace with its own system bus and daemon, which announce a Videohub and a HyperDeck;
// anywhere else they are skipped.
#include "registry/BonjourResolver.h"
#include "registry/RouterDiscovery.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Device = RouterDiscovery::Device;

namespace {

bool insideTestNetwork()
{
    return qgetenv("VANTREL_TEST_AVAHI") == "1";
}

const QString publisherAddress = QStringLiteral("10.231.7.1");

std::optional<Device> listed(const RouterDiscovery &discovery, const QString &name)
{
    for (const Device &device : discovery.devices()) {
        if (device.serviceName == name)
            return device;
    }
    return std::nullopt;
}

} // namespace

TEST(AvahiIntegration, ListsAnnouncedDevicesRecognisedAndResolved)
{
    if (!insideTestNetwork())
        GTEST_SKIP() << "needs the private network of with-avahi.sh";
    // Discovery counts an address only once a connection to it is ready: the announced devices
    // take connections on their announced ports.
    QTcpServer hubPort;
    QTcpServer deckPort;
    ASSERT_TRUE(hubPort.listen(QHostAddress(publisherAddress), 9990));
    ASSERT_TRUE(deckPort.listen(QHostAddress(publisherAddress), 9993));
    RouterDiscovery discovery;
    discovery.start();
    const auto resolved = [&discovery](const QString &name) {
        const std::optional<Device> device = listed(discovery, name);
        return device && device->host && device->port;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return resolved(QStringLiteral("Studio Hub")) && resolved(QStringLiteral("Deck A")); }, 20000))
        << discovery.devices().size()
        << " listed, error: " << discovery.browseError().value_or(QString()).toStdString();

    const Device hub = *listed(discovery, QStringLiteral("Studio Hub"));
    EXPECT_EQ(hub.type, QStringLiteral("_videohub._tcp"));
    EXPECT_EQ(hub.domain, QStringLiteral("local"));
    EXPECT_EQ(hub.model, QStringLiteral("Blackmagic Smart Videohub 12x12"));
    EXPECT_EQ(hub.uniqueID, QStringLiteral("7C2E0D0A1B2C"));
    EXPECT_EQ(hub.recognised(), RouterVendor::blackmagicVideohub);
    EXPECT_EQ(hub.host, publisherAddress);
    EXPECT_EQ(hub.port, 9990);

    const Device deck = *listed(discovery, QStringLiteral("Deck A"));
    EXPECT_EQ(deck.type, QStringLiteral("_hyperdeck_ctrl._tcp"));
    EXPECT_EQ(deck.deviceClass, QStringLiteral("HyperDeck"));
    EXPECT_EQ(deck.recognised(), RouterVendor::blackmagicHyperDeck);
    EXPECT_EQ(deck.host, publisherAddress);
    EXPECT_EQ(deck.port, 9993);

    EXPECT_EQ(discovery.devices().size(), 2) << "nothing but the announced services is listed";
    EXPECT_EQ(discovery.waiting(), std::nullopt);
    EXPECT_EQ(discovery.browseError(), std::nullopt);
    discovery.stop();
}

TEST(AvahiIntegration, ResolvesAServiceForAConnection)
{
    if (!insideTestNetwork())
        GTEST_SKIP() << "needs the private network of with-avahi.sh";
    const ConnectionEndpoint::Service deck{QStringLiteral("Deck A"), QStringLiteral("_hyperdeck_ctrl._tcp"),
                                           QStringLiteral("local")};
    EXPECT_EQ(TestSupport::run(BonjourResolver::resolve(deck, 5s)),
              (ConnectionEndpoint::HostPort{publisherAddress, 9993}));

    const ConnectionEndpoint::Service absent{QStringLiteral("No Such Deck"),
                                             QStringLiteral("_hyperdeck_ctrl._tcp"), QStringLiteral("local")};
    EXPECT_EQ(TestSupport::run(BonjourResolver::resolve(absent, 1s)), std::nullopt);
}
