/*
 * Gives each test its own connection store in a temporary folder, a link engine bound to that
 * store, and a fake clock in place of real time. A test builds records with the static helpers,
 * puts them in the store with add, brings one online with connect, and lets timers and queued
 * events run with settle. SetUp installs the clock before it builds the store and engine, and
 * TearDown takes things down in the opposite order.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "links/LinkStore.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "ui/design/SymbolIcon.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A registry in a scratch folder on fake time with the real demo drivers, and the link engine
// reading it.
class ControllerFixture : public ::testing::Test {
public:
    // A simulator record gets an empty host and other vendors get loopback, so a plain simulated
    // camera from here counts as having no address.
    static RouterConnection record(RouterVendor vendor, const QString &name,
                                   std::optional<RouterVendor> simulates = std::nullopt)
    {
        RouterConnection made;
        made.vendor = vendor;
        made.simulates = simulates;
        made.name = name;
        made.host = vendor == RouterVendor::simulator ? QString() : QStringLiteral("127.0.0.1");
        return made;
    }

protected:
    void SetUp() override
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        SymbolIcon::installTheme();
        store = std::make_unique<ConnectionStore>(folder.path());
        store->setConnections({});
        store->links().setLinks({});
        engine = std::make_unique<LinkEngine>();
        engine->setRegistry(store.get());
    }

    void TearDown() override
    {
        // The engine was given a bare pointer to the store, so it goes first. The clock is
        // uninstalled last, before the member it points to is destroyed.
        engine.reset();
        store.reset();
        Clock::install(nullptr);
    }

    // A rig whose own head is camera 1 and whose further heads are 2 to `heads`.
    static RouterConnection rig(RouterVendor vendor, const QString &name, int heads, const QString &host = {})
    {
        RouterConnection made = record(vendor, name);
        if (vendor == RouterVendor::simulator)
            made.simulates = RouterVendor::panasonicCamera;
        // Fills in the host that record leaves empty for a simulator; without an address the rig's
        // own head would count on no button.
        made.host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
        made.hostCameraNumber = 1;
        for (int n = 2; n <= heads; ++n) {
            CameraEndpoint head;
            head.number = n;
            head.name = QStringLiteral("Cam %1").arg(n);
            head.host = QStringLiteral("127.0.0.%1").arg(n);
            made.cameras.append(head);
        }
        return made;
    }

    RouterConnection add(const RouterConnection &made)
    {
        // setConnections replaces the whole list, so the new record is appended to a copy of the
        // present one.
        QList<RouterConnection> all = store->connections();
        all.append(made);
        store->setConnections(all);
        return made;
    }

    RouterController *connect(const RouterConnection &made)
    {
        RouterController *live = store->controller(made);
        live->connect();
        settle();
        return live;
    }

    void settle(int ms = 600)
    {
        // Time moves in 50 ms steps with events handled after each, so a timer started by one step
        // can fire in a later one. The default 600 gives 12 steps; a value below 50 gives none.
        for (int i = 0; i < ms / 50; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
    }

    QByteArray linksFile() const
    {
        // A file that cannot be opened reads as empty, the same as an empty file.
        QFile file(store->links().path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<LinkEngine> engine;
};
