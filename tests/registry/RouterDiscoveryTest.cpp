#include "registry/RouterDiscovery.h"
#include "registry/BonjourResolver.h"
#include "support/FakeBonjour.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Device = RouterDiscovery::Device;
using Txt = QMap<QString, QString>;

namespace {

const QString blackmagic = QStringLiteral("_blackmagic._tcp");
const QString videohub = QStringLiteral("_videohub._tcp");
const QString hyperdeck = QStringLiteral("_hyperdeck_ctrl._tcp");

BonjourResult result(const QString &name, const QString &type, std::optional<Txt> txt = std::nullopt)
{
    return {{name, type, QStringLiteral("local.")}, std::move(txt)};
}

QStringList names(const QList<Device> &devices)
{
    QStringList list;
    for (const Device &device : devices)
        list.append(device.serviceName);
    return list;
}

class Discovery : public ::testing::Test {
protected:
    void SetUp() override { Bonjour::install(&fake); }
    void TearDown() override
    {
        discovery.stop();
        Bonjour::install(nullptr);
    }

    FakeBonjourBrowser *browser(const QString &type) { return fake.browsers(type).value(0); }
    void publish(const QString &type, const QList<BonjourResult> &results)
    {
        browser(type)->publish(results);
    }

    FakeBonjour fake;
    RouterDiscovery discovery;
};

} // namespace

TEST_F(Discovery, StartBrowsesTheThreeTypesOnce)
{
    discovery.start();
    discovery.start();
    EXPECT_EQ(fake.browsersMade(), 3);
    EXPECT_TRUE(discovery.isBrowsing());
    for (const QString &type : {blackmagic, videohub, hyperdeck})
        EXPECT_EQ(fake.browsers(type).size(), 1) << type.toStdString();

    publish(videohub, {result(QStringLiteral("Hub"), videohub)});
    discovery.stop();
    EXPECT_FALSE(discovery.isBrowsing());
    EXPECT_TRUE(discovery.devices().isEmpty());
    EXPECT_TRUE(fake.browsers(videohub).isEmpty()) << "stop ends browsing";

    discovery.start();
    EXPECT_EQ(fake.browsersMade(), 6);
}

TEST_F(Discovery, SameServiceUnderTwoTypesKeepsTheRecognisedEntry)
{
    for (const bool recognisedFirst : {true, false}) {
        discovery.start();
        const BonjourResult withClass = result(QStringLiteral("Studio Hub"), blackmagic,
                                               Txt{{QStringLiteral("class"), QStringLiteral("Videohub")}});
        const BonjourResult bare = result(QStringLiteral("Studio Hub"), videohub);
        if (recognisedFirst) {
            publish(blackmagic, {withClass});
            publish(videohub, {bare});
        } else {
            publish(videohub, {bare});
            publish(blackmagic, {withClass});
        }
        ASSERT_EQ(discovery.devices().size(), 1);
        EXPECT_EQ(discovery.devices()[0].type, blackmagic);
        EXPECT_EQ(discovery.devices()[0].recognised(), RouterVendor::blackmagicVideohub);
        discovery.stop();
    }
}

TEST_F(Discovery, ListIsOrderedByNameIgnoringCase)
{
    discovery.start();
    publish(hyperdeck,
            {result(QStringLiteral("charlie"), hyperdeck), result(QStringLiteral("Bravo"), hyperdeck)});
    publish(videohub, {result(QStringLiteral("alpha"), videohub), result(QStringLiteral("ALPHA"), videohub)});
    const QStringList listed = names(discovery.devices());
    ASSERT_EQ(listed.size(), 4) << "names that differ only in case are different entries";
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.begin() + 2),
              (QSet<QString>{QStringLiteral("alpha"), QStringLiteral("ALPHA")}));
    EXPECT_EQ(listed.mid(2), (QStringList{QStringLiteral("Bravo"), QStringLiteral("charlie")}));
}

