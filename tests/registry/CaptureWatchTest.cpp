#include "AnsweringDriver.h"
#include "RegistryFixture.h"

#include "control/RouterController.h"
#include "drivers/devices/DeckLinkBridge.h"

namespace {

// The capture-card driver as a test sets it up: installed or not, and which cards are attached.
class FakeDeckLink final : public DeckLinkBridge::Source {
public:
    bool available = true;
    QList<VTCaptureDevice> attached;

    bool driverAvailable() const override { return available; }
    QList<VTCaptureDevice> devices() const override { return attached; }
};

VTCaptureDevice card(const QString &id, const QString &name)
{
    return VTCaptureDevice{id, name, QStringLiteral("DeckLink Duo 2"), QStringLiteral("PCIe slot 1")};
}

} // namespace

class CaptureWatchTest : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        AnsweringDriver::install();
        DeckLinkBridge::install(&deckLink);
    }

    void TearDown() override
    {
        RegistryFixture::TearDown();
        DeckLinkBridge::install(nullptr);
    }

    QList<RouterConnection> captureEntries() const
    {
        QList<RouterConnection> found;
        for (const RouterConnection &entry : registry->connections()) {
            if (entry.vendor == RouterVendor::blackmagicCapture)
                found.append(entry);
        }
        return found;
    }

    FakeDeckLink deckLink;
};

TEST_F(CaptureWatchTest, AttachedCardsBecomeUnsavedEntriesThatKeepTheirNames)
{
    ConnectionStore &store = openThree();
    store.startWatchingCaptureDevices();
    EXPECT_TRUE(captureEntries().isEmpty());

    deckLink.attached = {card("card-1", "DeckLink Duo (1)")};
    clock.advance(ConnectionStore::captureWatchMs);
    const QList<RouterConnection> entries = captureEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(store.connections().last().id, entries.first().id);
    EXPECT_EQ(entries.first().host, QStringLiteral("card-1"));
    EXPECT_EQ(entries.first().busName, QStringLiteral("PCIe slot 1"));
    EXPECT_TRUE(store.ephemeralIDs().contains(entries.first().id));
    EXPECT_NE(store.existingController(entries.first().id), nullptr);
    EXPECT_EQ(savedList(), three);

    deckLink.attached = {card("card-1", "Renamed card")};
    store.refreshCaptureDevices();
    EXPECT_EQ(captureEntries(), entries);
}

TEST_F(CaptureWatchTest, UnpluggedSelectedCardHandsTheSelectionOn)
{
    ConnectionStore &store = openThree();
    deckLink.attached = {card("card-1", "Card")};
    store.startWatchingCaptureDevices();
    store.setSelection(SidebarSelection::device(captureEntries().first().id));

    deckLink.attached.clear();
    clock.advance(ConnectionStore::captureWatchMs);
    EXPECT_TRUE(captureEntries().isEmpty());
    EXPECT_TRUE(store.ephemeralIDs().isEmpty());
    EXPECT_EQ(store.selection(), SidebarSelection::device(three[0].id));

    deckLink.attached = {card("card-1", "Card")};
    clock.advance(ConnectionStore::captureWatchMs);
    ASSERT_EQ(captureEntries().size(), 1);
    EXPECT_EQ(store.selection(), SidebarSelection::device(three[0].id));
}

TEST_F(CaptureWatchTest, CardTakenByAMediaPlayerIsConnectedThroughIt)
{
    RouterConnection player;
    player.name = QStringLiteral("Player");
    player.vendor = RouterVendor::blackmagicMediaPlayer;
    player.host = QStringLiteral("card-1");
    ConnectionStore &store = open({router(), player});
    deckLink.attached = {card("card-1", "Card"), card("card-2", "Other")};
    store.startWatchingCaptureDevices();
    ASSERT_EQ(captureEntries().size(), 1);
    EXPECT_EQ(captureEntries().first().host, QStringLiteral("card-2"));
    ASSERT_NE(store.existingController(player.id), nullptr);
    EXPECT_FALSE(store.existingController(player.id)->status().is<ConnectionStatus::Disconnected>());

    store.existingController(player.id)->disconnect();
    clock.advance(ConnectionStore::captureWatchMs);
    EXPECT_TRUE(store.existingController(player.id)->disconnectedByOperator());
    EXPECT_TRUE(store.existingController(player.id)->status().is<ConnectionStatus::Disconnected>());
}

TEST_F(CaptureWatchTest, ASelectedCardThatANewMediaPlayerTakesHandsItTheSelection)
{
    ConnectionStore &store = openThree();
    VTCaptureDevice unit = card("card-1", "Media Player");
    unit.modelName = QStringLiteral("Media Player 10G");
    deckLink.attached = {unit};
    store.startWatchingCaptureDevices();
    ASSERT_EQ(captureEntries().size(), 1);
    store.setSelection(SidebarSelection::device(captureEntries().first().id));

    RouterConnection player;
    player.name = QStringLiteral("Player");
    player.vendor = RouterVendor::blackmagicMediaPlayer;
    player.host.clear();
    store.add(player);
    EXPECT_TRUE(captureEntries().isEmpty());
    EXPECT_EQ(savedList().last().host, QStringLiteral("card-1"));
    EXPECT_EQ(store.selection(), SidebarSelection::device(player.id));
    ASSERT_NE(store.existingController(player.id), nullptr);
    EXPECT_FALSE(store.existingController(player.id)->status().is<ConnectionStatus::Disconnected>());
}

TEST_F(CaptureWatchTest, WithoutTheDriverNothingIsWatched)
{
    deckLink.available = false;
    deckLink.attached = {card("card-1", "Card")};
    ConnectionStore &store = openThree();
    store.startWatchingCaptureDevices();
    deckLink.available = true;
    clock.advance(10 * ConnectionStore::captureWatchMs);
    EXPECT_EQ(store.connections(), three);
}
