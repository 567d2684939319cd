#include "ControllerFixture.h"

#include <QPointer>

namespace {

using SettingsTest = ControllerFixture;

QMap<QString, QString> map(std::initializer_list<std::pair<QString, QString>> entries)
{
    QMap<QString, QString> result;
    for (const auto &[key, value] : entries)
        result.insert(key, value);
    return result;
}

TEST_F(SettingsTest, IncomingValuesMergeAfterOneHundredMillisecondsButMixEffectAtOnce)
{
    connectWith();
    driver->say(
        DriverEvent::ConfigurationChanged{map({{QStringLiteral("me.selected"), QStringLiteral("1")},
                                               {QStringLiteral("transition.rate"), QStringLiteral("25")}})});
    EXPECT_EQ(controller->deviceConfig().raw, map({{QStringLiteral("me.selected"), QStringLiteral("1")}}));

    clock.advance(60);
    driver->say(DriverEvent::ConfigurationChanged{
        map({{QStringLiteral("transition.style"), QStringLiteral("mix")}})});
    clock.advance(39);
    EXPECT_FALSE(controller->deviceConfig().raw.contains(QStringLiteral("transition.rate")));
    clock.advance(1);
    EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("transition.rate")), QStringLiteral("25"));
    EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("transition.style")), QStringLiteral("mix"))
        << "a value arriving while a flush is scheduled joins it";
}

TEST_F(SettingsTest, DeckTimecodeGoesToTheLiveReadoutNotTheMap)
{
    connectWith();
    driver->say(DriverEvent::ConfigurationChanged{
        map({{QStringLiteral("transport.display timecode"), QStringLiteral("01:00:00:00")},
             {QStringLiteral("transport.status"), QStringLiteral("play")}})});
    clock.advance(100);
    EXPECT_EQ(controller->readout()->timecode(), QStringLiteral("01:00:00:00"));
    EXPECT_FALSE(controller->deviceConfig().raw.contains(QStringLiteral("transport.display timecode")));
    EXPECT_EQ(reports.last(), RouterController::Report(ControllerReport::Transport{QStringLiteral("play")}));
}

// The rolling timecode counts from `at`: a repeated value leaves it alone, two reports within one
// flush window set it once, to the later value, and the other volatile keys never move it.
TEST_F(SettingsTest, TheReadoutMovesAtOnlyWhenTheShownTimecodeChanges)
{
    connectWith();
    const auto say = [&](const QString &key, const QString &value) {
        driver->say(DriverEvent::ConfigurationChanged{map({{key, value}})});
    };
    const QString display = QStringLiteral("transport.display timecode");
    say(display, QStringLiteral("01:00:00:00"));
    clock.advance(RouterController::configFlushMs);
    const QDateTime first = controller->readout()->at();
    ASSERT_EQ(first, Clock::now());

    clock.advance(500);
    say(display, QStringLiteral("01:00:00:00"));
    say(QStringLiteral("transport.timecode"), QStringLiteral("01:00:00:12"));
    clock.advance(RouterController::configFlushMs);
    EXPECT_EQ(controller->readout()->at(), first) << "a repeated timecode is no change";
    EXPECT_EQ(controller->readout()->raw().value(QStringLiteral("transport.timecode")), "01:00:00:12");

    QStringList seen;
    QObject::connect(controller->readout(), &LiveReadout::changed, controller.get(),
                     [&] { seen << controller->readout()->timecode(); });
    say(display, QStringLiteral("01:00:00:05"));
    clock.advance(40);
    say(display, QStringLiteral("01:00:00:06"));
    clock.advance(RouterController::configFlushMs - 40);
    EXPECT_EQ(controller->readout()->timecode(), QStringLiteral("01:00:00:06"));
    EXPECT_EQ(controller->readout()->at(), Clock::now());
    EXPECT_FALSE(seen.contains(QStringLiteral("01:00:00:05")))
        << "only the later report of a window is shown";
    for (const char *key : {"transport.display timecode", "transport.timecode", "transport.timeline"})
        EXPECT_FALSE(controller->deviceConfig().raw.contains(QLatin1String(key))) << key;
}

TEST_F(SettingsTest, OperatorWriteWinsOverABufferedValueAndIsPutBackWhenRefused)
{
    connectWith();
    driver->say(
        DriverEvent::ConfigurationChanged{map({{QStringLiteral("pjlink.input"), QStringLiteral("HDMI 1")}})});
    clock.advance(100);
    driver->say(
        DriverEvent::ConfigurationChanged{map({{QStringLiteral("pjlink.input"), QStringLiteral("HDMI 2")}})});

    driver->answer = ScriptedDriver::Answer::refuse;
    controller->setDeviceSetting(QStringLiteral("pjlink.input"), QStringLiteral("SDI"));
    EXPECT_EQ(driver->sentSettings.last(), map({{QStringLiteral("pjlink.input"), QStringLiteral("SDI")}}));
    EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("pjlink.input")), QStringLiteral("HDMI 1"));
    EXPECT_EQ(controller->lastError(), QStringLiteral("The router refused the command."));
    clock.advance(100);
    EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("pjlink.input")), QStringLiteral("HDMI 1"))
        << "the buffered device value was dropped by the write";
}

TEST_F(SettingsTest, OlderRefusalLeavesALaterAcceptedWriteShown)
{
    connectWith();
    driver->answer = ScriptedDriver::Answer::hold;
    controller->setDeviceSetting(QStringLiteral("xfer.mode"), QStringLiteral("a"));
    driver->answer = ScriptedDriver::Answer::accept;
    controller->setDeviceSetting(QStringLiteral("xfer.mode"), QStringLiteral("b"));
    driver->release(false);
    EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("xfer.mode")), QStringLiteral("b"));
    EXPECT_EQ(controller->lastError(), QStringLiteral("The router refused the command."));
}

TEST_F(SettingsTest, AReplacedLiveReadoutOutlivesTheNewsOfItsReplacement)
{
    for (const bool reconnect : {true, false}) {
        connectWith();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QPointer<LiveReadout> old = controller->readout();
        QObject *const settings = old->parent();
        const auto readouts = [settings] {
            return settings->findChildren<LiveReadout *>(Qt::FindDirectChildrenOnly).size();
        };
        ASSERT_EQ(readouts(), 1);
        std::optional<QString> readWhenTold;
        const QMetaObject::Connection told =
            QObject::connect(controller.get(), &RouterController::changed, controller.get(), [&] {
                if (old)
                    readWhenTold = old->timecode();
            });
        if (reconnect)
            controller->connect();
        else
            controller->disconnect();
        EXPECT_NE(controller->readout(), old.data());
        EXPECT_FALSE(old.isNull()) << "a view may still hold it";
        // One new readout a session: the old one views still hold, and the one they are told of.
        EXPECT_EQ(readouts(), 2);

        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QObject::disconnect(told);
        EXPECT_TRUE(readWhenTold.has_value()) << "it was still there while views were told";
        EXPECT_TRUE(old.isNull()) << "and it went after that";
    }
}

TEST_F(SettingsTest, WriteWithoutASessionIsRefused)
{
    controller->setDeviceSetting(QStringLiteral("xfer.mode"), QStringLiteral("a"));
    EXPECT_TRUE(controller->deviceConfig().raw.isEmpty());
    EXPECT_EQ(controller->lastError(), QStringLiteral("Not connected to the device."));
}

} // namespace
