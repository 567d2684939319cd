#pragma once

#include "diagnostics/CrashReportingMode.h"
#include "diagnostics/Redactor.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ClockTimer;
class ErrorReporter;

// The conductor of crash reporting. This build sends the error ledger's unexpected errors as
// error reports: 600 s after the first one, every pending row goes out once, in mode always
// only; in the other modes the rows are dropped unseen. Nothing leaves before the redaction
// secrets are attached. Main thread only.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    using SecretsSource = std::function<Redactor::Secrets()>;

    explicit CrashReporter(ErrorReporter &ledger, QObject *parent = nullptr);
    ~CrashReporter() override;

    // Made on first use over the application's ledger; never destroyed.
    static CrashReporter &shared();

    // Hooks the ledger; takes effect once.
    void start();
    // Where the device names and addresses to hide come from; allows sending.
    void attachSecrets(SecretsSource secrets);

    CrashReportingMode mode() const { return mode_; }
    void setMode(CrashReportingMode mode);

    // The report service; the build's by default, a loopback one in tests.
    void setEndpoint(std::optional<QUrl> endpoint) { endpoint_ = std::move(endpoint); }
    bool errorFlushWaiting() const;

Q_SIGNALS:
    void changed();
    // A flush has handed every taken row to the service (tests wait for it).
    void errorsFlushed();

private:
    void scheduleErrorFlush();
    QCoro::Task<> flushErrors();

    ErrorReporter &ledger_;
    CrashReportingMode mode_;
    bool started_ = false;
    SecretsSource secrets_;
    bool secretsAttached_ = false;
    std::optional<QUrl> endpoint_;
    ClockTimer *errorFlush_;
};
