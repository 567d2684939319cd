/*
 * Runs the real registry and link engine on fake time, with every device replaced by one that the
 * test controls. A test adds records, saves links between them and calls `connect`, which makes
 * the registry build the device and then announces it as connected. From there `report` or `say`
 * plays the device's side, `settle` lets the engine react, and the device's recorded calls and
 * `details` show the result.
 */
#pragma once

#include "control/RouterController.h"
#include "core/CameraRig.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A device whose behaviour is the test's: it records the routes and settings it is sent, and
// as a camera rig shows tally in the simulated heads the test gives it.
class ScriptedDevice final : public RouterDriver, public CameraRig {
public:
    // One entry for each call: a single take is stored as a list of one route, so the size counts
    // commands, not routes.
    QList<QList<Route>> sentRoutes;
    QList<QMap<QString, QString>> sentSettings;
    // The keys are the heads the rig says it simulates, so a rig has none until a test fills this
    // in.
    QMap<int, CameraState::Tally> heads;
    bool whiteBalance = false;

    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }

    // Connecting announces nothing by itself; the test sends the Connected event with the state it
    // wants.
    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int source, int destination, int level) override
    {
        // A Route is filled as level, destination, source, the reverse of this method's
        // parameters.
        sentRoutes.append({Route{level, destination, source}});
        co_return {};
    }
    DriverResult takeAll(QList<Route> routes) override
    {
        sentRoutes.append(routes);
        co_return {};
    }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        sentSettings.append(settings);
        co_return {};
    }
    QList<int> simulatedHeads() const override { return heads.keys(); }
    void setSimulatedTally(int number, CameraState::Tally tally) override { heads[number] = tally; }
    bool selectedHeadSetsWhiteBalance() const override { return whiteBalance; }
};

// A registry in a scratch folder on fake time, whose devices are ScriptedDevices, and the link
// engine reading it.
class LinkFixture : public ::testing::Test {
protected:
    // SetUp registers these types and TearDown empties them again, so one list serves both.
    static constexpr std::array driverTypes{
        DriverFactory::DriverType::panasonicController, DriverFactory::DriverType::atem,
        DriverFactory::DriverType::videohub, DriverFactory::DriverType::camera,
        DriverFactory::DriverType::simulator};

    void SetUp() override
    {
        // The clock is installed before the store and the engine are made, and removed after both
        // are gone.
        Clock::install(&clock);
        for (DriverFactory::DriverType type : driverTypes)
            DriverFactory::registerDriver(type, [this](const RouterConnection &record) {
                auto made = std::make_unique<ScriptedDevice>();
                // The caller owns the device and this map keeps a plain pointer, valid only while
                // that owner keeps the device.
                devices[record.id] = made.get();
                return made;
            });
        registry = std::make_unique<ConnectionStore>(folder.path());
        registry->setConnections({});
        engine = std::make_unique<LinkEngine>();
        engine->setRegistry(registry.get());
        engine->start();
    }

    void TearDown() override
    {
        // The engine holds a plain pointer to the registry, so it goes first.
        engine.reset();
        registry.reset();
        // The registered functions capture this fixture, so they must be gone before it is.
        for (DriverFactory::DriverType type : driverTypes)
            DriverFactory::registerDriver(type, {});
        Clock::install(nullptr);
    }

    RouterConnection add(RouterVendor vendor, const QString &name)
    {
        RouterConnection record;
        record.vendor = vendor;
        record.name = name;
        record.host = QStringLiteral("127.0.0.1");
        registry->add(record);
        // The record's id is what links refer to and what `devices` is keyed by, so tests keep
        // this copy.
        return record;
    }

    // A rig of cameras 1 (its own head), 2 and 3 at 127.0.0.1 to .3.
    RouterConnection addRig(RouterVendor vendor, const QString &name)
    {
        RouterConnection record;
        record.vendor = vendor;
        record.name = name;
        record.host = QStringLiteral("127.0.0.1");
        if (vendor == RouterVendor::simulator)
            record.simulates = RouterVendor::panasonicCamera;
        for (int number : {2, 3}) {
            CameraEndpoint head;
            head.number = number;
            head.host = QStringLiteral("127.0.0.%1").arg(number);
            record.cameras.append(head);
        }
        registry->add(record);
        return record;
    }

    static RouterState ports(int count)
    {
        RouterState state;
        state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
        for (int i = 0; i < count; ++i) {
            // Ids start at 0 and names at 1, so the port with id 1 is "In 2" or "Out 2".
            state.sources.append(Port{i, PortKind::source, QStringLiteral("In %1").arg(i + 1), std::nullopt});
            state.destinations.append(
                Port{i, PortKind::destination, QStringLiteral("Out %1").arg(i + 1), std::nullopt});
        }
        return state;
    }

    ScriptedDevice *connect(const RouterConnection &record, const RouterState &state = ports(8))
    {
        // This must come before the lookup: `devices` holds nothing for the record until the
        // factory has built its device.
        registry->controller(record)->connect();
        ScriptedDevice *device = devices.value(record.id);
        device->say(DriverEvent::Connected{state});
        return device;
    }

    void report(const RouterConnection &record, const QString &key, const QString &value)
    {
        // The record must have been connected first, since the lookup gives null for a device that
        // was never built.
        devices.value(record.id)->say(DriverEvent::ConfigurationChanged{{{key, value}}});
        settle();
    }

    // Past the settings' 100 ms merge and a few ticks.
    void settle() { clock.advance(160); }

    DeviceLink link(const DeviceLink::Trigger &trigger, const DeviceLink::Action &action, const QString &name)
    {
        DeviceLink made;
        made.name = name;
        made.trigger = trigger;
        made.action = action;
        // Without a mapping, 3 then means camera or input 3. To change a saved link, a test edits
        // the returned copy and saves it again.
        made.passesThroughUnmapped = true;
        registry->links().save(made);
        return made;
    }

    QStringList details() const
    {
        QStringList lines;
        // The log runs from newest to oldest, so prepending gives the lines in the order they
        // happened.
        for (const LinkEvent &event : engine->log())
            lines.prepend(event.detail);
        return lines;
    }

    // Lets real-time work (sockets, the HTTP client's thread) run until `done`.
    static bool until(const std::function<bool()> &done, int ms = 5000)
    {
        // This deadline runs on real time, which the fake clock does not move. The condition is
        // tested before the deadline, so one that already holds succeeds even with no time left.
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // Members are destroyed in reverse order, so the folder and the clock outlast the store and
    // the engine.
    QTemporaryDir folder;
    FakeClock clock;
    QHash<QUuid, ScriptedDevice *> devices;
    std::unique_ptr<ConnectionStore> registry;
    std::unique_ptr<LinkEngine> engine;
};
