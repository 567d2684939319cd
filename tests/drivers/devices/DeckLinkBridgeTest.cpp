// The DeckLink bridge's own rules, run over a fake driver: masking, the persistent-ID fallback,
// bus names over a fake sysfs tree, snapshots and the setters' error codes.
#include "FakeDeckLink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Card = FakeDeckLink::Card;

class DeckLinkBridgeTest : public testing::Test {
protected:
    void SetUp() override
    {
        DeckLinkBridge::installBackend(&deckLink);
        DeckLinkBridge::setSysfsRoot(sysfs.path());
    }
    void TearDown() override
    {
        DeckLinkBridge::installBackend(nullptr);
        DeckLinkBridge::setSysfsRoot(QStringLiteral("/sys"));
    }

    std::shared_ptr<Card> attach(qint64 peid = 0x1a2b)
    {
        auto card = std::make_shared<Card>();
        card->attributes = {{fourCC("peid"), peid},
                            {fourCC("vicn"), 0x43},
                            {fourCC("vocn"), 3},
                            {fourCC("dbus"), fourCC("pci ")}};
        card->texts = {{fourCC("mdln"), QStringLiteral("DeckLink Duo 2")}};
        card->integers = {
            {fourCC("vicn"), 2}, {fourCC("voio"), fourCC("blac")}, {fourCC("dvom"), fourCC("Hp50")}};
        card->flags = {
            {fourCC("fdfr"), true}, {fourCC("smta"), false}, {fourCC("pfpr"), false}, {fourCC("444o"), true}};
        card->modes = QList<DeckLinkBridge::Backend::DisplayMode>{{QStringLiteral("1080i50"), fourCC("Hi50")},
                                                                  {QStringLiteral("1080p50"), fourCC("Hp50")},
                                                                  {std::nullopt, 7}};
        deckLink.cards.append(card);
        return card;
    }

    // A PCI device folder under the fake tree, with its vendor and removable attributes.
    void pciDevice(const QString &name, const QByteArray &vendor, const QByteArray &removable)
    {
        const QString folder = sysfs.path() + QStringLiteral("/bus/pci/devices/") + name;
        QDir().mkpath(folder);
        for (const auto &[file, text] : {std::pair{"vendor", vendor}, std::pair{"removable", removable}}) {
            QFile out(folder + QLatin1Char('/') + QLatin1String(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text + '\n');
        }
    }

    FakeDeckLink deckLink;
    QTemporaryDir sysfs;
};

TEST_F(DeckLinkBridgeTest, SnapshotMasksConnectionsAndReadsSettings)
{
    attach();
    const QList<VTCaptureDevice> devices = DeckLinkBridge::devices();
    ASSERT_EQ(devices.size(), 1);
    const VTCaptureDevice &card = devices.front();
    EXPECT_EQ(card.persistentID, QStringLiteral("1a2b"));
    EXPECT_EQ(card.displayName, QStringLiteral("DeckLink Duo 2 (1)"));
    EXPECT_EQ(card.modelName, QStringLiteral("DeckLink Duo 2"));
    EXPECT_EQ(card.availableInputs, 3u) << "the bit above 32 is masked away";
    EXPECT_EQ(card.currentInput, VTVideoConnections::hdmi);
    EXPECT_TRUE(card.signalLocked);
    EXPECT_EQ(card.busName, QStringLiteral("PCIe"));
    EXPECT_EQ(card.videoStandards, (QStringList{"1080i50", "1080p50"}));
    EXPECT_EQ(card.outputSettings,
              (QMap<QString, QString>{{VTOutputVideoStandard, "1080p50"},
                                      {VTOutputIdle, "Black"},
                                      {VTOutputPaused, "Single field"},
                                      {VTOutput3GLevel, "Level B"},
                                      {VTOutput1080pFormat, "Progressive"},
                                      {VTOutputColorSpace, "RGB 4:4:4"}}));
    EXPECT_EQ(DeckLinkBridge::deviceWithPersistentID(QStringLiteral("1a2b")), card);
    EXPECT_EQ(DeckLinkBridge::deviceWithPersistentID(QStringLiteral("1A2B")), std::nullopt);
}

TEST_F(DeckLinkBridgeTest, MissingFacilitiesGiveNeutralValues)
{
    const auto noOutputs = attach(0);
    noOutputs->attributes.insert(fourCC("vocn"), 0);
    noOutputs->locked = std::nullopt;
    const auto bare = attach(0);
    bare->displayName = QString();
    bare->hasAttributes = false;
    bare->hasConfiguration = false;
    const QList<VTCaptureDevice> devices = DeckLinkBridge::devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices.at(0).persistentID, QStringLiteral("DeckLink Duo 2 (1)"))
        << "no peid: the display name";
    EXPECT_TRUE(devices.at(0).outputSettings.isEmpty());
    EXPECT_TRUE(devices.at(0).videoStandards.isEmpty());
    EXPECT_FALSE(devices.at(0).signalLocked);
    EXPECT_EQ(devices.at(1).persistentID, QStringLiteral("unknown"));
    EXPECT_EQ(devices.at(1).displayName, QStringLiteral("Blackmagic device"));
    EXPECT_EQ(devices.at(1).availableInputs, 0u);
    EXPECT_EQ(devices.at(1).currentInput, 0u);
    EXPECT_EQ(devices.at(1).busName, QString());
}

