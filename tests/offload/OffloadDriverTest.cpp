/*
 * Exercises the transfer driver and its simulated twin through the RouterDriver interface:
 * commands go in through setConfiguration and results come back as events recorded by a
 * QSignalSpy. The helpers turn those recorded events into the latest published settings, which the
 * tests compare as text. A fake clock is installed before a driver exists, so the simulated
 * transfers move only when a test advances it. The real driver's posted events and deferred
 * deletions are delivered by hand or while a test waits.
 */
#include "core/DriverFactory.h"
#include "core/ServerPassword.h"
#include "drivers/DriverRegistry.h"
#include "offload/HyperDeckTransferConfig.h"
#include "offload/HyperDeckTransportDemoDriver.h"
#include "offload/HyperDeckTransportDriver.h"
#include "offload/TransferEngine.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

RouterConnection offloadRow(QList<TransferSource> sources = {})
{
    RouterConnection row;
    row.name = QStringLiteral("Offload");
    row.vendor = RouterVendor::hyperDeckTransport;
    row.transferSources = std::move(sources);
    return row;
}

// Success reads as an empty text, so comparing with a sentence also fails when the call
// unexpectedly succeeds.
QString errorText(const std::expected<void, DriverError> &result)
{
    return result ? QString() : result.error().text();
}

// Only the newest event counts: a key that event does not carry reads as empty even if an earlier
// one set it.
QMap<QString, QString> lastMap(const QSignalSpy &spy)
{
    const auto maps = eventsOf<DriverEvent::ConfigurationChanged>(spy);
    return maps.empty() ? QMap<QString, QString>() : maps.back().changes;
}

} // namespace

TEST(HyperDeckTransportDriver, ConnectsReportsAndAcceptsOnlyTransferCommands)
{
    FakeClock clock;
    Clock::install(&clock);
    HyperDeckTransportDriver driver(
        offloadRow({TransferSource{QUuid::createUuid(), "Deck A", "10.0.0.9", {}}}),
        QThread::currentThread());
    QSignalSpy spy(&driver, &RouterDriver::event);

    EXPECT_TRUE(run(driver.setConfiguration({{"xfer.command", "refresh"}}))) << "dropped before connect";
    // The refusal turns on whether xfer.command is present: an empty map and a map of other keys
    // are both refused, while the later call with xfer.command and an extra key passes.
    EXPECT_EQ(errorText(run(driver.setConfiguration({}))),
              "Only transfer commands isn't supported by this device.");
    EXPECT_EQ(errorText(run(driver.setConfiguration({{"Name", "x"}}))),
              "Only transfer commands isn't supported by this device.");
    // Empty route and label lists succeed because they ask for nothing; a single route is enough
    // to be refused.
    EXPECT_TRUE(run(driver.takeAll({})));
    EXPECT_TRUE(run(driver.setLabels({}, PortKind::source)));
    EXPECT_EQ(errorText(run(driver.takeAll({Route{0, 0, 0}}))), "Routing isn't supported by this device.");

    run(driver.connect());
    const auto connected = eventsOf<DriverEvent::Connected>(spy);
    ASSERT_EQ(connected.size(), 1);
    EXPECT_EQ(connected[0].state.model, QStringLiteral("HyperDeck Transport"));
    ASSERT_EQ(connected[0].state.levels.size(), 1);
    EXPECT_EQ(connected[0].state.levels[0].name, QStringLiteral("Transfer"));
    ASSERT_NE(driver.engine(), nullptr);

    EXPECT_TRUE(run(driver.setConfiguration({{"xfer.command", "pause"}, {"other", "x"}})));
    // No event loop runs in this test, so whatever the command posted has to be delivered before
    // the state and the map are read.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(driver.engine()->runState(), QStringLiteral("paused"));
    EXPECT_EQ(lastMap(spy).value("xfer.state"), QStringLiteral("paused"));
    EXPECT_TRUE(lastMap(spy).value("xfer.decks").contains(QStringLiteral("Deck A")));
    EXPECT_EQ(lastMap(spy).value("xfer.server mountable"), QStringLiteral("true"))
        << "an empty destination text still gives the engine an smb address";

    run(driver.disconnect());
    EXPECT_EQ(driver.engine(), nullptr);
    const auto gone = eventsOf<DriverEvent::Disconnected>(spy);
    ASSERT_EQ(gone.size(), 1);
    // A disconnect that was asked for carries no reason.
    EXPECT_EQ(gone[0].reason, std::nullopt);
    run(driver.connect());
    // The spy keeps events from the driver's whole life, so the second connection brings the count
    // to two.
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(spy).size(), 2u);
    run(driver.disconnect());
    // Without a running loop, objects given to deleteLater go only when this event type is
    // requested explicitly. It is done while the fake clock is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::install(nullptr);
}

