#include "diagnostics/CrashReporter.h"

#include "core/ClockTimer.h"
#include "core/ErrorReporter.h"
#include "diagnostics/ErrorReportDocument.h"
#include "reports/DiagnosticsIdentity.h"
#include "reports/ReportUploader.h"

#include <QPointer>

namespace {
// A burst of errors is gathered into one count per kind before anything is sent.
constexpr qint64 errorFlushDelayMs = 600'000;
} // namespace

CrashReporter::CrashReporter(ErrorReporter &ledger, QObject *parent)
    : QObject(parent)
    , ledger_(ledger)
    , mode_(CrashReportingModes::current())
    , secrets_([] { return Redactor::Secrets{}; })
    , endpoint_(ReportUploader::production())
    , errorFlush_(new ClockTimer(errorFlushDelayMs, ClockTimer::Kind::singleShot, this))
{
    connect(errorFlush_, &ClockTimer::timeout, this, [this] { flushErrors(); });
}

CrashReporter::~CrashReporter()
{
    if (started_)
        ledger_.setOnUnexpected({});
}

CrashReporter &CrashReporter::shared()
{
    static CrashReporter *const reporter = new CrashReporter(ErrorReporter::shared());
    return *reporter;
}

void CrashReporter::start()
{
    if (started_)
        return;
    started_ = true;
    // The ledger calls this on whichever thread recorded the error; the flush is the main thread's.
    QPointer<CrashReporter> self(this);
    ledger_.setOnUnexpected([self] {
        QMetaObject::invokeMethod(
            self.get(),
            [self] {
                if (self)
                    self->scheduleErrorFlush();
            },
            Qt::QueuedConnection);
    });
    if (ledger_.pendingCount() > 0)
        scheduleErrorFlush();
}

void CrashReporter::attachSecrets(SecretsSource secrets)
{
    secrets_ = std::move(secrets);
    secretsAttached_ = true;
    Q_EMIT changed();
}

void CrashReporter::setMode(CrashReportingMode mode)
{
    CrashReportingModes::setCurrent(mode);
    if (mode == mode_)
        return;
    mode_ = mode;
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
