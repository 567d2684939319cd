/*
 * Checks how device settings are written, merged from reports and held within a bound. The test
 * plays the session through callbacks, which supply the driver and token and collect failures,
 * changes and reports. Reported values go in through apply() and show up in the configuration once
 * the fake clock has passed the flush time, so a test must advance the clock before it reads them.
 * A write, in contrast, shows at once.
 */
#include "ControllerFixture.h"

#include "control/DeviceSettings.h"
#include "control/ReportBounds.h"

namespace {

// The settings on their own, over a session the test plays: its driver, and what the settings
// tell their controller.
class DeviceSettingsTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The callbacks read the members at the time of the call, so a test can set `session`
        // after this and the settings will see it.
        settings = std::make_unique<DeviceSettings>(
            *controller,
            DeviceSettings::Session{[this] { return session; }, [this] { ++changes; },
                                    [this](const QString &sentence) { failures.append(sentence); },
                                    [this](const RouterControllerReport &news) { told.append(news); },
                                    [this] { return sessionToken; }});
    }

    void TearDown() override
    {
        // The settings were built on a reference to the controller, so they go before the fixture
        // destroys it.
        settings.reset();
        ControllerFixture::TearDown();
    }

    // Null until a test sets it, which stands for a device that isn't connected.
    std::shared_ptr<ScriptedDriver> session;
    CancelToken sessionToken;
    int changes = 0;
    QStringList failures;
    QList<RouterControllerReport> told;
    std::unique_ptr<DeviceSettings> settings;
};

TEST_F(DeviceSettingsTest, WithoutADriverEveryWriteIsRefusedAndNothingChanges)
{
    settings->setDeviceSetting(QStringLiteral("xfer.mode"), QStringLiteral("a"));
    settings->setTeranexValue(QStringLiteral("Video"), QStringLiteral("Gain"), QStringLiteral("3"));
    settings->sendDeviceCommand(QStringLiteral("command"), QStringLiteral("play"));
    // Three writes, three identical sentences: each way of writing refuses on its own.
    EXPECT_EQ(failures, QStringList(3, QStringLiteral("Not connected to the device.")));
    EXPECT_TRUE(settings->deviceConfig().raw.isEmpty());
    EXPECT_TRUE(settings->teranexConfig().values.isEmpty());
    EXPECT_EQ(changes, 0);
}

TEST_F(DeviceSettingsTest, ReportedValuesMergeInOneFlushAndTheTransportIsTold)
{
    QMap<QString, QString> first;
    first.insert(QStringLiteral("transport.status"), QStringLiteral("record"));
    first.insert(QStringLiteral("Video/Gain"), QStringLiteral("3"));
    settings->apply(first);
    QMap<QString, QString> second;
    second.insert(QStringLiteral("transport.status"), QStringLiteral("stop"));
    settings->apply(second);
    // Both reports are still waiting for the flush; neither shows yet.
    EXPECT_TRUE(settings->deviceConfig().raw.isEmpty());

    clock.advance(DeviceSettings::configFlushMs);
    EXPECT_EQ(settings->deviceConfig().raw.value(QStringLiteral("transport.status")), QStringLiteral("stop"));
    // The part before the slash is the block and the part after it the key, so one reported pair
    // can be read in both forms.
    EXPECT_EQ(settings->teranexConfig().string(QStringLiteral("Video"), QStringLiteral("Gain")),
              QStringLiteral("3"));
    // The "record" of the first report was overtaken by "stop" before the flush, so the controller
    // hears of the transport once, with the last value.
    EXPECT_EQ(told, (QList<RouterControllerReport>{ControllerReport::Transport{QStringLiteral("stop")}}));

    settings->clear();
    EXPECT_TRUE(settings->deviceConfig().raw.isEmpty());
}

