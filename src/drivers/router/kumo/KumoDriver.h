#pragma once

#include "core/CancelToken.h"
#include "core/HttpIntake.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"

#include <QHash>
#include <QJsonValue>
#include <QPointer>

#include <expected>

// Drives an AJA KUMO matrix router through its HTTP parameter interface. The router has no
// push channel, so every crosspoint is read at connect, polled every 2 s afterwards and read
// back after each take. One level ("Video"), no locks, no device settings. The driver never
// re-dials: three failed poll reads in a row end the session with a disconnected event.
class KumoDriver final : public RouterDriver {
    Q_OBJECT

public:
    explicit KumoDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~KumoDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    static constexpr int requestTimeoutMs = 8000;
    static constexpr int pollIntervalMs = 2000;

private:
    // A struct rather than the bare bytes: GCC 12 cannot instantiate a task of an expected of
    // QByteArray.
    struct Answer {
        QByteArray body;
    };
    using Body = std::expected<Answer, DriverError>;

    QCoro::Task<Body> get(QString path);
    QCoro::Task<std::expected<QJsonValue, DriverError>> paramValue(QString param);
    QCoro::Task<std::expected<qint64, DriverError>> intParam(QString param);
    QCoro::Task<QList<Port>> readPorts(PortKind kind, int count);
    QCoro::Task<> readRouting();
    QCoro::Task<> pollRouting();
    static QCoro::Task<> pollLoop(QPointer<KumoDriver> self, CancelToken token);
    void startPolling();
    void stopPolling();
    // True while the driver is alive and not torn down, after a suspension.
    static bool live(const QPointer<KumoDriver> &self) { return self && !self->torn_; }
    void yield(const RouterDriverEvent &event) { Q_EMIT this->event(event); }

    RouterConnection connection_;
    HttpIntake http_;
    CancelToken pollToken_;
    bool polling_ = false;
    bool connected_ = false;
    bool torn_ = false;
    int takeEpoch_ = 0;
    int failedReads_ = 0;
    int sourceCount_ = 0;
    int destinationCount_ = 0;
    // Destination index to source index; a destination without an entry has no known source.
    QHash<int, int> routing_;
};
