#include "diagnostics/CrashReporter.h"

#include "core/AppLog.h"
#include "core/BackgroundWork.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ErrorReporter.h"
#include "core/StoreLocation.h"
#include "diagnostics/CrashCapture.h"
#include "diagnostics/CrashFolderScan.h"
#include "diagnostics/CrashMetrics.h"
#include "diagnostics/CrashStore.h"
#include "diagnostics/ErrorReportDocument.h"
#include "diagnostics/HangWatchdog.h"
#include "diagnostics/QuitSignals.h"
#include "reports/DiagnosticsIdentity.h"
#include "reports/ReportUploader.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
// A burst of errors is gathered into one count per kind before anything is sent.
constexpr qint64 errorFlushDelayMs = 600'000;
// The secrets are known once the window is up; the first automatic send waits this long after start.
constexpr qint64 firstSendAfterMs = 45'000;
constexpr qint64 heartbeatMs = 300'000;
constexpr qint64 metricsEveryMs = 86'400'000;

QString retryLine(const ReportUploader::Retry &retry)
{
    QString line = QStringLiteral("crash report not sent (") + retry.reason +
        QStringLiteral("); will try again at the next launch");
    if (retry.after && std::isfinite(*retry.after) && std::abs(*retry.after) < 9.2e18)
        line += QStringLiteral(" or in ") + QString::number(qint64(*retry.after)) + QStringLiteral(" s");
    return line;
}

QString failureSentence(qsizetype unsent, const ReportUploader::Retry &retry)
{
    const QString what = unsent == 1 ? QStringLiteral("The crash report was not sent")
                                     : QStringLiteral("%1 crash reports were not sent").arg(unsent);
    const QString kept = unsent == 1 ? QStringLiteral("It is") : QStringLiteral("They are");
    return what + QStringLiteral(": ") + retry.reason + QStringLiteral(". ") + kept +
        QStringLiteral(" kept here and tried again at the next launch.");
}

} // namespace

CrashReporter::CrashReporter(ErrorReporter &ledger, CrashStore &store, CrashCapture *capture, QObject *parent)
    : QObject(parent)
    , ledger_(ledger)
    , store_(store)
    , capture_(capture)
    , mode_(CrashReportingModes::current())
    , startedAtMs_(Clock::monotonicMs())
    , startedAt_(Clock::now())
    , secrets_([] { return Redactor::Secrets{}; })
    , endpoint_(ReportUploader::production())
    , errorFlush_(new ClockTimer(errorFlushDelayMs, ClockTimer::Kind::singleShot, this))
    , delayedSend_(new ClockTimer(0, ClockTimer::Kind::singleShot, this))
    , heartbeat_(new ClockTimer(heartbeatMs, ClockTimer::Kind::repeating, this))
    , metrics_(new ClockTimer(metricsEveryMs, ClockTimer::Kind::repeating, this))
    , unexpected_(this, [this](bool) { scheduleErrorFlush(); })
{
    connect(errorFlush_, &ClockTimer::timeout, this, [this] { flushErrors(); });
    connect(delayedSend_, &ClockTimer::timeout, this,
            [this] { sendRecords(std::exchange(owedIDs_, std::nullopt)); });
    connect(heartbeat_, &ClockTimer::timeout, this, [this] {
        if (!capture_)
            return;
        capture_->markSession(false);
        // Plugins load as they are first needed; a crash in one should still name it.
        capture_->installHooks();
    });
    connect(metrics_, &ClockTimer::timeout, this, &CrashReporter::writeMetrics);
}

CrashReporter::~CrashReporter()
{
    if (started_)
        ledger_.setOnUnexpected({});
}

CrashReporter &CrashReporter::shared()
{
    static CrashReporter *const reporter = new CrashReporter(ErrorReporter::shared(), CrashStore::shared(),
                                                             new CrashCapture(StoreLocation::directory()));
    return *reporter;
}