TEST(DiscoveredDevice, RecognisesTheClassBeforeTheModel)
{
    const auto device = [](std::optional<QString> deviceClass, std::optional<QString> model) {
        Device d;
        d.deviceClass = std::move(deviceClass);
        d.model = std::move(model);
        return d.recognised();
    };
    const QString none;
    EXPECT_EQ(device(QStringLiteral("MultiView"), QStringLiteral("Videohub 40x40")),
              RouterVendor::blackmagicMultiView);
    EXPECT_EQ(device(std::nullopt, QStringLiteral("Blackmagic aTeM Mini")), RouterVendor::blackmagicATEM);
    EXPECT_EQ(device(QStringLiteral("Converter"), QStringLiteral("Teranex AV")),
              RouterVendor::blackmagicTeranex);
    EXPECT_EQ(device(QStringLiteral("HyperDeck"), std::nullopt), RouterVendor::blackmagicHyperDeck);
    EXPECT_EQ(device(QStringLiteral("Router"), QStringLiteral("Web Presenter")), std::nullopt);
    EXPECT_EQ(device(std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(Discovery, ReadsTheTxtRecord)
{
    discovery.start();
    publish(hyperdeck,
            {result(QStringLiteral("Deck A"), hyperdeck,
                    Txt{{QStringLiteral("name"), QStringLiteral("HyperDeck Studio HD Plus")},
                        {QStringLiteral("class"), QStringLiteral("HyperDeck")},
                        {QStringLiteral("unique id"), QStringLiteral("4a7f00c3")},
                        {QStringLiteral("other"), QStringLiteral("x")}}),
             result(QStringLiteral("Deck B"), hyperdeck)});
    ASSERT_EQ(discovery.devices().size(), 2);
    const Device &a = discovery.devices()[0];
    EXPECT_EQ(a.model, QStringLiteral("HyperDeck Studio HD Plus"));
    EXPECT_EQ(a.deviceClass, QStringLiteral("HyperDeck"));
    EXPECT_EQ(a.uniqueID, QStringLiteral("4a7f00c3"));
    EXPECT_EQ(a.domain, QStringLiteral("local."));
    const Device &b = discovery.devices()[1];
    EXPECT_EQ(b.model, std::nullopt);
    EXPECT_EQ(b.recognised(), std::nullopt) << "listed even without TXT data";
}

TEST_F(Discovery, WaitingFollowsTheBrowsers)
{
    using namespace BonjourBrowserStates;
    const Waiting offline{{-65563, QStringLiteral("no network")}};
    discovery.start();

    browser(blackmagic)->setState(offline);
    browser(videohub)->setState(offline);
    EXPECT_EQ(discovery.waiting(), RouterDiscovery::Wait::network);
    browser(blackmagic)->setState(Ready{});
    EXPECT_EQ(discovery.waiting(), RouterDiscovery::Wait::network) << "another browser still waits";
    browser(videohub)->setState(Cancelled{});
    EXPECT_EQ(discovery.waiting(), std::nullopt);

    browser(hyperdeck)->setState(offline);
    EXPECT_EQ(discovery.waiting(), RouterDiscovery::Wait::network);

    discovery.stop();
    EXPECT_EQ(discovery.waiting(), std::nullopt);
}

TEST_F(Discovery, BrowserFailureIsKeptAcrossStop)
{
    discovery.start();
    QSignalSpy changed(&discovery, &RouterDiscovery::browseErrorChanged);
    browser(videohub)->setState(BonjourBrowserStates::Failed{{-65537, QStringLiteral("Daemon not running")}});
    EXPECT_EQ(discovery.browseError(),
              QStringLiteral("Can't search the local network (Daemon not running)."));
    discovery.stop();
    discovery.start();
    EXPECT_EQ(discovery.browseError(),
              QStringLiteral("Can't search the local network (Daemon not running)."));
    EXPECT_EQ(changed.count(), 1);
}

// A device that takes connections, on loopback.
struct Listener {
    explicit Listener(const QHostAddress &address) { EXPECT_TRUE(server.listen(address, 0)); }
    ConnectionEndpoint::HostPort at() const
    {
        return {server.serverAddress().toString(), server.serverPort()};
    }
    QTcpServer server;
};

TEST_F(Discovery, EntriesAreResolvedInTheBackground)
{
    Listener hub(QHostAddress::LocalHost);
    Listener deck(QHostAddress::LocalHostIPv6);
    fake.setAddress(QStringLiteral("Hub"), IpVersion::v4, hub.at());
    fake.setAddress(QStringLiteral("Deck"), IpVersion::v6, deck.at());
    discovery.start();
    publish(videohub, {result(QStringLiteral("Hub"), videohub)});
    publish(hyperdeck, {result(QStringLiteral("Deck"), hyperdeck)});
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return discovery.devices().size() == 2 && discovery.devices()[0].host && discovery.devices()[1].host;
    }));
    EXPECT_EQ(discovery.devices()[0].host, QStringLiteral("::1"));
    EXPECT_EQ(discovery.devices()[0].port, deck.at().port);
    EXPECT_EQ(discovery.devices()[1].host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(discovery.devices()[1].port, hub.at().port);

    // A new browse result starts every entry again without an address, so both are asked again.
    const qsizetype asked = fake.requests().size();
    publish(videohub, {result(QStringLiteral("Hub"), videohub)});
    ASSERT_TRUE(QTest::qWaitFor([this] { return discovery.devices()[1].host.has_value(); }));
    EXPECT_EQ(fake.requests().size(), asked + 3) << "Deck over IPv4 and IPv6, Hub over IPv4";
}

TEST_F(Discovery, AnAddressThatTakesNoConnectionIsNoAnswer)
{
    // The port of a listener that has gone: found by the lookup, refused by the device.
    ConnectionEndpoint::HostPort gone;
    {
        Listener closed(QHostAddress::LocalHost);
        gone = closed.at();
    }
    Listener answering(QHostAddress::LocalHost);
    fake.setAddress(QStringLiteral("Silent"), IpVersion::v4, gone);
    fake.setAddress(QStringLiteral("Silent"), IpVersion::v6, answering.at());
    const Device silent{QStringLiteral("Silent"), videohub, QStringLiteral("local.")};
    EXPECT_EQ(TestSupport::run(RouterDiscovery::resolve(silent, 5s)), answering.at())
        << "IPv6 is tried when IPv4 takes no connection";
    fake.setAddress(QStringLiteral("Silent"), IpVersion::v6, gone);
    EXPECT_EQ(TestSupport::run(RouterDiscovery::resolve(silent, 5s)), std::nullopt);
}

TEST_F(Discovery, OneResolutionPerNameAndNoneAppliedAfterStop)
{
    Listener hub(QHostAddress::LocalHost);
    fake.setAddress(QStringLiteral("Hub"), IpVersion::v4, hub.at());
    fake.hold();
    discovery.start();
    publish(videohub, {result(QStringLiteral("Hub"), videohub)});
    publish(videohub, {result(QStringLiteral("Hub"), videohub), result(QStringLiteral("Other"), videohub)});
    EXPECT_EQ(fake.requests().size(), 2) << "Hub once, Other once";

    discovery.stop();
    fake.release();
    QCoreApplication::processEvents();
    EXPECT_TRUE(discovery.devices().isEmpty());

    // The finished resolution no longer counts as under way: a new browse asks again.
    discovery.start();
    publish(videohub, {result(QStringLiteral("Hub"), videohub)});
    ASSERT_TRUE(QTest::qWaitFor([this] { return discovery.devices().value(0).host.has_value(); }));
    EXPECT_EQ(discovery.devices()[0].host, QStringLiteral("127.0.0.1"));
}

TEST(BonjourResolver, TriesIPv6WithTheWholeSecondsOfTheTimeout)
{
    FakeBonjour fake;
    Bonjour::install(&fake);
    const ConnectionEndpoint::Service silent{QStringLiteral("Silent"), videohub, QStringLiteral("local.")};
    EXPECT_EQ(TestSupport::run(BonjourResolver::resolve(silent, 5900ms)), std::nullopt);
    ASSERT_EQ(fake.requests().size(), 2);
    EXPECT_EQ(fake.requests()[0].version, IpVersion::v4);
    EXPECT_EQ(fake.requests()[1].version, IpVersion::v6);
    for (const FakeBonjour::Request &request : fake.requests())
        EXPECT_EQ(request.timeout, 5000ms);
    Bonjour::install(nullptr);
}
