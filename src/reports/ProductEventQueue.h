#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <optional>

class Analytics;
class ClockTimer;
class HttpIntake;

// The product-analytics side of the usage statistics: events wait in a bounded queue and leave in
// batches of at most 100, one request at a time, with a retry after a server or network failure;
// what is left at quit is kept for the next run. Nothing is queued without a product key and
// nothing leaves before a notice of version 2 or more. Main thread only.
class ProductEventQueue : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype limit = 500;
    static constexpr qsizetype batchLimit = 100;

    ProductEventQueue(Analytics &analytics, HttpIntake &network);
    ~ProductEventQueue() override;

    const QList<QJsonObject> &events() const { return events_; }
    bool inFlight() const { return inFlight_; }
    // Monotonic milliseconds at which the scheduled flush is due; none when none is.
    std::optional<qint64> flushDueMs() const { return flushAtMs_; }

    void enqueue(const QString &name, const QVariantMap &data, const QDateTime &at);
    // A flush no later than `seconds` from now; an earlier one stands.
    void scheduleFlush(double seconds);
    QCoro::Task<> flush();
    void restoreUnsent();
    void saveUnsent() const;
    // Statistics were turned off: the queue, the saved copy and the install id go.
    void forget();

    static QJsonObject batchBody(const QString &key, const QString &installID, QList<QJsonObject> events);
    // "analyticsInstallID", made when first needed.
    static QString installID();

private:
    Analytics &analytics_;
    HttpIntake &network_;
    QList<QJsonObject> events_; // oldest first
    ClockTimer *timer_;
    std::optional<qint64> flushAtMs_;
    bool inFlight_ = false;
};