void CrashReporter::start()
{
    if (started_)
        return;
    started_ = true;
    startedAtMs_ = Clock::monotonicMs();
    startedAt_ = Clock::now();
    // The first period runs from launch, when the process had spent no CPU time.
    metricsFrom_ = CrashMetrics::Reading{startedAt_, std::nullopt, 0.0};
    if (capture_) {
        capture_->installHooks();
        capture_->recoverPreviousSession([this](const CrashRecord &record) { add(record); },
                                         [this] { return store_.all(); });
        watchdog_ = new HangWatchdog(this);
        connect(watchdog_, &HangWatchdog::hang, this, &CrashReporter::add);
        watchdog_->start();
        scanReports();
        observeLifecycle();
    }
    // The ledger calls this on whichever thread recorded the error; the flush is the main thread's,
    // and one waiting flush takes every error recorded before it ran.
    ledger_.setOnUnexpected([post = unexpected_.poster()] { post(true); });
    if (ledger_.pendingCount() > 0)
        scheduleErrorFlush();
    refreshAnswers();
    if (mode_ == CrashReportingMode::always)
        sendPending();
}

void CrashReporter::scanReports()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    runThenApply(
        BackgroundWork::pool(), this,
        [program] { return CrashFolderScan::scan(std::nullopt, std::nullopt, program); },
        [this](const QList<CrashRecord> &records) {
            for (const CrashRecord &record : records)
                add(record);
            Q_EMIT scanFinished();
        });
}

void CrashReporter::observeLifecycle()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            capture_->markSession(true);
            // Tearing the windows down is no hang to report.
            delete watchdog_;
            watchdog_ = nullptr;
        });
        // An application object that goes without quitting (a program that never ran its loop)
        // takes the watchdog's thread with it: no thread of this reporter runs while the process
        // ends.
        connect(app, &QObject::destroyed, this, [this] {
            delete watchdog_;
            watchdog_ = nullptr;
        });
    }
    QuitSignals::install();
    heartbeat_->start();
    writeMetrics();
    metrics_->start();
}

void CrashReporter::writeMetrics()
{
    const CrashMetrics::Reading now = CrashMetrics::read(Clock::now());
    store_.setLatestMetrics(CrashMetrics::summary(CrashMetrics::between(metricsFrom_, now), store_.all()));
    metricsFrom_ = now;
}

void CrashReporter::attachSecrets(SecretsSource secrets)
{
    secrets_ = std::move(secrets);
    secretsAttached_ = true;
    Q_EMIT changed();
    if (!started_)
        return;
    if (sendWhenReady_ || mode_ == CrashReportingMode::always) {
        if (mode_ == CrashReportingMode::always)
            owedIDs_.reset();
        sendWhenReady_ = false;
        delayedSend_->start(std::max<qint64>(0, firstSendAfterMs - (Clock::monotonicMs() - startedAtMs_)));
    }
}

void CrashReporter::add(const CrashRecord &record)
{
    if (!store_.add(record)) {
        refreshAnswers();
        return;
    }
    AppLog::error(LogSubsystem::crash,
                  QStringLiteral("crash recorded: ") + crashKindNames.rawValue(record.kind) +
                      QStringLiteral(" from ") + crashSourceNames.rawValue(record.source) +
                      QStringLiteral(", ") + record.appVersion);
    if (mode_ == CrashReportingMode::never)
        store_.mark(record.id, CrashRecord::State::declined);
    refreshAnswers();
    if (mode_ == CrashReportingMode::always)
        sendPending();
}

void CrashReporter::sendPending()
{
    sendRecords(std::nullopt);
}

void CrashReporter::sendPending(const QStringList &ids)
{
    sendRecords(ids);
}

void CrashReporter::sendRecords(const std::optional<QStringList> &ids)
{
    if (!secretsAttached_) {
        // An owed send for every record stays one for every record.
        const bool owedForAll = sendWhenReady_ && !owedIDs_;
        owedIDs_ = owedForAll || !ids ? std::nullopt : std::optional(owedIDs_.value_or(QStringList()) + *ids);
        sendWhenReady_ = true;
        return;
    }
    if (sending_)
        return;
    QList<CrashRecord> batch = store_.pending();
    if (ids)
        batch.removeIf([&ids](const CrashRecord &record) { return !ids->contains(record.id); });
    if (batch.isEmpty()) {
        refreshAnswers();
        return;
    }
    sending_ = true;
    sendBatch(std::move(batch));
}

