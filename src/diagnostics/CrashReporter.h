#pragma once

#include "core/HandOver.h"
#include "diagnostics/CrashMetrics.h"
#include "diagnostics/CrashRecord.h"
#include "diagnostics/CrashReportingMode.h"
#include "diagnostics/Redactor.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ClockTimer;
class CrashCapture;
class CrashStore;
class ErrorReporter;
class HangWatchdog;

// The conductor of crash reporting. Every source hands its records to add(); the store keeps
// them, and by the mode they wait for the operator's answer (ask), are sent (always) or are
// declined at once (never). Nothing leaves before the redaction secrets are attached, and the
// send that attaching them sets off waits until 45 s after start. The error ledger's
// unexpected errors go out as error reports 600 s after the first, in mode always only.
// Main thread only.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    using SecretsSource = std::function<Redactor::Secrets()>;

    // Without a capture the reporter has no in-process sources (tests feed add() themselves).
    CrashReporter(ErrorReporter &ledger, CrashStore &store, CrashCapture *capture = nullptr,
                  QObject *parent = nullptr);
    ~CrashReporter() override;

    // Made on first use over the application's ledger, store and store folder; never destroyed.
    static CrashReporter &shared();

    // Installs the hooks, recovers the previous run, starts the hang watchdog, the folder scan,
    // the heartbeat and the metrics, hooks the ledger, and applies the mode. Takes effect once.
    void start();
    // Where the device names and addresses to hide come from; allows sending.
    void attachSecrets(SecretsSource secrets);
    // The secrets a send would redact with now (general rules only until attached).
    Redactor::Secrets secrets() const { return secrets_(); }

    void add(const CrashRecord &record);
    // Sends every pending record once (owed until the secrets are attached).
    void sendPending();
    // Sends only these of the pending records: the ones the operator reviewed. Records that
    // arrived after the review stay pending.
    void sendPending(const QStringList &ids);
    void declinePending();

    CrashReportingMode mode() const { return mode_; }
    void setMode(CrashReportingMode mode);
    // The records it keeps, newest first.
    const CrashStore &store() const { return store_; }
    // In mode ask, the store's pending records; empty otherwise.
    const QList<CrashRecord> &awaitingAnswer() const { return awaitingAnswer_; }

    // The report service; the build's by default, a loopback one in tests.
    void setEndpoint(std::optional<QUrl> endpoint) { endpoint_ = std::move(endpoint); }
    bool errorFlushWaiting() const;
    bool sending() const { return sending_; }
    // Why the last send left records unsent, as the operator reads it where they asked for the
    // send; none once a send leaves nothing behind.
    const std::optional<QString> &sendFailure() const { return sendFailure_; }

Q_SIGNALS:
    void changed();
    // A flush has handed every taken row to the service (tests wait for it).
    void errorsFlushed();
    // A batch of crash reports has had every record tried once.
    void batchSent();
    // The crash-report folder scan has handed over what it found.
    void scanFinished();

private:
    void refreshAnswers();
    void sendRecords(const std::optional<QStringList> &ids);
    void scanReports();
    void observeLifecycle();
    void writeMetrics();
    QCoro::Task<> sendBatch(QList<CrashRecord> batch);
    void scheduleErrorFlush();
    QCoro::Task<> flushErrors();

    ErrorReporter &ledger_;
    CrashStore &store_;
    CrashCapture *capture_;
    QList<CrashRecord> awaitingAnswer_;
    CrashReportingMode mode_;
    bool started_ = false;
    qint64 startedAtMs_;
    QDateTime startedAt_;
    bool sending_ = false;
    SecretsSource secrets_;
    bool secretsAttached_ = false;
    bool sendWhenReady_ = false;
    // The records an owed send is for; none means every pending record.
    std::optional<QStringList> owedIDs_;
    std::optional<QUrl> endpoint_;
    std::optional<QString> sendFailure_;
    ClockTimer *errorFlush_;
    ClockTimer *delayedSend_;
    ClockTimer *heartbeat_;
    ClockTimer *metrics_;
    // Where the period of the next metrics summary begins.
    CrashMetrics::Reading metricsFrom_;
    HangWatchdog *watchdog_ = nullptr;
    // That the ledger recorded an unexpected error, on any thread, since the last flush was asked.
    HandOver<bool> unexpected_;
};