TEST(HyperDeckTransportDriver, TheFactoryMakesTheRealAndTheSimulatedDriver)
{
    DriverRegistry::registerAll();
    auto real = DriverFactory::makeDriver(offloadRow());
    EXPECT_NE(dynamic_cast<HyperDeckTransportDriver *>(real.get()), nullptr);
    RouterConnection simulated = offloadRow();
    simulated.vendor = RouterVendor::simulator;
    // The vendor alone says only that the row is simulated; this field picks which demo driver
    // stands in.
    simulated.simulates = RouterVendor::hyperDeckTransport;
    EXPECT_EQ(DriverFactory::driverType(simulated), DriverFactory::DriverType::hyperDeckTransportDemo);
    auto demo = DriverFactory::makeDriver(simulated);
    ASSERT_NE(demo, nullptr);
    EXPECT_NE(dynamic_cast<HyperDeckTransportDemoDriver *>(demo.get()), nullptr);
}

// Fixture for the simulated driver. The clock is a member declared before the driver, and it is
// installed in SetUp before make() creates one.
class DemoDriverTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override
    {
        // The driver goes first, so it never runs on after its clock has been taken away.
        driver.reset();
        Clock::install(nullptr);
    }
    // May be called again within a test: the new driver and spy replace the old pair, so earlier
    // events are forgotten. The spy is attached before connect so that the first map is recorded
    // too.
    void make(QList<TransferSource> sources = {})
    {
        driver = std::make_unique<HyperDeckTransportDemoDriver>(offloadRow(std::move(sources)));
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        run(driver->connect());
    }
    // The result of the call is dropped; a refused command shows only in the map that follows.
    void send(const QString &command) { run(driver->setConfiguration({{"xfer.command", command}})); }
    QMap<QString, QString> map() const { return lastMap(*spy); }
    // A deck without a clips entry decodes to an empty list, so check the size before indexing
    // where the deck may be missing.
    QList<HyperDeckTransferConfig::ClipRow> clips(const QString &deck) const
    {
        return HyperDeckTransferConfig::decodeRows(map().value("xfer.deck." + deck + ".clips"));
    }

    FakeClock clock;
    std::unique_ptr<HyperDeckTransportDemoDriver> driver;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(DemoDriverTest, SeedsTenDecksOrOnePerSource)
{
    make();
    const auto decks = HyperDeckTransferConfig::decodeDecks(map().value("xfer.decks"));
    ASSERT_EQ(decks.size(), 10);
    // The counts follow 3 * p % 22 + 3: p = 7 gives 24, and p = 8 wraps to 24 % 22 + 3 = 5.
    const QList<int> counts{3, 6, 9, 12, 15, 18, 21, 24, 5, 8};
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(decks[p].name, QStringLiteral("HYPERDECK %1").arg(p + 1));
        const auto rows = clips(decks[p].id);
        ASSERT_EQ(rows.size(), counts[p]);
        EXPECT_EQ(rows[0].state, QStringLiteral("already"));
        // The half-copied second clip appears at p = 1, 4 and 7, that is on decks 2, 5 and 8.
        EXPECT_EQ(rows[1].state, p % 3 == 1 ? QStringLiteral("partial") : QStringLiteral("listed"));
        EXPECT_EQ(rows[0].modified.size(), 14);
    }
    EXPECT_EQ(clips("d1")[0].name, QStringLiteral("HYD1_StageB_2608240941_0001.mp4"));
    EXPECT_EQ(clips("d1")[0].size, 408202504);
    EXPECT_EQ(clips("d2")[1].done, clips("d2")[1].size / 3);

    const TransferSource source{QUuid::createUuid(), "Stage left", "10.0.0.3", {}};
    make({source});
    const auto one = HyperDeckTransferConfig::decodeDecks(map().value("xfer.decks"));
    ASSERT_EQ(one.size(), 1);
    // A configured source lends the deck its own id, upper-cased because QUuid writes lower-case
    // digits; seeded decks are called d1, d2 and so on.
    EXPECT_EQ(one[0].id, source.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(one[0].name, QStringLiteral("Stage left"));
}

TEST_F(DemoDriverTest, DrainsOneClipPerDeckAtAFixedPaceAndThenGoesIdle)
{
    make();
    send("transfer d1 /usb/Media/HYD1_StageB_2608240941_0001.mp4");
    EXPECT_EQ(clips("d1")[0].state, QStringLiteral("queued"));
    // The first tick only starts the clip; its bytes move on the ticks after it.
    clock.advance(500);
    EXPECT_EQ(clips("d1")[0].state, QStringLiteral("active"));
    // At 65000000 bytes a second a tick carries 32500000. Twelve ticks make 390000000, short of
    // 408202504, and the thirteenth passes it.
    clock.advance(13 * 500);
    EXPECT_EQ(clips("d1")[0].state, QStringLiteral("verifying")) << "408202504 bytes take 13 ticks";
    // The clip is larger than three windows of 8388608 bytes, so the check reads 25165824 bytes
    // rather than the whole clip.
    EXPECT_EQ(map().value("xfer.check total"), QString::number(3 * 8388608));
    clock.advance(500);
    EXPECT_EQ(clips("d1")[0].state, QStringLiteral("verified"));
    EXPECT_EQ(clips("d1")[0].proof, QStringLiteral("sampled"));
    EXPECT_EQ(map().value("xfer.state"), QStringLiteral("running"));
    // Verifying the last clip does not end the run; the next tick finds nothing left and turns
    // idle.
    clock.advance(500);
    EXPECT_EQ(map().value("xfer.state"), QStringLiteral("idle"));
    EXPECT_FALSE(driver->isRunning());

    send("verify");
    EXPECT_EQ(clips("d1")[0].state, QStringLiteral("verifying")) << "a sampled proof is read again";
}

