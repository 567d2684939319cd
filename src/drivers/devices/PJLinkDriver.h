#pragma once

#include "core/CancelToken.h"
#include "core/RouterConnection.h"
#include "drivers/devices/PJLinkCommand.h"
#include "drivers/devices/PortlessDriver.h"

#include <QMap>

#include <expected>

struct PJLinkAnswer;
struct PJLinkFailure;
struct RouterState;

// A PJLink projector: identified at connect, polled about every 5 seconds, each exchange a
// conversation of its own. Its answers are published as "pjlink." device settings; setting
// writes become set commands sent at the start of the next pass. It never re-dials: a
// projector that stops answering is reported disconnected and the driver stays idle.
class PJLinkDriver final : public PortlessDriver {
    Q_OBJECT
public:
    static constexpr int failuresToGiveUp = 3;
    static constexpr int fullCycleEvery = 6;
    static constexpr qint64 tickMs = 100;
    static constexpr int ticksBetweenPolls = 50;

    explicit PJLinkDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~PJLinkDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    QList<PJLinkCommand> pollCommands(bool full) const;

private:
    using Values = QMap<QString, QString>;

    QCoro::Task<std::expected<QList<PJLinkAnswer>, PJLinkFailure>> exchange(QList<PJLinkCommand> commands);
    QCoro::Task<bool> identify(Values *values);
    void publish(const Values &values);
    QCoro::Task<> loop(CancelToken token);
    QCoro::Task<> send(QList<PJLinkCommand> commands);
    // False when polling must end.
    bool judgePoll(const std::expected<QList<PJLinkAnswer>, PJLinkFailure> &result, int *failures);
    RouterState state() const;
    void stopLoop();

    RouterConnection connectionInfo_;
    QString password_;
    Values values_;
    bool classTwo_ = false;
    QStringList codes_;
    QList<PJLinkCommand> pending_;
    CancelToken loopToken_;
    bool looping_ = false;
    bool loopEnded_ = false;
    bool torn_ = false;
};
