/*
 * Puts the demo SuperSource driver behind a real RouterController on fake time and records the
 * settings sent to it. Commands go from the controller through RecordingSuperSource, which logs
 * them and hands them to the demo; the demo's events come back through the wrapper, trimmed on
 * request. The fixture owns the log and the driver writes to it by reference, so tests read
 * commands from the fixture. Clock and driver factory are process-wide: DemoSuperSource replaces
 * both while it lives, so two must not overlap. After a command, settle() or run() has to be
 * called before its effects are read.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "drivers/switcher/SuperSourceDemoDriver.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/SymbolIcon.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

// The static initialiser runs on the first call only, while the preferences are cleared on every
// call, so a choice stored by one test does not carry over into the next.
inline void prepareSuperSourceTests()
{
    static const bool ready = [] {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        return true;
    }();
    Q_UNUSED(ready);
    for (const char *key : {"ssrc.selected", "ssrc.animate", "ssrc.speed", "ssrc.easing", "ssrc.live",
                            "ssrc.snap", "ssrc.grid", "ssrc.capture.inputs", "ssrc.live.group"})
        Prefs::shared().remove(QLatin1String(key));
}

// What the workspace sent, in order.
struct SentLog {
    // Setting key and value. A call with several settings adds one entry for each, in key order as
    // QMap iterates, so the log does not show which entries came together.
    QList<std::pair<QString, QString>> commands;
    // The switcher reports only its first SuperSource, as a Mini Extreme does.
    bool oneSuperSource = false;

    // Decodes the log afresh on each call and skips other keys. Each ssrc.setbox value has to
    // parse, since the result is unwrapped without a check.
    QList<SuperSourceBoxWrite> boxWrites() const
    {
        QList<SuperSourceBoxWrite> found;
        for (const auto &[key, value] : commands) {
            if (key == QLatin1String("ssrc.setbox"))
                found << SuperSourceBoxWrite::fromJsonString(value).value();
        }
        return found;
    }
    QList<SuperSourceRecall> recalls() const
    {
        QList<SuperSourceRecall> found;
        for (const auto &[key, value] : commands) {
            if (key == QLatin1String("ssrc.recall"))
                found << SuperSourceRecall::fromJsonString(value).value();
        }
        return found;
    }
};

// The demo SuperSource with every command written down on its way in.
class RecordingSuperSource final : public RouterDriver {
public:
    RecordingSuperSource(const RouterConnection &connection, SentLog &log)
        : inner_(std::make_unique<SuperSourceDemoDriver>(connection))
        , log_(log)
    {
        // The controller listens to the wrapper, so the demo's events have to be emitted again
        // from here. Connection, route and other events pass unchanged even when oneSuperSource is
        // set.
        QObject::connect(inner_.get(), &RouterDriver::event, this, [this](const RouterDriverEvent &news) {
            const auto *settings = std::get_if<DriverEvent::ConfigurationChanged>(&news);
            if (!log_.oneSuperSource || !settings) {
                Q_EMIT event(news);
                return;
            }
            DriverEvent::ConfigurationChanged single = *settings;
            // The count goes into every change, even one that did not carry it. With ssrc.count 2,
            // ssrc.0.a and ssrc.1.a coming in, ssrc.count 1 and ssrc.0.a go out.
            single.changes.insert(QStringLiteral("ssrc.count"), QStringLiteral("1"));
            single.changes.removeIf(
                [](auto entry) { return entry.key().startsWith(QLatin1String("ssrc.1.")); });
            Q_EMIT event(single);
        });
    }

    QCoro::Task<> connect() override { return inner_->connect(); }
    QCoro::Task<> disconnect() override { return inner_->disconnect(); }
    DriverResult take(int source, int destination, int level) override
    {
        return inner_->take(source, destination, level);
    }
    DriverResult takeAll(QList<Route> routes) override { return inner_->takeAll(std::move(routes)); }
    DriverResult setLock(int destination, int level, bool locked) override
    {
        return inner_->setLock(destination, level, locked);
    }
    DriverResult setLabel(QString label, int index, PortKind kind) override
    {
        return inner_->setLabel(std::move(label), index, kind);
    }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        // Logged before the demo sees them, so a command it refuses is in the log too; the map is
        // moved away only after the loop.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            log_.commands.append({it.key(), it.value()});
        return inner_->setConfiguration(std::move(settings));
    }

    // Settings as if the switcher had just reported them.
    void publish(const QMap<QString, QString> &changes)
    {
        // Bypasses the demo: its own state stays as it was, and the oneSuperSource trimming does
        // not apply.
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    }

private:
    std::unique_ptr<SuperSourceDemoDriver> inner_;
    SentLog &log_;
};

// The demo SuperSource (two SuperSources of four boxes, protocol 2.30) through a real
// RouterController, on fake time, with a layout store of its own.
class DemoSuperSource {
public:
    explicit DemoSuperSource(bool connect = true, bool oneSuperSource = false)
    {
        log.oneSuperSource = oneSuperSource;
        prepareSuperSourceTests();
        // Installed before the controller is built, so that nothing it creates starts on real
        // time.
        Clock::install(&clock);
        record.vendor = RouterVendor::simulator;
        record.simulates = RouterVendor::atemSuperSource;
        record.name = QStringLiteral("Studio SuperSource");
        // The factory keeps a pointer to this fixture, which is why the destructor has to register
        // another one.
        DriverFactory::registerDriver(DriverFactory::DriverType::superSourceDemo,
                                      [this](const RouterConnection &c) {
                                          auto made = std::make_unique<RecordingSuperSource>(c, log);
                                          // Taken before ownership leaves with the return, so
                                          // tests can still reach the driver.
                                          driver = made.get();
                                          return made;
                                      });
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        layouts = std::make_unique<SuperSourceLayoutStore>(folder.filePath(QStringLiteral("layouts.json")));
        if (!connect)
            return;
        controller->connect();
        settle(400);
    }

    ~DemoSuperSource()
    {
        // The controller goes first, while the log and the fake clock it may use still exist; only
        // then are the plain demo factory and the default clock put back.
        controller.reset();
        DriverFactory::registerDriver(
            DriverFactory::DriverType::superSourceDemo,
            [](const RouterConnection &c) { return std::make_unique<SuperSourceDemoDriver>(c); });
        Clock::install(nullptr);
    }

    // Lets the demo answer and the controller merge what it published, then moves time on.
    void settle(qint64 ms = 150)
    {
        // Several passes, as handling one event may post another. The second round below serves
        // whatever fell due when the clock moved.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        clock.advance(ms);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Moves fake time in frame-sized steps so that animated recalls run as they would.
    void run(qint64 ms)
    {
        // The last step is cut to fit: run(40) moves 16, 16 and 8 ms. Zero or less moves nothing.
        for (qint64 done = 0; done < ms; done += 16)
            settle(std::min<qint64>(16, ms - done));
    }

    // The controller's merged copy, not the demo's own state.
    const QMap<QString, QString> &settings() const { return controller->deviceConfig().raw; }

    // Members are destroyed in reverse order, so clock and log, declared first, outlive the
    // controller and its driver.
    FakeClock clock;
    SentLog log;
    // Not owned; null until the factory has run.
    RecordingSuperSource *driver = nullptr;
    RouterConnection record;
    // Deleted from disk with the fixture, and declared before the store that keeps its file there.
    QTemporaryDir folder;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<SuperSourceLayoutStore> layouts;
};