TEST_F(DeckLinkBridgeTest, BusNamesFollowTheInterfaceAndTunnelledPCIDevices)
{
    const auto card = attach();
    const auto bus = [&](quint32 value) {
        card->attributes.insert(fourCC("dbus"), value);
        return DeckLinkBridge::devices().front().busName;
    };
    EXPECT_EQ(bus(fourCC("thun")), QStringLiteral("Thunderbolt"));
    EXPECT_EQ(bus(fourCC("usb ")), QStringLiteral("USB"));
    EXPECT_EQ(bus(fourCC("xxxx")), QString());
    pciDevice(QStringLiteral("0000:00:02.0"), "0x8086", "removable");
    pciDevice(QStringLiteral("0000:03:00.0"), "0xbdbd", "fixed");
    EXPECT_EQ(bus(fourCC("pci ")), QStringLiteral("PCIe")) << "neither an external Blackmagic device";
    pciDevice(QStringLiteral("0000:07:00.0"), "0xbdbd", "removable");
    EXPECT_EQ(bus(fourCC("pci ")), QStringLiteral("Thunderbolt"));
}

TEST_F(DeckLinkBridgeTest, SetInputChecksTheConnectionAndJudgesTheSet)
{
    const auto card = attach();
    DeckLinkBridge::Error error;
    for (VTVideoConnection bad : {VTVideoConnection(0), VTVideoConnection(3), VTVideoConnection(64)}) {
        EXPECT_FALSE(DeckLinkBridge::setInput(bad, QStringLiteral("1a2b"), &error));
        EXPECT_EQ(error.code, 1);
        EXPECT_EQ(error.description, QStringLiteral("That isn't a single video input."));
    }
    EXPECT_TRUE(card->sets.isEmpty());
    EXPECT_TRUE(DeckLinkBridge::setInput(VTVideoConnections::sdi, QStringLiteral("1a2b"), &error));
    EXPECT_EQ(card->sets.back(), (std::pair<quint32, qint64>{fourCC("vicn"), 1}));
    EXPECT_EQ(card->writes, 1);

    const struct {
        int setResult, writeResult;
        bool configurable;
        QString persistentID;
        int code;
        QString description;
    } rows[] = {
        {0, 0, true, "gone", 5, "That device is no longer attached."},
        {0, 0, false, "1a2b", 2, "This device doesn't expose configuration."},
        {-1, 0, true, "1a2b", 3, "The device refused that input."},
        {0, -1, true, "1a2b", 4,
         "The input changed, but couldn't be saved — it will revert when the app quits."},
    };
    for (const auto &row : rows) {
        card->setResult = row.setResult;
        card->writeResult = row.writeResult;
        card->hasConfiguration = row.configurable;
        EXPECT_FALSE(DeckLinkBridge::setInput(VTVideoConnections::hdmi, row.persistentID, &error));
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(error.description, row.description);
        EXPECT_TRUE(error.domain.endsWith(QStringLiteral(".DeckLink")));
    }
}

TEST_F(DeckLinkBridgeTest, OutputSettingsMapToFlagsIntegersAndModes)
{
    const auto card = attach();
    DeckLinkBridge::Error error;
    const QString peid = QStringLiteral("1a2b");
    EXPECT_TRUE(DeckLinkBridge::setOutputSetting(VTOutputPaused, QStringLiteral("Full frame"), peid, &error));
    EXPECT_EQ(card->sets.back(), (std::pair<quint32, qint64>{fourCC("fdfr"), 0}));
    EXPECT_TRUE(DeckLinkBridge::setOutputSetting(VTOutputIdle, QStringLiteral("Last frame"), peid, &error));
    EXPECT_EQ(card->sets.back(), (std::pair<quint32, qint64>{fourCC("voio"), fourCC("lafa")}));
    EXPECT_TRUE(
        DeckLinkBridge::setOutputSetting(VTOutputVideoStandard, QStringLiteral("1080i50"), peid, &error));
    EXPECT_EQ(card->sets.back(), (std::pair<quint32, qint64>{fourCC("dvom"), fourCC("Hi50")}));
    const int setsBefore = int(card->sets.size());
    const int writesBefore = card->writes;

    for (const auto &[key, value] : {std::pair{VTOutputPaused, QStringLiteral("Half frame")},
                                     std::pair{VTOutputVideoStandard, QStringLiteral("720p60")}}) {
        EXPECT_FALSE(DeckLinkBridge::setOutputSetting(key, value, peid, &error));
        EXPECT_EQ(error.code, 3);
        EXPECT_EQ(error.description, QStringLiteral("The device refused that setting."));
    }
    EXPECT_EQ(card->writes, writesBefore + 2) << "the preferences are written even for a refused set";
    EXPECT_FALSE(
        DeckLinkBridge::setOutputSetting(QStringLiteral("Gamma"), QStringLiteral("2.4"), peid, &error));
    EXPECT_EQ(error.code, 6);
    EXPECT_EQ(card->writes, writesBefore + 2);
    EXPECT_EQ(card->sets.size(), setsBefore);
    card->writeResult = -1;
    EXPECT_FALSE(DeckLinkBridge::setOutputSetting(VTOutput3GLevel, QStringLiteral("Level A"), peid, &error));
    EXPECT_EQ(error.code, 4);
    EXPECT_EQ(
        error.description,
        QStringLiteral("The setting changed, but couldn't be saved — it will revert when the app quits."));
}

TEST_F(DeckLinkBridgeTest, WithoutTheDriverNothingIsListedAndSettersSayDetached)
{
    deckLink.installed = false;
    attach();
    EXPECT_FALSE(DeckLinkBridge::driverAvailable());
    EXPECT_TRUE(DeckLinkBridge::devices().isEmpty());
    DeckLinkBridge::Error error;
    EXPECT_FALSE(DeckLinkBridge::setOutputSetting(VTOutputIdle, QStringLiteral("Black"), "1a2b", &error));
    EXPECT_EQ(error.code, 5);
}

} // namespace
