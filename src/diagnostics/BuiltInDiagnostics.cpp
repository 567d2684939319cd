#include "diagnostics/BuiltInDiagnostics.h"

#include "ShellConfig.h"
#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/Preferences.h"
#include "diagnostics/CrashReportingMode.h"
#include "diagnostics/CrashStore.h"
#include "diagnostics/ProcessStats.h"
#include "diagnostics/Redactor.h"
#include "reports/Analytics.h"
#include "reports/AppIdentity.h"
#include "routelog/ActivityLog.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLocale>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace {

using Item = DiagnosticSection::Item;
using Entry = DiagnosticSection::Entry;

std::atomic<qint64> startedMs{0};

DiagnosticSection itemSection(const QString &id, const QString &title, const QString &purpose,
                              QList<Item> items)
{
    return {id, title, purpose, std::move(items), std::nullopt, std::nullopt};
}

const Redactor &redactorOf(const DiagnosticsRequest &request)
{
    static const Redactor none;
    return request.redactor ? *request.redactor : none;
}

// power-profiles-daemon's saver profile is the nearest Linux has to a low-power mode.
QString lowPowerMode()
{
    QDBusInterface profiles(QStringLiteral("net.hadess.PowerProfiles"),
                            QStringLiteral("/net/hadess/PowerProfiles"),
                            QStringLiteral("net.hadess.PowerProfiles"), QDBusConnection::systemBus());
    profiles.setTimeout(500);
    const QVariant active = profiles.isValid() ? profiles.property("ActiveProfile") : QVariant();
    return active.toString() == u"power-saver" ? QStringLiteral("on") : QStringLiteral("off");
}

qint64 secondsOpen()
{
    return std::max<qint64>(0, BuiltInDiagnostics::started().secsTo(Clock::now()));
}

QString channel()
{
    return QString::fromUtf8(ShellConfig::channel) == u"release" ? QStringLiteral("release")
                                                                 : QStringLiteral("other");
}

std::optional<DiagnosticSection> contextSection(const DiagnosticsRequest &request)
{
    const ReportContext &c = request.context;
    if (!c.isError() && c.source == ReportSource::menu)
        return std::nullopt;
    QList<Item> items{{QStringLiteral("Started from"), reportSourceNames.rawValue(c.source)}};
    const std::pair<const char *, const QString *> texts[] = {
        {"Error category", &c.errorCategory},
        {"Error code", &c.errorCode},
        {"Operation", &c.operation},
        {"Correlation id", &c.correlationID},
    };
    for (const auto &[key, value] : texts) {
        if (!value->isEmpty())
            items.append({QString::fromLatin1(key), *value});
    }
    if (c.occurredAt)
        items.append({QStringLiteral("When"), Json::dateText(*c.occurredAt)});
    if (!c.deviceKind.isEmpty())
        items.append({QStringLiteral("Kind of device"), c.deviceKind});
    if (!c.message.isEmpty())
        items.append({QStringLiteral("Message shown"), redactorOf(request).redact(c.message)});
    return itemSection(QStringLiteral("context"), QStringLiteral("What this report is about"),
                       QStringLiteral("The error the report was started from."), items);
}

