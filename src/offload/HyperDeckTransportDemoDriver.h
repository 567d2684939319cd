#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"

class ClockTimer;

// The simulated offload device: made-up decks and clips in memory that answer the offload
// verbs and publish the offload keys, so the offload panel and the erase runner can be shown
// without decks, network or a destination. Copies and read-backs drain at a fixed pace every
// half second; an erase empties the deck's clip list.
class HyperDeckTransportDemoDriver final : public RouterDriver {
    Q_OBJECT

public:
    explicit HyperDeckTransportDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~HyperDeckTransportDemoDriver() override;

    static constexpr qint64 bytesPerTick = 32'500'000;
    static constexpr qint64 tickMs = 500;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    bool isRunning() const { return running_; }
    // A 14-digit UTC stamp for the local time of day, `daysBack` days before today.
    static QString utcStamp(int daysBack, int hour, int minute);

private:
    struct DemoFile {
        QString name;
        qint64 size = 0;
        QString state;
        qint64 done = 0;
        QString modified;
        QString proof;
        qint64 checked = 0;
    };
    struct DemoDeck {
        QString id;
        QString name;
        QString
            host; // the saved source's, so the page finds the deck's own device as the engine's rows let it
        QList<DemoFile> files;
        QString formatState;
    };

    void seed();
    void handle(const QString &command);
    void format(DemoDeck *deck, bool force);
    DemoDeck *deckNamed(const QString &id);
    void forDecks(const std::optional<QString> &id, const std::function<void(DemoDeck &)> &change);
    void publish();
    QMap<QString, QString> snapshot() const;
    void startDraining();
    void stopDraining();
    void tick();

    const RouterConnection connectionInfo_;
    QList<DemoDeck> decks_;
    bool running_ = false;
    ClockTimer *ticker_ = nullptr;
};
