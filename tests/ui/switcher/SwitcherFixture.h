/*
 * Gives switcher tests a real RouterController over a demo driver, with a record of what reached
 * that driver. DemoSwitcher registers a factory for RecordingDemoDriver, builds the controller and
 * connects it; takes and configuration maps then go through the recorder into the shared DriverLog
 * and on to ATEMDemoDriver, whose events are passed back out. Time is moved by settle(), not by
 * waiting. The clock and the factory entry are set through static calls, so keep one DemoSwitcher
 * alive at a time.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "drivers/switcher/ATEMDemoDriver.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <memory>

inline void prepareSwitcherTests()
{
    static const bool ready = [] {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        return true;
    }();
    Q_UNUSED(ready);
}

// What the views asked of the switcher, in order.
struct DriverLog {
    QStringList commands;
    QList<std::pair<int, int>> takes; // source, destination
};

// The demo switcher with every "command" value and take written down on its way in.
class RecordingDemoDriver final : public RouterDriver {
public:
    RecordingDemoDriver(const RouterConnection &connection, DriverLog &log)
        : inner_(std::make_unique<ATEMDemoDriver>(connection))
        , log_(log)
    {
        // Listeners are attached to this wrapper, so the inner driver's signal is re-emitted as
        // the wrapper's own. The call is qualified because connect() below hides QObject::connect
        // inside this class.
        QObject::connect(inner_.get(), &RouterDriver::event, this, &RouterDriver::event);
    }

    QCoro::Task<> connect() override { return inner_->connect(); }
    QCoro::Task<> disconnect() override { return inner_->disconnect(); }
    DriverResult take(int source, int destination, int level) override
    {
        log_.takes.append({source, destination});
        return inner_->take(source, destination, level);
    }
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
        // The value is read before the map is moved to the inner driver. Maps without this key
        // pass through unlogged.
        if (settings.contains(QStringLiteral("command")))
            log_.commands << settings.value(QStringLiteral("command"));
        return inner_->setConfiguration(std::move(settings));
    }

private:
    std::unique_ptr<ATEMDemoDriver> inner_;
    DriverLog &log_;
};

// The demo switcher (four M/Es, four upstream and two downstream keyers, four multiviewers of
// ten windows) through a real RouterController, on fake time.
class DemoSwitcher {
public:
    explicit DemoSwitcher(bool connect = true)
    {
        prepareSwitcherTests();
        Clock::install(&clock);
        record.vendor = RouterVendor::simulator;
        record.simulates = RouterVendor::blackmagicATEM;
        record.name = QStringLiteral("Studio Switcher");
        // The lambda keeps this fixture's address, so the destructor has to replace it.
        // Registering comes before the controller is built, and after prepareSwitcherTests() has
        // run registerAll().
        DriverFactory::registerDriver(DriverFactory::DriverType::atemDemo, [this](const RouterConnection &c) {
            return std::make_unique<RecordingDemoDriver>(c, log);
        });
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        if (!connect)
            return;
        controller->connect();
        settle();
    }

    ~DemoSwitcher()
    {
        // The controller goes first, while the log and the clock it may still use exist. The clock
        // is uninstalled last, before its member is destroyed.
        controller.reset();
        DriverFactory::registerDriver(DriverFactory::DriverType::atemDemo, [](const RouterConnection &c) {
            return std::make_unique<ATEMDemoDriver>(c);
        });
        Clock::install(nullptr);
    }

    // Lets the demo answer and the controller merge what it published.
    void settle(qint64 ms = 400)
    {
        // Queued events run before the clock moves, so work already posted can start its waits;
        // the second loop delivers what the advance released. Work needing more rounds or a longer
        // delay takes another settle().
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        clock.advance(ms);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    const QMap<QString, QString> &settings() const { return controller->deviceConfig().raw; }

    FakeClock clock;
    DriverLog log;
    RouterConnection record;
    std::unique_ptr<RouterController> controller;
};

// Saves a grab of the widget for review, as build/screenshots/switcher-<name>.png.
inline void saveScreenshot(QWidget &widget, const QString &name)
{
#ifdef VANTREL_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    widget.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/switcher-") + name + QStringLiteral(".png"));
#else
    Q_UNUSED(widget);
    Q_UNUSED(name);
#endif
}