std::optional<DiagnosticSection> appSection(const DiagnosticsRequest &request)
{
    using namespace BuiltInDiagnostics;
    QList<Item> items{
        {QStringLiteral("App"),
         QStringLiteral("Vantrel ") + AppIdentity::version() + QStringLiteral(" (") + AppIdentity::build() +
             u')'},
        {QStringLiteral("Channel"), channel()},
        {QStringLiteral("System"), QStringLiteral("Linux ") + AppIdentity::osVersion()},
        {QStringLiteral("Model"), AppIdentity::model()},
        {QStringLiteral("Architecture"), AppIdentity::architecture()},
        {QStringLiteral("Processors"),
         QString::number(::sysconf(_SC_NPROCESSORS_ONLN)) + QStringLiteral(" active of ") +
             QString::number(::sysconf(_SC_NPROCESSORS_CONF))},
    };
    if (const auto memory = ProcessStats::physicalMemory())
        items.append({QStringLiteral("Memory"), memorySize(*memory)});
    if (const auto available = ProcessStats::availableMemory())
        items.append({QStringLiteral("Memory available"), memorySize(*available)});
    if (const auto resident = ProcessStats::residentMemory())
        items.append({QStringLiteral("App memory in use"), memorySize(*resident)});
    const QVariant installID = Preferences::settings()->value(QStringLiteral("diagnosticsInstallID"));
    items += QList<Item>{
        {QStringLiteral("App open for"), openFor(secondsOpen())},
        {QStringLiteral("Thermal state"), QStringLiteral("unknown")},
        {QStringLiteral("Low Power Mode"), lowPowerMode()},
        {QStringLiteral("Language and region"), QLocale().name()},
        {QStringLiteral("Time zone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())},
        {QStringLiteral("Report id"), request.reportID},
        {QStringLiteral("Diagnostics id"),
         installID.toString().isEmpty() ? QStringLiteral("a new random id, made if this report is sent")
                                        : installID.toString()},
        {QStringLiteral("Collected"), Json::dateText(Clock::now())},
    };
    return itemSection(
        QStringLiteral("app"), QStringLiteral("App and system"),
        QStringLiteral("Version, system, hardware model, memory. Identifies the kind of machine, not you."),
        items);
}

std::optional<DiagnosticSection> settingsSection(const DiagnosticsRequest &)
{
    const QString crashes = BuiltInDiagnostics::crashModeText();
    bool statistics = false;
    BuiltInDiagnostics::runOnMainThread([&statistics] { statistics = Analytics::shared().enabled(); });
    return itemSection(
        QStringLiteral("settings"), QStringLiteral("Settings that matter here"),
        QStringLiteral("Whether usage statistics and crash reports are on."),
        {{QStringLiteral("Usage statistics"), statistics ? QStringLiteral("on") : QStringLiteral("off")},
         {QStringLiteral("Crash reports"), crashes}});
}

std::optional<DiagnosticSection> errorsSection(const DiagnosticsRequest &request)
{
    QList<ErrorReporter::LedgerRow> rows = ErrorReporter::shared().recent(30);
    if (rows.isEmpty())
        return std::nullopt;
    std::ranges::stable_sort(rows, {}, &ErrorReporter::LedgerRow::last);
    QList<Entry> entries;
    for (const ErrorReporter::LedgerRow &row : std::as_const(rows)) {
        const bool unexpected = row.expectation == ReportableError::Expectation::unexpected;
        entries.append(
            {row.last, unexpected ? QStringLiteral("error") : QStringLiteral("warning"), row.category,
             row.code + QStringLiteral(" during ") + row.operation + QStringLiteral(", ") +
                 QString::number(row.count) + QStringLiteral("\u00D7 since ") + Json::dateText(row.first) +
                 QStringLiteral(": ") + redactorOf(request).redact(row.lastMessage),
             row.lastCorrelation});
    }
    return DiagnosticSection{QStringLiteral("errors"),
                             QStringLiteral("Recent errors"),
                             QStringLiteral("Errors the app noticed, grouped, with how often each happened."),
                             std::nullopt,
                             entries,
                             std::nullopt};
}

std::optional<DiagnosticSection> activitySection(const DiagnosticsRequest &request)
{
    const QList<ActivityLogEntry> failures = ActivityLog::shared().entries(true).mid(0, 40);
    if (failures.isEmpty())
        return std::nullopt;
    const Redactor &redactor = redactorOf(request);
    QList<Entry> entries;
    for (auto it = failures.crbegin(); it != failures.crend(); ++it) {
        QString reason = it->reason;
        // The redactor cannot know every clip or folder name; the entry itself names its subject.
        if (it->subject.size() > 1)
            reason.replace(it->subject, QStringLiteral("[clip]"));
        QString message = ActivityLogEntry::rawValue(it->kind);
        if (it->phase)
            message += QStringLiteral(" [") + ActivityLogEntry::rawValue(*it->phase) + u']';
        message += u' ' + redactor.redact(it->device) + QStringLiteral(": ") + redactor.redact(reason);
        entries.append({it->at, QStringLiteral("error"), QStringLiteral("activity"), message,
                        QStringLiteral("a-") + it->id.toString(QUuid::WithoutBraces).left(8).toLower()});
    }
    return DiagnosticSection{
        QStringLiteral("activity"),
        QStringLiteral("Activity Log failures"),
        QStringLiteral("The last transfer, erase and deck failures, without clip or folder names."),
        std::nullopt,
        entries,
        std::nullopt};
}

std::optional<DiagnosticSection> logSection(const DiagnosticsRequest &request)
{
    const LogLevel minimum = request.kind == ReportKind::performance ? LogLevel::debug : LogLevel::info;
    const QList<LogEntry> lines = AppLog::shared().recent(Clock::now().addSecs(-86'400), minimum, 400);
    DiagnosticSection section{
        QStringLiteral("log"), QStringLiteral("Recent log"), QString(), std::nullopt, std::nullopt,
        std::nullopt};
    if (lines.isEmpty()) {
        section.purpose = QStringLiteral("What the app did in the last day.");
        section.note = QStringLiteral("Nothing was logged in the last day.");
        return section;
    }
    section.purpose =
        QStringLiteral("What the app did in the last day: connections, failures, the steps before them.");
    QList<Entry> entries;
    entries.reserve(lines.size());
    for (const LogEntry &line : lines)
        entries.append({line.at, rawValue(line.level), rawValue(line.subsystem),
                        redactorOf(request).redact(line.message), line.correlationID});
    section.entries = entries;
    return section;
}

std::optional<DiagnosticSection> performanceSection(const DiagnosticsRequest &request)
{
    if (request.kind != ReportKind::bug && request.kind != ReportKind::performance)
        return std::nullopt;
    QList<double> samples;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        BuiltInDiagnostics::runOnMainThread([] {});
        samples.append(double(timer.nsecsElapsed()) / 1e6);
        QThread::msleep(20);
    }
    QList<Item> items{{QStringLiteral("Main thread answers in"), BuiltInDiagnostics::answerTimes(samples)}};
    if (request.kind == ReportKind::performance) {
        if (const auto before = ProcessStats::cpuSeconds()) {
            QThread::sleep(1);
            if (const auto after = ProcessStats::cpuSeconds())
                items.append({QStringLiteral("CPU over the last second"),
                              QString::asprintf("%.0f%% of one core", (*after - *before) * 100.0)});
        }
    }
    if (const auto cpu = ProcessStats::cpuSeconds()) {
        const double open = double(std::max<qint64>(secondsOpen(), 1));
        items.append(
            {QStringLiteral("CPU since launch"),
             QString::asprintf("%.0f s (%.1f%% of one core on average)", *cpu, *cpu / open * 100.0)});
    }
    if (const auto resident = ProcessStats::residentMemory())
        items.append({QStringLiteral("App memory in use"), BuiltInDiagnostics::memorySize(*resident)});
    const auto threads = ProcessStats::threadCount();
    items.append(
        {QStringLiteral("Threads"), threads ? QString::number(*threads) : QStringLiteral("unknown")});
    // The crash store's last daily summary, in key order: what the process used over a day.
    const QMap<QString, QString> metrics = CrashStore::shared().latestMetrics();
    for (auto it = metrics.cbegin(); it != metrics.cend(); ++it)
        items.append({it.key(), it.value()});
    return itemSection(QStringLiteral("performance"), QStringLiteral("Performance now"),
                       QStringLiteral("How responsive the app is, and its CPU and memory use."), items);
}

std::optional<DiagnosticSection> crashesSection(const CrashStore &store)
{
    const QList<CrashRecord> records = store.all().mid(0, 10);
    if (records.isEmpty())
        return std::nullopt;
    QList<Item> items;
    for (const CrashRecord &record : records) {
        QString value = crashKindCaseNames.rawValue(record.kind) + QStringLiteral(" in ") +
            record.appVersion + QStringLiteral(" (") + crashSourceNames.rawValue(record.source) + u')';
        if (const QString title = record.title(); !title.isEmpty())
            value += QStringLiteral(": ") + title;
        items.append({Json::dateText(record.occurredAt), value});
    }
    return itemSection(QStringLiteral("crashes"), QStringLiteral("Crashes"),
                       QStringLiteral("Times the app quit unexpectedly recently, and where in its code."),
                       items);
}

DiagnosticsProvider provider(const char *id, const char *title, int order, double timeout,
                             std::optional<DiagnosticSection> (*collect)(const DiagnosticsRequest &))
{
    return {QString::fromLatin1(id), QString::fromLatin1(title), order, timeout, collect};
}

} // namespace

namespace BuiltInDiagnostics {

DiagnosticsProvider context()
{
    return provider("context", "What this report is about", 0, 2, contextSection);
}
DiagnosticsProvider app()
{
    return provider("app", "App and system", 1, 2, appSection);
}
DiagnosticsProvider settings()
{
    return provider("settings", "Settings that matter here", 6, 2, settingsSection);
}
DiagnosticsProvider errors()
{
    return provider("errors", "Recent errors", 7, 2, errorsSection);
}
DiagnosticsProvider activity()
{
    return provider("activity", "Activity Log failures", 8, 2, activitySection);
}
DiagnosticsProvider log()
{
    return provider("log", "Recent log", 9, 2, logSection);
}
DiagnosticsProvider crashes(const CrashStore &store)
{
    DiagnosticsProvider crashes = provider("crashes", "Crashes", 11, 2, nullptr);
    crashes.collect = [&store](const DiagnosticsRequest &) { return crashesSection(store); };
    return crashes;
}
DiagnosticsProvider performance()
{
    return provider("performance", "Performance now", 10, 3, performanceSection);
}

QList<DiagnosticsProvider> providers()
{
    return {context(),    app(), settings(), errors(), activity(), log(), crashes(CrashStore::shared()),
            performance()};
}

bool runOnMainThread(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return true;
    }
    // A blocking call could wait for ever: at quit the main thread waits for this pool's workers
    // and handles no more events. Then the work is abandoned, and never runs after the caller
    // has gone.
    struct Hop {
        QMutex mutex;
        bool abandoned = false;
        QSemaphore done;
    };
    const auto hop = std::make_shared<Hop>();
    QMetaObject::invokeMethod(
        app,
        [work, hop] {
            const QMutexLocker lock(&hop->mutex);
            if (hop->abandoned)
                return;
            work();
            hop->done.release();
        },
        Qt::QueuedConnection);
    while (!hop->done.tryAcquire(1, 50)) {
        if (QCoreApplication::instance() && !QCoreApplication::closingDown())
            continue;
        const QMutexLocker lock(&hop->mutex);
        if (hop->done.tryAcquire())
            return true;
        hop->abandoned = true;
        return false;
    }
    return true;
}

void markStarted()
{
    // Read once: a collection asks on its own threads, and the start, once taken, needs no clock.
    if (startedMs.load() != 0)
        return;
    qint64 unset = 0;
    startedMs.compare_exchange_strong(unset, Clock::now().toMSecsSinceEpoch());
}

QDateTime started()
{
    markStarted();
    return QDateTime::fromMSecsSinceEpoch(startedMs.load(), Qt::UTC);
}

QString openFor(qint64 seconds)
{
    if (seconds >= 3600) {
        const qint64 days = seconds / 86'400;
        const QString hoursMinutes = QString::number(seconds % 86'400 / 3600) + QStringLiteral("h ") +
            QString::number(seconds % 3600 / 60) + u'm';
        return days > 0 ? QString::number(days) + QStringLiteral("d ") + hoursMinutes : hoursMinutes;
    }
    if (seconds >= 60)
        return QString::number(seconds / 60) + QStringLiteral("m ") + QString::number(seconds % 60) + u's';
    return QString::number(seconds) + u's';
}

QString memorySize(quint64 bytes)
{
    return QLocale::c().formattedDataSize(qint64(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

QString crashModeText()
{
    return CrashReportingModes::title(CrashReportingModes::current());
}

QString answerTimes(QList<double> samplesMs)
{
    if (samplesMs.isEmpty())
        return QString();
    std::ranges::sort(samplesMs);
    return QString::asprintf("%.1f ms typical, %.1f ms worst of %lld", samplesMs[samplesMs.size() / 2],
                             samplesMs.last(), qlonglong(samplesMs.size()));
}

} // namespace BuiltInDiagnostics
