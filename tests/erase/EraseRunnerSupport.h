#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/KeepAwake.h"
#include "core/KeepAwakeInhibitor.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "offload/HyperDeckTransferConfig.h"
#include "registry/ConnectionStore.h"
#include "routelog/ActivityLog.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"
#include "support/LoopbackWire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// A device that takes every write and says only what the test makes it say. A deck answers a
// clip-list request from its fixture's clips, as the HyperDeck driver would publish them.
class ScriptedDevice final : public RouterDriver {
public:
    QList<QMap<QString, QString>> sent;
    HyperDeckFixture *deck = nullptr;
    bool answersClips = true;
    QString clipsSlot = QStringLiteral("1"); // the slot the published list belongs to
    int reads = 0;

    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        sent.append(settings);
        if (settings.value(QStringLiteral("command")) == u"clips" && answersClips && deck) {
            QStringList lines;
            for (qsizetype i = 0; i < deck->clips.size(); ++i)
                lines << QString::number(i + 1) + QStringLiteral("\tA.mov\t00:00:00:00\t00:00:10:00");
            say(DriverEvent::ConfigurationChanged{
                {{QStringLiteral("clips"), lines.join(u'\n')},
                 {QStringLiteral("clips.slot"), clipsSlot},
                 {QStringLiteral("clips.reads"), QString::number(++reads)}}});
        }
        co_return {};
    }
};

class CountingInhibitor final : public KeepAwakeInhibitor {
public:
    int holds = 0;
    QString reason;
    void begin(const QString &given) override
    {
        ++holds;
        reason = given;
    }
    void end(const QString &) override { --holds; }
};

class EraseRunnerTest : public ::testing::Test {
protected:
    static constexpr std::array types{DriverFactory::DriverType::hyperDeck, DriverFactory::DriverType::kiPro,
                                      DriverFactory::DriverType::hyperDeckTransport,
                                      DriverFactory::DriverType::hyperDeckDemo};

    void SetUp() override
    {
        Clock::install(&clock);
        KeepAwake::install(&awake);
        for (auto type : types)
            DriverFactory::registerDriver(type, [this](const RouterConnection &record) {
                auto made = std::make_unique<ScriptedDevice>();
                made->deck = fixtures.value(record.id);
                devices[record.id] = made.get();
                return made;
            });
        store = std::make_unique<ConnectionStore>(folder.path());
        store->setConnections({});
        log = std::make_unique<ActivityLog>(folder.filePath(QStringLiteral("activity.jsonl")), false);
        runner.setActivityLog(log.get());
        runner.setTimings({0.05});
    }

    void TearDown() override
    {
        // A watch or re-read still sleeping finds its runner gone and ends.
        runnerOwned.reset();
        store.reset();
        for (auto type : types)
            DriverFactory::registerDriver(type, {});
        KeepAwake::install(nullptr);
        Clock::install(nullptr);
    }

    // A deck saved in the registry and, unless `online` is false, connected with `settings`.
    RouterConnection addDeck(const QString &name, QMap<QString, QString> settings = stopped(),
                             bool online = true, RouterVendor vendor = RouterVendor::blackmagicHyperDeck,
                             std::optional<RouterVendor> simulates = std::nullopt)
    {
        RouterConnection record;
        record.name = name;
        record.vendor = vendor;
        record.simulates = simulates;
        auto fixture = std::make_shared<HyperDeckFixture>();
        record.host = QStringLiteral("127.0.0.1");
        record.port = fixture->port();
        owned.push_back(fixture);
        fixtures.insert(record.id, fixture.get());
        return add(record, settings, online);
    }

    RouterConnection add(const RouterConnection &record, const QMap<QString, QString> &settings, bool online)
    {
        QList<RouterConnection> list = store->connections();
        list << record;
        store->setConnections(list);
        RouterController *controller = store->controller(record);
        if (online) {
            controller->connect();
            devices[record.id]->say(DriverEvent::Connected{RouterState{}});
            devices[record.id]->say(DriverEvent::ConfigurationChanged{settings});
            clock.advance(RouterController::configFlushMs);
        }
        return record;
    }

    // An offload device reading the given decks, each listed with `clips` verified clips.
    RouterConnection addOffload(const QList<RouterConnection> &decks, int clips = 2)
    {
        RouterConnection record;
        record.name = QStringLiteral("Offload");
        record.vendor = RouterVendor::hyperDeckTransport;
        QList<HyperDeckTransferConfig::DeckRow> rows;
        QMap<QString, QString> settings;
        for (const RouterConnection &deck : decks) {
            record.transferSources << TransferSource{QUuid::createUuid(), deck.name, deck.host, std::nullopt};
            rows << HyperDeckTransferConfig::DeckRow{deckID(deck), deck.name, deck.host};
            QList<HyperDeckTransferConfig::ClipRow> clipRows;
            for (int i = 0; i < clips; ++i)
                clipRows << HyperDeckTransferConfig::ClipRow{QStringLiteral("C") + QString::number(i),
                                                             10,
                                                             QStringLiteral("verified"),
                                                             10,
                                                             QString(),
                                                             QString(),
                                                             QStringLiteral("/C") + QString::number(i),
                                                             QStringLiteral("whole")};
            settings.insert(HyperDeckTransferConfig::deckKey(deckID(deck), u".clips"),
                            HyperDeckTransferConfig::encodeRows(clipRows));
        }
        settings.insert(QStringLiteral("xfer.decks"), HyperDeckTransferConfig::encodeDecks(rows));
        return add(record, settings, true);
    }

    static QString deckID(const RouterConnection &deck)
    {
        return deck.id.toString(QUuid::WithoutBraces).toUpper();
    }

    // The offload device publishes a deck's format keys.
    void offloadSays(const RouterConnection &offload, const RouterConnection &deck, QStringView suffix,
                     const QString &value)
    {
        devices[offload.id]->say(DriverEvent::ConfigurationChanged{
            {{HyperDeckTransferConfig::deckKey(deckID(deck), suffix), value}}});
        clock.advance(RouterController::configFlushMs);
    }

    void say(const RouterConnection &deck, const QString &key, const QString &value)
    {
        devices[deck.id]->say(DriverEvent::ConfigurationChanged{{{key, value}}});
        clock.advance(RouterController::configFlushMs);
    }

    static QMap<QString, QString> stopped()
    {
        return {{QStringLiteral("transport.status"), QStringLiteral("stopped")}};
    }

    HyperDeckEraseRunner::Request request(const RouterConnection &deck)
    {
        HyperDeckEraseRunner::Request made;
        made.connection = deck;
        made.controller = store->controller(deck);
        return made;
    }

    // Real time passes for work on the deck's socket; fake time stands still meanwhile.
    bool waitReal(const std::function<bool()> &done, qint64 ms = 15000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > ms)
                return false;
            LoopbackWire::settle();
            QThread::msleep(1);
        }
        return true;
    }

    QList<ActivityLogEntry> entries() const
    {
        QList<ActivityLogEntry> all = log->entries(false);
        std::reverse(all.begin(), all.end());
        return all;
    }

    FakeClock clock;
    CountingInhibitor awake;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<ActivityLog> log;
    std::unique_ptr<HyperDeckEraseRunner> runnerOwned = std::make_unique<HyperDeckEraseRunner>();
    HyperDeckEraseRunner &runner = *runnerOwned;
    QHash<QUuid, ScriptedDevice *> devices;
    QHash<QUuid, HyperDeckFixture *> fixtures;
    std::vector<std::shared_ptr<HyperDeckFixture>> owned;
};
