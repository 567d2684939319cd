#pragma once

#include "core/JsonStoreFile.h"
#include "reports/OutboxItem.h"
#include "reports/ReportUploader.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

class ClockTimer;

// The queue on disk in which every feedback report waits until the report service takes it,
// refuses it, or it is cancelled, removed or given up. One upload runs at a time, oldest first;
// a deferred report waits out a back-off that grows with each attempt and never less than the
// service's Retry-After. Main thread only.
class ReportOutbox : public QObject {
    Q_OBJECT
public:
    using EndpointSource = std::function<std::optional<QUrl>()>;
    struct Payload {
        QByteArray report;
        QList<UploadPart> parts;
    };

    // Loads "index.json" from `directory`. An unreadable index is set aside and the queue is
    // rebuilt from the payload folders that are still whole.
    explicit ReportOutbox(QString directory, QObject *parent = nullptr);
    ~ReportOutbox() override;

    // "Outbox" in the store folder; made on first use, never destroyed.
    static ReportOutbox &shared();

    const QList<OutboxItem> &items() const { return items_; }
    const QString &directory() const { return directory_; }
    std::optional<OutboxItem> item(const QString &id) const;
    bool isPumping() const { return pumping_; }

    // Saves the payload, puts the report at the front and sends as soon as it can. Fails with a
    // sentence for the operator when a file cannot be written; then the queue is unchanged.
    std::expected<OutboxItem, QString> enqueue(const QString &id, ReportKind kind, const QString &summary,
                                               const QByteArray &report,
                                               const std::optional<QByteArray> &diagnostics,
                                               const QList<UploadPart> &attachments);
    void cancel(const QString &id);
    void remove(const QString &id);
    void retry(const QString &id);
    // Gives up unsent reports after 14 days and forgets finished ones after 30; always saves.
    void expire(const QDateTime &now);

    // Start-up: expiry, the network watch, then a first pump.
    void start();
    void pump(bool force);
    void applicationBecameActive() { pump(false); }
    // The network became usable: one forced pump, at most every 30 s.
    void networkBecameUsable();

    // Tests aim the outbox at their own service and draw the jitter from a seeded source.
    void setEndpoint(EndpointSource endpoint) { endpoint_ = std::move(endpoint); }
    // Where reports go now; none when this build names no report service.
    std::optional<QUrl> endpoint() const { return endpoint_ ? endpoint_() : std::nullopt; }
    void setJitter(std::function<double()> jitter) { jitter_ = std::move(jitter); }

    // The report and its parts as saved in a payload folder; none when anything is missing,
    // unreadable or names a file other than "part<N>".
    static std::optional<Payload> loadPayload(const QString &folder);
    // Seconds to wait after a deferral on attempt `attempts`, with jitter factor `factor`.
    static double backoff(qint64 attempts, std::optional<double> after, double factor);

Q_SIGNALS:
    void itemsChanged();

private:
    void recoverUnreadableIndex(const QString &setAsideAs);
    std::optional<OutboxItem> recoveredItem(const QString &id) const;
    qsizetype indexOf(const QString &id) const;
    void update(const QString &id, const std::function<void(OutboxItem &)> &change);
    void saveIndex() const;
    void deletePayload(const QString &id) const;
    QString payloadFolder(const QString &id) const;
    void watchNetwork();

    QCoro::Task<> upload(QUrl endpoint, OutboxItem item);
    void finish(const QString &id, const ReportUploader::Outcome &outcome);
    void scheduleTimer();

    QList<OutboxItem> items_; // newest first
    QString directory_;
    JsonStoreFile index_;
    bool pumping_ = false;
    ClockTimer *timer_;
    ClockTimer *poll_ = nullptr; // only where the system tells nothing of the network
    std::optional<qint64> lastNetworkPumpMs_;
    EndpointSource endpoint_;
    std::function<double()> jitter_;
};
