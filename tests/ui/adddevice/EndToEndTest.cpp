// The whole road: a Videohub announces itself, one press adds it, Done on the receipt selects it,
// and its controller reaches the device on loopback with its routing and its confirmed unit.
#include "SheetFixture.h"
#include "control/RouterController.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "registry/BonjourResolver.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/FoundCard.h"
#include "ui/adddevice/FoundRow.h"
#include "ui/adddevice/FoundSection.h"

#include <QPushButton>

namespace {

// Offscreen over in-process discovery, or for real inside the private network of
// with-avahi.sh, where a daemon announces "Studio Hub" at 10.231.7.1:9990.
bool insideTestNetwork()
{
    // An unset variable reads as empty, so only the exact value 1 chooses the real daemon. The two
    // tests ask this in opposite ways, so each run skips one of them.
    return qgetenv("VANTREL_TEST_AVAHI") == "1";
}

} // namespace

class EndToEnd : public SheetFixture {
protected:
    void SetUp() override
    {
        // Registered before the base builds its objects, so the drivers are in place by the time a
        // controller is asked for.
        DriverRegistry::registerAll();
        SheetFixture::SetUp();
    }

    // The device must already be announced. A failed ASSERT returns from this function only and
    // the calling test carries on, so nothing that relies on its success should follow the call.
    void addAndConnect(const QString &expectedHost)
    {
        // The fixture installs a fake clock, so the wait is given that clock. The Avahi test, on
        // real time, uses qWaitFor instead.
        ASSERT_TRUE(RouterTestSupport::runUntil(
            clock, [this] { return !sheet->foundSection()->card()->rows().isEmpty(); }, 20000));
        // One service is announced, so the first row is the hub. The wait above guarantees the row
        // that first() requires.
        FoundRow *row = sheet->foundSection()->card()->rows().first();
        EXPECT_EQ(row->device().serviceName, QStringLiteral("Studio Hub"));
        row->click();
        // Pressing the row only starts the adding. The receipt is not touched until the sheet has
        // reached it.
        ASSERT_TRUE(RouterTestSupport::runUntil(
            clock, [this] { return onReceipt(); }, 20000));
        sheet->receipt()->doneButton()->click();
        EXPECT_FALSE(sheet->isVisible());

        // Asserted rather than expected, because first() must not be called on an empty list.
        ASSERT_EQ(store->connections().size(), 1);
        const RouterConnection added = store->connections().first();
        EXPECT_EQ(store->selection(), SidebarSelection::device(added.id));
        EXPECT_EQ(added.host, expectedHost);
        // The unique id from the announcement, 7C2E0D0A1B2C, is kept behind a prefix that names
        // its kind.
        EXPECT_EQ(added.hardwareID, QStringLiteral("videohub-uid:7C2E0D0A1B2C"));

        // Selecting shows the device's panel, which connects it.
        RouterController *controller = store->controller(added);
        controller->connect();
        // A connection can be up before the unit has told who it is, so both are awaited. The
        // identity is dereferenced further down.
        ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] {
            return controller->isConnected() && store->observedIdentity(added.id).has_value();
        }));
        EXPECT_EQ(controller->state().sources.size(), 4);
        EXPECT_EQ(controller->state().destinations.size(), 4);
        EXPECT_EQ(store->identityState(added).kind, IdentityState::Case::confirmed);
        // The unit answers with the name it gives itself, which the rack check shows beside the entry's.
        EXPECT_EQ(store->observedIdentity(added.id)->name, QStringLiteral("Studio Hub"));
    }
};

TEST_F(EndToEnd, ADiscoveredVideohubIsAddedSelectedAndConnected)
{
    if (insideTestNetwork())
        GTEST_SKIP() << "the in-process run";
    // The hub comes first because its port goes into the address below. That address is set before
    // the announcement, so the service can be resolved as soon as its row is pressed.
    VideohubFixture hub;
    bonjour.setAddress(QStringLiteral("Studio Hub"), IpVersion::v4,
                       {QStringLiteral("127.0.0.1"), hub.port()});
    announce({announcement(QStringLiteral("Studio Hub"), QStringLiteral("_videohub._tcp"),
                           QStringLiteral("7C2E0D0A1B2C"))});
    addAndConnect(QStringLiteral("127.0.0.1"));
}

// A plain TEST, since the fixture would install the fake clock and the in-process discovery. The
// store folder and the secret store are therefore set up by hand.
TEST(AvahiIntegration, ADiscoveredVideohubIsAddedSelectedAndConnected)
{
    if (!insideTestNetwork())
        GTEST_SKIP() << "needs the private network of with-avahi.sh";
    // Against the real daemon: no fakes but the clock-free event loop.
    DriverRegistry::registerAll();
    BonjourResolver::installForDrivers();
    QTemporaryDir folder;
    QFile list(folder.filePath(QStringLiteral("connections.json")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // An empty list on disk starts the store with no devices, so the size of 1 checked later
    // counts just the one added here.
    list.write("[]");
    list.close();
    MemorySecretStore secrets;
    SecretStore::install(&secrets);
    {
        // The inner scope destroys the sheet, then the store, then the hub, all before the secret
        // store is uninstalled below.
        VideohubFixture hub(QHostAddress(QStringLiteral("10.231.7.1")), 9990);
        ConnectionStore store(folder.path());
        AddDeviceSheet sheet(store);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.foundSection()->card()->rows().isEmpty(); }, 20000));
        const QList<FoundRow *> rows = sheet.foundSection()->card()->rows();
        // A real daemon may list other services too, so the hub is looked up by name instead of
        // taking the first row.
        const auto studio = std::find_if(rows.cbegin(), rows.cend(), [](FoundRow *row) {
            return row->device().serviceName == QStringLiteral("Studio Hub");
        });
        // The end iterator must not be dereferenced, so a missing row stops the test here.
        ASSERT_NE(studio, rows.cend());
        (*studio)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.receipt() != nullptr; }, 15000));
        sheet.receipt()->doneButton()->click();
        ASSERT_EQ(store.connections().size(), 1);
        const RouterConnection added = store.connections().first();
        EXPECT_EQ(added.host, QStringLiteral("10.231.7.1"));
        EXPECT_EQ(added.port, 9990);
        EXPECT_EQ(added.hardwareID, QStringLiteral("videohub-uid:7C2E0D0A1B2C"));
        EXPECT_EQ(store.selection(), SidebarSelection::device(added.id));
        RouterController *controller = store.controller(added);
        controller->connect();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return controller->isConnected() && store.observedIdentity(added.id).has_value(); },
            10000));
        EXPECT_EQ(controller->state().destinations.size(), 4);
        EXPECT_EQ(store.identityState(added).kind, IdentityState::Case::confirmed);
    }
    SecretStore::install(nullptr);
}