QCoro::Task<> CrashReporter::sendBatch(QList<CrashRecord> batch)
{
    const auto redactor = std::make_shared<const Redactor>(secrets_());
    const QString installID = DiagnosticsIdentity::installID();
    const std::optional<QUrl> endpoint = endpoint_;
    QPointer<CrashReporter> self(this);
    // Redacting every record's log lines is work for a worker, not for the window's thread.
    // Named, not a temporary of the awaited call: this compiler may release those twice.
    QFuture<QList<QByteArray>> built =
        QtConcurrent::run(&BackgroundWork::pool(), [batch, redactor, installID] {
            QList<QByteArray> documents;
            for (const CrashRecord &record : batch)
                documents.append(
                    QJsonDocument(record.payload(*redactor, installID)).toJson(QJsonDocument::Compact));
            return documents;
        });
    const QList<QByteArray> documents = co_await built;
    if (!self)
        co_return;
    qsizetype unsent = 0;
    std::optional<ReportUploader::Retry> lastRetry;
    for (qsizetype i = 0; i < batch.size(); ++i) {
        const CrashRecord &record = batch.at(i);
        const QByteArray &document = documents.at(i);
        if (document.isEmpty())
            continue;
        const ReportUploader::Outcome outcome = co_await ReportUploader::sendCrash(document, endpoint);
        if (!self)
            co_return;
        if (const auto *accepted = std::get_if<ReportUploader::Accepted>(&outcome)) {
            store_.mark(record.id, CrashRecord::State::sent, accepted->id);
            AppLog::info(LogSubsystem::crash, QStringLiteral("crash report sent as ") + accepted->id);
        } else if (const auto *rejected = std::get_if<ReportUploader::Rejected>(&outcome)) {
            store_.mark(record.id, CrashRecord::State::declined);
            AppLog::warning(LogSubsystem::crash, QStringLiteral("crash report refused: ") + rejected->code);
        } else {
            lastRetry = std::get<ReportUploader::Retry>(outcome);
            ++unsent;
            AppLog::info(LogSubsystem::crash, retryLine(*lastRetry));
        }
    }
    sending_ = false;
    const std::optional<QString> failure =
        lastRetry ? std::optional(failureSentence(unsent, *lastRetry)) : std::nullopt;
    if (failure != sendFailure_) {
        sendFailure_ = failure;
        Q_EMIT changed();
    }
    refreshAnswers();
    Q_EMIT batchSent();
}

void CrashReporter::declinePending()
{
    for (const CrashRecord &record : store_.pending())
        store_.mark(record.id, CrashRecord::State::declined);
    refreshAnswers();
}

void CrashReporter::setMode(CrashReportingMode mode)
{
    const bool same = mode == mode_;
    mode_ = mode;
    CrashReportingModes::setCurrent(mode);
    if (mode == CrashReportingMode::always)
        sendPending();
    refreshAnswers();
    if (!same)
        Q_EMIT changed();
}

void CrashReporter::refreshAnswers()
{
    QList<CrashRecord> answers = mode_ == CrashReportingMode::ask ? store_.pending() : QList<CrashRecord>();
    if (answers == awaitingAnswer_)
        return;
    awaitingAnswer_ = std::move(answers);
    Q_EMIT changed();
}

bool CrashReporter::errorFlushWaiting() const
{
    return errorFlush_->isActive();
}

void CrashReporter::scheduleErrorFlush()
{
    if (mode_ != CrashReportingMode::always) {
        // The operator is never asked about errors: outside mode always they are dropped.
        ledger_.takePending();
        return;
    }
    if (!errorFlush_->isActive())
        errorFlush_->start();
}

QCoro::Task<> CrashReporter::flushErrors()
{
    if (!secretsAttached_)
        co_return;
    const QList<ErrorReporter::PendingEntry> taken = ledger_.takePending();
    if (taken.isEmpty() || mode_ != CrashReportingMode::always)
        co_return;
    const Redactor redactor(secrets_());
    const QString installID = DiagnosticsIdentity::installID();
    const std::optional<QUrl> endpoint = endpoint_;
    QList<ErrorReporter::PendingEntry> restore;
    QPointer<CrashReporter> self(this);
    for (const ErrorReporter::PendingEntry &entry : taken) {
        const QByteArray document = ErrorReportDocument::build(entry, redactor, installID);
        if (document.isEmpty())
            continue;
        const ReportUploader::Outcome outcome = co_await ReportUploader::sendCrash(document, endpoint);
        if (std::holds_alternative<ReportUploader::Retry>(outcome))
            restore.append(entry);
    }
    if (!self)
        co_return;
    if (!restore.isEmpty())
        ledger_.restorePending(restore);
    Q_EMIT errorsFlushed();
}

#include "moc_CrashReporter.cpp"
