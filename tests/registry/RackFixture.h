#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/Preferences.h"
#include "core/UndoManager.h"
#include "registry/ConnectionStore.h"
#include "routelog/ActivityLog.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

// A deck or offload engine whose device is the test: it records every setting the controller
// writes and accepts it.
class RackDriver final : public RouterDriver {
    Q_OBJECT

public:
    QList<QMap<QString, QString>> sentSettings;

    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }

    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        sentSettings.append(settings);
        co_return {};
    }

    // Every value written under `key`, in order.
    QStringList sent(const QString &key) const
    {
        QStringList values;
        for (const auto &settings : sentSettings) {
            if (settings.contains(key))
                values.append(settings.value(key));
        }
        return values;
    }
};

// A registry in a private folder on fake time with an undo manager, whose decks and offload
// engines connect to RackDrivers. Entries and racks are made by the test.
class RackFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        for (auto type :
             {DriverFactory::DriverType::hyperDeck, DriverFactory::DriverType::hyperDeckTransport}) {
            DriverFactory::registerDriver(type, [this](const RouterConnection &record) {
                auto made = std::make_unique<RackDriver>();
                drivers[record.id] = made.get();
                return made;
            });
        }
        setAutoNameDecks(false);
        registry = std::make_unique<ConnectionStore>(folder.path());
        registry->setConnections({});
        registry->setUndoManager(&undo);
    }

    void TearDown() override
    {
        registry.reset();
        for (auto type :
             {DriverFactory::DriverType::hyperDeck, DriverFactory::DriverType::hyperDeckTransport})
            DriverFactory::registerDriver(type, {});
        Clock::install(nullptr);
    }

    static void setAutoNameDecks(bool on)
    {
        Preferences::settings()->setValue(QStringLiteral("autoNameDecks"), on);
    }

    static RouterConnection hyperDeck(const QString &name, const QString &host,
                                      std::optional<QString> unit = std::nullopt)
    {
        RouterConnection entry;
        entry.name = name;
        entry.vendor = RouterVendor::blackmagicHyperDeck;
        entry.host = host;
        entry.port = 9993;
        entry.hardwareID = std::move(unit);
        return entry;
    }

    static RouterConnection offload(const QList<TransferSource> &sources,
                                    std::optional<QUuid> group = std::nullopt)
    {
        RouterConnection entry;
        entry.name = QStringLiteral("Offload");
        entry.vendor = RouterVendor::hyperDeckTransport;
        entry.transferSources = sources;
        entry.transferGroupID = group;
        return entry;
    }

    static TransferSource source(const QString &host, const QString &name = QStringLiteral("Source"))
    {
        TransferSource made;
        made.name = name;
        made.host = host;
        return made;
    }

    void setList(const QList<RouterConnection> &entries) { registry->setConnections(entries); }
    void addEntry(const RouterConnection &added)
    {
        QList<RouterConnection> list = registry->connections();
        list.append(added);
        registry->setConnections(list);
    }

    // A deck group over the given entries; gives its identifier.
    QUuid rack(const QList<QUuid> &members, const QString &kind = QStringLiteral("deck"))
    {
        DeviceGroup group;
        group.name = QStringLiteral("Rack");
        group.kindRaw = kind;
        group.memberIDs = members;
        QList<DeviceGroup> all = registry->groups().groups();
        all.append(group);
        registry->groups().setGroups(all);
        return group.id;
    }

    // The entry's controller, connected to its RackDriver, with the given device settings.
    RouterController &connectDeck(const QUuid &id, const QMap<QString, QString> &settings = {})
    {
        RouterController &controller = *registry->controller(entry(id));
        controller.connect();
        drivers.at(id)->say(DriverEvent::Connected{RouterState{}});
        if (!settings.isEmpty()) {
            drivers.at(id)->say(DriverEvent::ConfigurationChanged{settings});
            clock.advance(200);
        }
        drivers.at(id)->sentSettings.clear();
        return controller;
    }

    const RouterConnection &entry(const QUuid &id) const
    {
        for (const RouterConnection &candidate : registry->connections()) {
            if (candidate.id == id)
                return candidate;
        }
        throw std::runtime_error("no such entry");
    }

    // The activity-log entries recorded since `count` entries were known, oldest first.
    static QList<ActivityLogEntry> activitySince(qsizetype count)
    {
        QList<ActivityLogEntry> all = ActivityLog::shared().entries(false);
        QList<ActivityLogEntry> fresh = all.mid(0, all.size() - count);
        std::reverse(fresh.begin(), fresh.end());
        return fresh;
    }
    static qsizetype activityCount() { return ActivityLog::shared().entries(false).size(); }

    QTemporaryDir folder;
    FakeClock clock;
    UndoManager undo;
    std::map<QUuid, RackDriver *> drivers;
    std::unique_ptr<ConnectionStore> registry;
};