TEST_F(DemoDriverTest, FormatRefusesUntilEveryClipIsVerifiedAndNeverWhileTransferring)
{
    make();
    // All three clips count as unverified, including the first, whose state is "already".
    send("format d1");
    EXPECT_EQ(map().value("xfer.deck.d1.format"),
              QStringLiteral("3 clips are not verified on the server yet. Transfer "
                             "them first."));
    send("transfer-all");
    clock.advance(500);
    // Forcing skips the demand for verified clips but not the refusal during a running transfer.
    send("format-force d1");
    EXPECT_EQ(map().value("xfer.deck.d1.format"),
              QStringLiteral("this deck is transferring. Let it finish first."));
    // Pausing leaves the clip active and the deck's own speed in place while the total drops to 0.
    // The forced format then succeeds, so the guard follows the run state and not the clip's
    // state.
    send("pause");
    EXPECT_EQ(clips("d1")[1].state, QStringLiteral("active"));
    EXPECT_EQ(map().value("xfer.deck.d1.speed"), QStringLiteral("65000000"));
    EXPECT_EQ(map().value("xfer.speed"), QStringLiteral("0"));
    send("format-force d1");
    EXPECT_EQ(map().value("xfer.deck.d1.format"), QStringLiteral("done"));
    EXPECT_EQ(map().value("xfer.deck.d1.status"), QStringLiteral("no clips"));
    send("format d1");
    EXPECT_TRUE(map().value("xfer.deck.d1.format").endsWith(QStringLiteral("Press Refresh first.")));
}

namespace {
// The newest value the driver published for `key`; empty when none.
QString published(const QSignalSpy &spy, const QString &key)
{
    QString value;
    // Unlike lastMap, this walks through the events, so a value survives later events that omit
    // the key, and an explicitly published empty value replaces it.
    for (const auto &changed : eventsOf<DriverEvent::ConfigurationChanged>(spy)) {
        if (changed.changes.contains(key))
            value = changed.changes.value(key);
    }
    return value;
}
} // namespace

// Before the operator names any destination nothing has failed: no check runs, so the page has no
// server sentence to show in red, and a press of Transfer All leaves it so. A destination that is
// named and cannot be used still says why: a share without its name, and an address stored before
// the editor refused it, whose sentence says what to type instead.
TEST(HyperDeckTransportDriver, NoDestinationYetIsNotAFailedServer)
{
    FakeClock clock;
    Clock::install(&clock);
    const QString status = QStringLiteral("xfer.destination status");
    const QString twoWays = QStringLiteral("ftp://admin:2024/Show@10.0.0.5/clips");
    const QString noEnd = QStringLiteral("smb ://op:S3cret@nas/media");
    for (const QString &url :
         {QString(), QStringLiteral("  "), QStringLiteral("smb://server"), twoWays, noEnd}) {
        SCOPED_TRACE(url.toStdString());
        RouterConnection row = offloadRow();
        row.transferServerURL = url;
        HyperDeckTransportDriver driver(row, QThread::currentThread());
        QSignalSpy spy(&driver, &RouterDriver::event);
        run(driver.connect());
        // Nothing published yet and "checking…" are both passing states; any other text is the
        // outcome of the check.
        const auto settled = [&] {
            const QString now = published(spy, status);
            return !now.isEmpty() && now != u"checking…";
        };
        // The wait runs the event loop on real time, so results from other threads can arrive
        // although the fake clock stands still.
        ASSERT_TRUE(QTest::qWaitFor(settled, 5000));
        if (url.trimmed().isEmpty()) {
            EXPECT_EQ(published(spy, status), QStringLiteral("unchecked"));
            run(driver.setConfiguration({{QStringLiteral("xfer.command"), QStringLiteral("transfer-all")}}));
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(published(spy, status), QStringLiteral("unchecked"));
        } else if (const auto refused = ServerPassword::refusal(url)) {
            EXPECT_EQ(published(spy, status), *refused);
        } else {
            EXPECT_TRUE(published(spy, status).startsWith(QStringLiteral("Add the share name")))
                << published(spy, status).toStdString();
        }
        run(driver.disconnect());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The pool is shared and outlives the drivers, so its work is finished before the clock, a
    // local of this test, goes away.
    TransferEngine::utilityPool().waitForDone();
    Clock::install(nullptr);
}
