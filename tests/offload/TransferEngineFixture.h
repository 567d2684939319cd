#pragma once

#include "core/KeepAwake.h"
#include "core/KeepAwakeInhibitor.h"
#include "offload/ClipCopy.h"
#include "offload/DeckListingRun.h"
#include "offload/TransferEngine.h"
#include "offload/transfer/TransferTarget.h"
#include "offload/transfer/VolumeDestination.h"
#include "routelog/ActivityLog.h"
#include "support/FakeClock.h"
#include "support/OwnPort.h"

#include <QThreadPool>

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Counts how often the computer is asked to stay awake.
class HoldCounter : public KeepAwakeInhibitor {
public:
    void begin(const QString &) override { held = true; }
    void end(const QString &) override { held = false; }
    bool held = false;
};

// An engine on the test's own thread, on fake time, with a journal of its own. Reaches inside
// the engine so a test can set up decks, clips and a destination without a deck or a server.
class TransferEngineTest : public ::testing::Test {
protected:
    using Kind = TransferEngine::ClipFile::Kind;
    using DeckPtr = TransferEngine::DeckPtr;

    void SetUp() override
    {
        Clock::install(&clock);
        KeepAwake::install(&holds);
        log = std::make_unique<ActivityLog>(dir.filePath(QStringLiteral("activity.jsonl")), false);
    }
    void TearDown() override
    {
        engine.reset();
        // A listing the engine aborted may still be ending on its pool, reading the fake clock.
        TransferEngine::listingPool().waitForDone();
        log->waitForDiskIdle();
        KeepAwake::install(nullptr);
        Clock::install(nullptr);
    }

    void make(const QStringList &deckNames)
    {
        QList<TransferSource> sources;
        for (const QString &name : deckNames)
            sources << TransferSource{
                QUuid::createUuid(), name, name.toLower() + QStringLiteral(".local"), {}};
        engine = std::make_unique<TransferEngine>(TransferEngine::Destination{}, sources, 21, 9993);
        engine->setActivityLog(log.get());
        engine->onReport = [this](const TransferEngine::Report &map) { reports << map; };
    }

    // A folder destination in the test's own folder, as the destination check leaves it.
    void connectDestination()
    {
        engine->landing_ = std::make_shared<VolumeDestination>(dir.filePath(QStringLiteral("media")));
        engine->landingPath_ = QStringLiteral("/srv/media");
        engine->destinationStatus_ = QStringLiteral("reachable");
    }
    // The destination as typed; one that does not parse names no server.
    void setAddress(const QString &text)
    {
        const std::optional<TransferTarget::Address> parsed = TransferTarget::parse(text);
        engine->destination_.address = parsed ? std::make_shared<TransferTarget::Address>(*parsed) : nullptr;
    }
    TransferEngine::Surroundings &surroundings() { return engine->surroundings_; }
    // A destination as the destination check leaves it, its folders read and every deck's folder
    // known for it.
    void landOn(std::shared_ptr<TransferDestination> destination)
    {
        engine->landingPath_ = destination->displayPath();
        engine->landing_ = std::move(destination);
        engine->memory_ = TransferEngine::ServerMemory{};
        engine->destinationStatus_ = QStringLiteral("reachable");
        for (const DeckPtr &each : engine->decks_)
            each->folderResolvedFor = engine->landingPath_;
    }
    void setPorts(int deckPort, int controlPort)
    {
        engine->deckPort_ = deckPort;
        engine->controlPort_ = controlPort;
    }
    std::optional<TransferEngine::ServerMemory> &memory() { return engine->memory_; }
    void settle(const TransferEngine::CopyOutcome &outcome) { engine->settle(outcome); }
    void holdDeck(int deckIndex, TransferEngine::HoldKind kind, const QString &sentence)
    {
        engine->holdDeck(deck(deckIndex), kind, sentence);
    }
    void checkLanding(int deckIndex) { engine->checkLanding(deck(deckIndex)); }
    // An engine on given decks, destination and ports, as the driver builds one.
    void makeWith(const QList<TransferSource> &sources, TransferEngine::Destination destination, int deckPort,
                  int controlPort)
    {
        engine = std::make_unique<TransferEngine>(std::move(destination), sources, deckPort, controlPort);
        engine->setActivityLog(log.get());
        engine->onReport = [this](const TransferEngine::Report &map) { reports << map; };
    }
    // A loopback port nothing listens on: a connection there is refused at once.
    static int closedPort() { return TestSupport::closedPort(); }
    // A resolved destination, as a successful check leaves it.
    void useLanding(std::shared_ptr<TransferDestination> destination)
    {
        engine->landingPath_ = destination->displayPath();
        engine->landing_ = std::move(destination);
        engine->destinationStatus_ = QStringLiteral("reachable");
    }
    // The destination check resolves the row's destination to this share.
    void resolveTo(std::shared_ptr<TransferDestination> share)
    {
        engine->resolver_ = [share](const TransferEngine::Destination &) {
            return TransferTarget::Resolution{share, QString()};
        };
    }
    const std::shared_ptr<TransferDestination> &landing() const { return engine->landing_; }
    const QString &landingPath() const { return engine->landingPath_; }
    bool surroundingsInFlight() const { return engine->surroundingsInFlight_; }
    void listDeck(int deckIndex) { engine->listDeck(deck(deckIndex)); }
    void applyListing(int deckIndex, const DeckListingRun::Outcome &outcome)
    {
        engine->applyListing(*deck(deckIndex), outcome, engine->landingPath_);
    }

    static TransferEngine::ClipFile clip(const QString &path, qint64 size, Kind state, qint64 done = 0)
    {
        TransferEngine::ClipFile file;
        file.path = path;
        file.name = path.section(u'/', -1);
        file.landing = file.name;
        file.size = size;
        file.state = state;
        file.done = done;
        return file;
    }

    DeckPtr deck(int index) const { return engine->decks_.at(index); }
    TransferEngine::ClipFile &file(int deckIndex, int index) { return deck(deckIndex)->files[index]; }
    void command(const QString &text) { engine->handle(text); }
    void pump() { engine->pump(); }
    void report() { engine->report(true); }
    void setRunState(const QString &state) { engine->runState_ = state; }
    void setRunSeq(int seq) { engine->runSeq_ = seq; }
    void noteHold(int deckIndex, TransferEngine::HoldKind kind, const QString &sentence)
    {
        engine->noteHold(*deck(deckIndex), kind, sentence);
    }
    void releaseHolds() { engine->releaseHoldsForFreshPress(); }
    static TransferEngine::DeckReadiness readiness(const QString &host, int port,
                                                   const std::optional<QString> &expected,
                                                   double waitSeconds = 4)
    {
        return TransferEngine::readiness(host, port, expected, waitSeconds);
    }
    void addSample(double at, qint64 bytes) { engine->samples_ << TransferEngine::Sample{at, bytes}; }
    QString key(int deckIndex, const QString &suffix) const
    {
        return QStringLiteral("xfer.deck.") + deck(deckIndex)->idText() + suffix;
    }
    TransferEngine::Report last()
    {
        report();
        return reports.back();
    }

    QTemporaryDir dir;
    FakeClock clock;
    HoldCounter holds;
    std::unique_ptr<ActivityLog> log;
    std::unique_ptr<TransferEngine> engine;
    QList<TransferEngine::Report> reports;
};
