#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The set-up the router driver tests share: a driver, or a whole controller, against a device
// fixture that listens on loopback.
namespace RouterTestSupport {

// The record of a device fixture listening on loopback at `port`.
inline RouterConnection loopbackRecord(const QString &name, RouterVendor vendor, int port)
{
    RouterConnection record;
    record.name = name;
    record.vendor = vendor;
    record.host = QStringLiteral("127.0.0.1");
    record.port = port;
    return record;
}

// Waits until an event of kind T has arrived and gives the first one from `from` on.
template <typename T>
std::optional<T> nextEvent(QSignalSpy &spy, qsizetype from = 0)
{
    for (;;) {
        for (qsizetype i = from; i < spy.size(); ++i) {
            const RouterDriverEvent event = spy[i].at(0).value<RouterDriverEvent>();
            if (const T *found = std::get_if<T>(&event))
                return *found;
        }
        if (!spy.wait(5000))
            return std::nullopt;
    }
}

// Waits until `size()` reaches `count`, waking on every `signal` of `sender`.
template <typename Sender, typename Signal>
bool waitForSize(const Sender *sender, Signal signal, const std::function<qsizetype()> &size, qsizetype count)
{
    QSignalSpy emitted(sender, signal);
    while (size() < count) {
        if (!emitted.wait(5000))
            return false;
    }
    return true;
}

// Lets the loopback traffic settle and moves fake time on in small steps until `done` holds;
// false once `maxFakeMs` of fake time have passed without it.
inline bool runUntil(FakeClock &clock, const std::function<bool()> &done, qint64 maxFakeMs = 8000,
                     qint64 stepMs = 50)
{
    for (qint64 spent = 0;; spent += stepMs) {
        LoopbackWire::settle();
        if (done())
            return true;
        if (spent > maxFakeMs)
            return false;
        clock.advance(stepMs);
    }
}

// A device fixture's writes to its peer, either whole or, with `split`, each cut in half: the
// second half leaves on the next turn of the event loop, and what is written meanwhile waits
// behind it, so the stream stays in order.
class HalvingWriter {
public:
    HalvingWriter(QObject *fixture, const QPointer<QTcpSocket> &peer)
        : fixture_(fixture)
        , peer_(peer)
    { }

    void write(const QByteArray &bytes, bool split)
    {
        if (!split) {
            peer_->write(bytes);
            return;
        }
        if (!deferred_.isEmpty()) {
            deferred_ += bytes;
            return;
        }
        peer_->write(bytes.left(bytes.size() / 2));
        peer_->flush();
        deferred_ = bytes.mid(bytes.size() / 2);
        QTimer::singleShot(0, fixture_, [this] {
            if (peer_)
                peer_->write(std::exchange(deferred_, {}));
        });
    }

private:
    QObject *fixture_;
    const QPointer<QTcpSocket> &peer_;
    QByteArray deferred_;
};

} // namespace RouterTestSupport

// A driver of type `Driver` against the device fixture, which `record()` names; `spy` sees its
// events. The clock is the system's unless a test installs `clock`; it is put back at the end.
template <typename Driver, typename Fixture>
struct DriverAgainstFixtureTest : ::testing::Test {
    FakeClock clock;
    Fixture device;
    std::unique_ptr<Driver> driver;
    std::unique_ptr<QSignalSpy> spy;

    DriverAgainstFixtureTest(QString name, RouterVendor vendor)
        : name_(std::move(name))
        , vendor_(vendor)
    { }

    void TearDown() override
    {
        driver.reset();
        Clock::install(nullptr);
    }

    RouterConnection record() const
    {
        return RouterTestSupport::loopbackRecord(name_, vendor_, device.port());
    }

    void make(const RouterConnection &record)
    {
        driver = std::make_unique<Driver>(record);
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    }

    // The device's record at another address.
    void make(const QString &host, int port)
    {
        RouterConnection moved = record();
        moved.host = host;
        moved.port = port;
        make(moved);
    }

    // Waits until an event of kind T has arrived and gives the first one from `from` on.
    template <typename T>
    std::optional<T> next(qsizetype from = 0)
    {
        return RouterTestSupport::nextEvent<T>(*spy, from);
    }

    // See RouterTestSupport::runUntil; for a test that installed `clock`.
    bool runUntil(const std::function<bool()> &done, qint64 maxFakeMs = 8000, qint64 stepMs = 50)
    {
        return RouterTestSupport::runUntil(clock, done, maxFakeMs, stepMs);
    }

private:
    QString name_;
    RouterVendor vendor_;
};

// The whole road: a controller drives a driver of type `Driver`, which the factory makes for
// `type`, against the device fixture. The clock is the system's unless a test installs
// `clock`; it is put back at the end, as is the factory.
template <typename Driver, typename Fixture, DriverFactory::DriverType type>
struct ControllerAgainstFixtureTest : ::testing::Test {
    FakeClock clock;
    Fixture device;
    std::unique_ptr<RouterController> controller;

    void TearDown() override
    {
        controller.reset();
        DriverFactory::registerDriver(type, {});
        Clock::install(nullptr);
    }

    void makeController(const RouterConnection &record)
    {
        DriverFactory::registerDriver(type,
                                      [](const RouterConnection &c) { return std::make_unique<Driver>(c); });
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
    }

    // Waits until `done` holds, waking on every change of the controller.
    bool waitUntil(const std::function<bool()> &done)
    {
        QSignalSpy changed(controller.get(), &RouterController::changed);
        while (!done()) {
            if (!changed.wait(5000))
                return done();
        }
        return true;
    }

    // See RouterTestSupport::runUntil; for a test that installed `clock`.
    bool runUntil(const std::function<bool()> &done, qint64 maxFakeMs = 8000, qint64 stepMs = 50)
    {
        return RouterTestSupport::runUntil(clock, done, maxFakeMs, stepMs);
    }

    std::optional<int> shown(int destination, int level = 0) const
    {
        return controller->state().source(destination, level);
    }
};
