#include "routelog/ActivityLog.h"

#include "core/ViewReads.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/ProcessEnd.h"
#include "core/StoreLocation.h"
#include "core/TextRules.h"
#include "routelog/ActivityLogBeacon.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>

#include <cstdlib>

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QByteArray encodedLine(const ActivityLogEntry &entry)
{
    return QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n';
}

// The file holds hosts and clip names: it is made owner-only in an owner-only folder.
void writeWhole(const QString &file, const QByteArray &bytes)
{
    StoreLocation::ensureFolder(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.setPermissions(ownerOnly);
    out.write(bytes);
    out.commit();
}

// The newest stretch of the file, at most `limit` bytes, starting at a whole line; whether it
// was cut.
std::pair<QByteArray, bool> readTail(const QString &file, qint64 limit)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {{}, false};
    const qint64 size = in.size();
    if (size <= limit)
        return {in.read(limit), false};
    in.seek(size - limit);
    const QByteArray tail = in.read(limit);
    const qsizetype newline = tail.indexOf('\n');
    return {newline < 0 ? QByteArray() : tail.mid(newline + 1), true};
}

QString withoutSubject(const QString &reason, const QString &subject)
{
    if (subject.size() <= 1)
        return reason;
    return QString(reason).replace(subject, QStringLiteral("[clip]"));
}
} // namespace

ActivityLog::ActivityLog(QString file, bool announces)
    : file_(std::move(file))
    , announces_(announces)
{
    // Entries come from any thread, an engine's most often: the views learn of them on theirs, one
    // bump of the beacon for all the entries made before it ran.
    if (announces_) {
        ActivityLogBeacon *beacon = &ActivityLogBeacon::shared();
        changes_ = std::make_unique<HandOver<bool>>(
            beacon, [beacon](bool) { beacon->setGeneration(beacon->generation() + 1); });
    }
    disk_.setMaxThreadCount(1);
    entries_ = load(file_);
    for (const ActivityLogEntry &entry : entries_)
        failureCount_ += ActivityLogEntry::isFailure(entry.kind) ? 1 : 0;
}

ActivityLog::~ActivityLog()
{
    disk_.waitForDone();
}

ActivityLog &ActivityLog::shared()
{
    // Never destroyed: any thread may still note while the process is ending. Its file work, and
    // the thread it runs on, end when the application object goes and, without one, at exit, so
    // that no thread of it runs on while the process ends.
    static ActivityLog *const log = [] {
        auto *made = new ActivityLog(StoreLocation::file(QStringLiteral("activity.jsonl")), true);
        qAddPostRoutine([] { shared().waitForDiskIdle(); });
        std::atexit([] { shared().waitForDiskIdle(); });
        ProcessEnd::keep([] { shared().waitForDiskIdle(); });
        return made;
    }();
    return *log;
}

void ActivityLog::note(ActivityLogEntry::Kind kind, const QString &device, const QString &host,
                       const QString &subject, std::optional<ActivityLogEntry::Phase> phase,
                       const QString &reason, const QString &detail)
{
    // The subject (a clip or a folder) and the reason may carry a device's own words: the journal
    // keeps them as the operator reads them, a name and a sentence.
    const ActivityLogEntry entry{QUuid::createUuid(),
                                 Clock::now(),
                                 kind,
                                 device,
                                 host,
                                 cutDeviceText(subject, deviceTextLimit),
                                 phase,
                                 cutDeviceText(reason),
                                 detail};
    writeToAppLog(entry);
    {
        const std::lock_guard guard(lock_);
        entries_.push_back(entry);
        failureCount_ += ActivityLogEntry::isFailure(kind) ? 1 : 0;
        disk_.start([file = file_, entry] { append(file, entry); });
        while (qsizetype(entries_.size()) > maxEntries) {
            failureCount_ -= ActivityLogEntry::isFailure(entries_.front().kind) ? 1 : 0;
            entries_.pop_front();
        }
    }
    announce();
}

QList<ActivityLogEntry> ActivityLog::entries(bool failuresOnly) const
{
    ViewReads::note(ViewRead::Fact::activity);
    const std::lock_guard guard(lock_);
    QList<ActivityLogEntry> out;
    for (auto it = entries_.crbegin(); it != entries_.crend(); ++it) {
        if (!failuresOnly || ActivityLogEntry::isFailure(it->kind))
            out.append(*it);
    }
    return out;
}

QString ActivityLog::text(bool failuresOnly) const
{
    const QList<ActivityLogEntry> list = entries(failuresOnly);
    if (list.isEmpty())
        return QStringLiteral("Nothing has been logged.");
    QStringList lines;
    for (const ActivityLogEntry &entry : list)
        lines << entry.line();
    return lines.join(u'\n');
}

qint64 ActivityLog::failureCount() const
{
    ViewReads::note(ViewRead::Fact::activity);
    const std::lock_guard guard(lock_);
    return failureCount_;
}

void ActivityLog::clear()
{
    {
        const std::lock_guard guard(lock_);
        entries_.clear();
        failureCount_ = 0;
        disk_.start([file = file_] { QFile::remove(file); });
    }
    announce();
}

void ActivityLog::waitForDiskIdle()
{
    disk_.waitForDone();
}

void ActivityLog::writeToAppLog(const ActivityLogEntry &entry) const
{
    if (!announces_ || entry.kind == ActivityLogEntry::Kind::deckRenamed)
        return;
    QString message = ActivityLogEntry::rawValue(entry.kind) + u' ' + entry.device;
    if (entry.phase)
        message += QStringLiteral(" [") + ActivityLogEntry::rawValue(*entry.phase) + u']';
    message += QStringLiteral(": ") + withoutSubject(entry.reason, entry.subject);
    const QString correlation =
        QStringLiteral("a-") + entry.id.toString(QUuid::WithoutBraces).left(8).toLower();
    if (ActivityLogEntry::isFailure(entry.kind))
        AppLog::error(LogSubsystem::activity, message, correlation);
    else
        AppLog::info(LogSubsystem::activity, message, correlation);
}

void ActivityLog::announce() const
{
    if (changes_)
        changes_->post(true);
}

std::deque<ActivityLogEntry> ActivityLog::load(const QString &file)
{
    const auto [bytes, cut] = readTail(file, maxLoadBytes);
    std::deque<ActivityLogEntry> entries;
    qsizetype decoded = 0;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        if (std::optional<ActivityLogEntry> entry = ActivityLogEntry::fromJson(document.object())) {
            entries.push_back(std::move(*entry));
            decoded += 1;
            if (qsizetype(entries.size()) > maxEntries)
                entries.pop_front();
        }
    }
    if (cut || decoded > maxEntries)
        rewrite(file, entries);
    return entries;
}

void ActivityLog::rewrite(const QString &file, const std::deque<ActivityLogEntry> &entries)
{
    QByteArray bytes;
    for (const ActivityLogEntry &entry : entries)
        bytes += encodedLine(entry);
    writeWhole(file, bytes);
}

void ActivityLog::append(const QString &file, const ActivityLogEntry &entry)
{
    const QByteArray line = encodedLine(entry);
    QFile out(file);
    if (!out.exists()) {
        writeWhole(file, line);
        return;
    }
    if (!out.open(QIODevice::ReadWrite))
        return;
    // A line torn by a crash has no line feed; the new line must not be glued onto it.
    const qint64 size = out.size();
    char last = '\n';
    if (size > 0 && out.seek(size - 1))
        out.getChar(&last);
    out.seek(size);
    if (last != '\n')
        out.write("\n");
    out.write(line);
}
