#include "diagnostics/CrashCapture.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/StoreLocation.h"
#include "diagnostics/CrashExceptionHook.h"
#include "diagnostics/CrashFiles.h"
#include "diagnostics/CrashFolderScan.h"
#include "diagnostics/CrashParsers.h"
#include "diagnostics/CrashSignalHook.h"
#include "diagnostics/SessionMarker.h"
#include "reports/AppIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

const QString abnormalExitReason = QStringLiteral(
    "The app ended without quitting: a crash the system did not report, a force quit, a kill or a loss of "
    "power. The time is when it was last known to be running.");

QList<LogEntry> breadcrumbsBefore(const QDateTime &lastAlive)
{
    const QList<LogEntry> recent = AppLog::shared().recent(lastAlive.addSecs(-600), LogLevel::debug, 2000);
    const QDateTime until = lastAlive.addSecs(60);
    QList<LogEntry> kept;
    for (const LogEntry &entry : recent) {
        if (entry.at <= until)
            kept.append(entry);
    }
    return kept.mid(std::max<qsizetype>(0, kept.size() - 40));
}

CrashRecord abnormalExit(const SessionMarker &previous)
{
    CrashRecord record;
    record.source = CrashRecord::Source::session;
    record.kind = CrashRecord::Kind::abnormalExit;
    record.occurredAt = previous.lastAlive;
    record.appVersion = previous.version;
    record.build = previous.build;
    record.osVersion = AppIdentity::osVersion();
    record.reason = abnormalExitReason;
    record.breadcrumbs = breadcrumbsBefore(previous.lastAlive);
    record.incidentKey = QStringLiteral("session:") + Json::dateText(previous.startedAt);
    return record;
}

} // namespace

CrashCapture::CrashCapture(QString folder)
    : folder_(std::move(folder))
{ }

CrashCapture::~CrashCapture() = default;

QString CrashCapture::sessionFile() const
{
    return folder_ + QStringLiteral("/session.json");
}

QString CrashCapture::pendingExceptionFile() const
{
    return folder_ + QStringLiteral("/pending-exception.json");
}

QString CrashCapture::pendingSignalFile() const
{
    return folder_ + QStringLiteral("/pending-signal");
}

QString CrashCapture::reportsFolder() const
{
    return folder_ + QStringLiteral("/Crash Reports");
}

void CrashCapture::installHooks()
{
    StoreLocation::ensureFolder(folder_);
    CrashExceptionHook::install(pendingExceptionFile());
    CrashSignalHook::install(pendingSignalFile());
}

void CrashCapture::removeEmptySettingsLock()
{
    // A crash between the settings' lock file being made and its owner being written into it
    // leaves it empty, and an empty lock is not known stale until it is 30 s old: every settings
    // write of the next launch, its first on the main thread, waited that out. Only this copy runs
    // once it holds the instance lock, and it has written no setting yet.
    const QFileInfo lock(Preferences::settings()->fileName() + QStringLiteral(".lock"));
    if (lock.exists() && lock.size() == 0)
        QFile::remove(lock.filePath());
}

bool CrashCapture::recoverPreviousSession(const std::function<void(const CrashRecord &)> &add,
                                          const std::function<QList<CrashRecord>()> &stored)
{
    StoreLocation::ensureFolder(folder_);
    if (!instanceLock_) {
        auto lock = std::make_unique<QLockFile>(folder_ + QStringLiteral("/instance.lock"));
        lock->setStaleLockTime(0);
        // Another copy's files are its own business: it is still running.
        if (!lock->tryLock(0))
            return false;
        QFile::setPermissions(folder_ + QStringLiteral("/instance.lock"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        instanceLock_ = std::move(lock);
        removeEmptySettingsLock();
    }
    const std::optional<SessionMarker> previous = SessionMarker::read(sessionFile());
    const QDateTime now = Clock::now();
    SessionMarker{now, now, AppIdentity::version(), AppIdentity::build(), true, false}.write(sessionFile());

    if (const auto exception = CrashExceptionHook::collectPending(pendingExceptionFile()))
        add(*exception);
    if (const auto report = CrashSignalHook::collectPending(pendingSignalFile(), reportsFolder(),
                                                            CrashFolderScan::bundleID())) {
        // The folder scan finds the same file again; its incident key makes that a duplicate.
        const auto bytes = CrashFiles::read(*report);
        if (const auto record =
                bytes ? CrashParsers::parseIPS(*bytes, CrashFolderScan::bundleID()) : std::nullopt)
            add(*record);
    }
    if (!previous || previous->clean || !previous->foreground)
        return true;
    const QList<CrashRecord> records = stored();
    const bool explained = std::ranges::any_of(records, [&previous](const CrashRecord &r) {
        const qint64 delta = previous->lastAlive.msecsTo(r.occurredAt);
        return r.source != CrashRecord::Source::session && delta > -60'000 && delta < 600'000;
    });
    if (!explained)
        add(abnormalExit(*previous));
    return true;
}

void CrashCapture::markSession(bool clean) const
{
    // The marker belongs to the copy that holds the instance lock.
    if (!instanceLock_)
        return;
    SessionMarker::touch(sessionFile(), clean);
}