// A converter's pairs are held by the settings map and by its per-block view: the same texts,
// never a copy for each.
TEST_F(DeviceSettingsTest, ConverterPairsAreHeldOnceForBothViews)
{
    settings->apply({{QStringLiteral("VIDEO PROC AMP/Gain"), QString(200, u'g')}});
    clock.advance(DeviceSettings::configFlushMs);
    const QMap<QString, QString> &raw = settings->deviceConfig().raw;
    const QMap<QString, QString> &perBlock = settings->teranexConfig().values;
    ASSERT_EQ(perBlock.size(), 1);
    // QString shares its buffer between copies, so equal data pointers prove a single text in
    // memory; comparing the strings would pass for two separate copies too.
    EXPECT_EQ(perBlock.firstKey().constData(), raw.firstKey().constData());
    EXPECT_EQ(perBlock.first().constData(), raw.first().constData());
}

TEST_F(DeviceSettingsTest, AWriteGoesToTheSessionsDriver)
{
    session = std::make_shared<ScriptedDriver>();
    settings->setDeviceSetting(QStringLiteral("xfer.mode"), QStringLiteral("a"));
    ASSERT_EQ(session->sentSettings.size(), 1);
    EXPECT_EQ(session->sentSettings.first().value(QStringLiteral("xfer.mode")), QStringLiteral("a"));
    // Read without advancing the clock: a written value doesn't wait for a flush or for the device
    // to report it.
    EXPECT_EQ(settings->deviceConfig().raw.value(QStringLiteral("xfer.mode")), QStringLiteral("a"));
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace

// A device that reports new keys without end is held to the settings bound: the keys it reported
// longest ago make room, from every map, a key reported again counts as new, and every key
// dropped is told to the controller.
TEST_F(DeviceSettingsTest, NewKeysPastTheBoundDropTheOnesReportedLongestAgo)
{
    qsizetype dropped = 0;
    // Replaces the settings from SetUp with ones that also pass the last callback, the one told of
    // dropped keys.
    settings = std::make_unique<DeviceSettings>(
        *controller,
        DeviceSettings::Session{[this] { return session; }, [this] { ++changes; }, [](const QString &) {},
                                [](const RouterControllerReport &) {}, [this] { return sessionToken; },
                                [&](ReportBounds::Kind kind, qsizetype count) {
                                    EXPECT_EQ(kind, ReportBounds::Kind::settings) << "older keys made room";
                                    dropped += count;
                                }});
    const auto key = [](qsizetype n) { return QStringLiteral("Flood %1").arg(n); };
    const qsizetype bound = ReportBounds::settingsFor(controller->connection()).keys;
    // This makes 300 more distinct keys than may be held.
    const qsizetype total = bound + 300;
    for (qsizetype at = 0; at < total; at += 256) {
        QMap<QString, QString> report;
        for (qsizetype n = at; n < std::min(at + 256, total); ++n)
            report.insert(key(n), QStringLiteral("v"));
        // Key 0 comes again in the third batch, which makes it newer than key 1 although it was
        // first of all.
        if (at == 512)
            report.insert(key(0), QStringLiteral("again"));
        settings->apply(report);
        // Flushes after the batches starting at 0, 768, 1536 and so on, so the bound is tested
        // both across flushes and with up to three batches waiting.
        if (at % 768 == 0)
            clock.advance(DeviceSettings::configFlushMs);
    }
    clock.advance(DeviceSettings::configFlushMs);
    const QMap<QString, QString> &held = settings->deviceConfig().raw;
    EXPECT_EQ(held.size(), bound);
    // The settings' own count of keys must shrink along with the map, or the two would drift
    // apart.
    EXPECT_EQ(settings->heldKeyCount(), bound);
    EXPECT_EQ(held.value(key(0)), QStringLiteral("again"));
    EXPECT_FALSE(held.contains(key(1)));
    EXPECT_FALSE(settings->reported(key(1)));
    EXPECT_TRUE(held.contains(key(total - 1)));
    // Keys 1 to 300 made room. Had key 0 been dropped and then taken in again, the count would be
    // 301.
    EXPECT_EQ(dropped, 300);
}
