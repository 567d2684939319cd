#include "core/AppLog.h"

#include "core/Clock.h"
#include "core/Graphemes.h"
#include "core/ProcessEnd.h"
#include "core/StoreLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t ringCapacity = 2000;
constexpr qsizetype maxMessageCharacters = 2000;
constexpr qint64 compactThreshold = 1024 * 1024;
constexpr qint64 compactTarget = 512 * 1024;
constexpr qint64 reloadBytes = 2 * 1024 * 1024;
constexpr qint64 reloadAgeMs = 7LL * 24 * 60 * 60 * 1000;
// The text waiting for the disk: about 8 MB as UTF-16, four times the file's compaction size, so
// a burst of ordinary work always reaches the file whole. A sender that makes lines faster than
// the disk takes them (an OSC flood logs a line per command) loses lines from the file, counted
// and said there, instead of growing the memory for as long as it floods.
constexpr qsizetype queuedCharactersCap = 4 * 1024 * 1024;
constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

constexpr std::size_t indexOf(LogSubsystem subsystem)
{
    return static_cast<std::size_t>(subsystem);
}

QString capped(const QString &message)
{
    QString text = Graphemes::prefix(message, maxMessageCharacters);
    if (text.size() < message.size())
        text += QChar(0x2026);
    return text;
}

// The store folder is private to the user; any other folder (a test's) is made plainly.
void ensureFolder(const QString &folder)
{
    if (QDir::cleanPath(folder) == QDir::cleanPath(StoreLocation::directory()))
        StoreLocation::ensureDirectory();
    else
        QDir().mkpath(folder);
}

} // namespace

AppLog::AppLog(std::optional<QString> file)
    : file_(std::move(file))
{
    for (LogSubsystem subsystem : allLogSubsystems) {
        // QLoggingCategory keeps the name's pointer, so the bytes live as long as the log.
        categoryNames_[indexOf(subsystem)] = QByteArray("vantrel.") + rawValue(subsystem).toLatin1();
        loggers_[indexOf(subsystem)] =
            std::make_unique<QLoggingCategory>(categoryNames_[indexOf(subsystem)].constData());
    }
    disk_.setMaxThreadCount(1);
    disk_.setExpiryTimeout(-1);
    disk_.setThreadPriority(QThread::LowPriority);
    if (!file_)
        return;
    fileBytes_ = QFileInfo(*file_).size();
    for (const LogEntry &entry : load(*file_, Clock::now()))
        entries_.push_back({nextSeq_++, entry});
}

AppLog::~AppLog()
{
    waitForDiskIdle();
}

AppLog &AppLog::shared()
{
    // Never destroyed: any thread may still log while the process is ending. Its file work
    // must end first, though, since it reaches statics (the store folder's path) and the
    // folder itself: it stops when the application object goes and, without one, at exit.
    // Registered after the statics the log's path needed were made, the exit hook runs before
    // they die.
    static AppLog *const instance = [] {
        auto *log = new AppLog(StoreLocation::file(QStringLiteral("diagnostic-log.jsonl")));
        // Writing a line formats its time through Qt's calendar registry, itself a static made on
        // first use: made here, before the exit hook, it dies after the file work has stopped.
        (void)LogEntry{Clock::now(), LogLevel::info, LogSubsystem::app, {}, {}}.toLine();
        qAddPostRoutine([] { shared().stopDiskWork(); });
        std::atexit([] { shared().stopDiskWork(); });
        ProcessEnd::keep([] { shared().stopDiskWork(); });
        return log;
    }();
    return *instance;
}

void AppLog::log(LogLevel level, LogSubsystem subsystem, const QString &message,
                 const std::optional<QString> &correlation)
{
    const QString text = capped(message);
    writeToSystemLog(level, subsystem, text);
    LogEntry entry{Clock::now(), level, subsystem, text, correlation};

    const std::lock_guard guard(lock_);
    if (file_ && !diskStopped_ && unwritten_ > 0 && queuedCharacters_ + text.size() <= queuedCharactersCap) {
        keep(LogEntry{entry.at, LogLevel::warning, LogSubsystem::app, unwrittenNotice(unwritten_), {}});
        unwritten_ = 0;
    }
    keep(std::move(entry));
}

QString AppLog::unwrittenNotice(quint64 count)
{
    return QStringLiteral(
               "%1 log lines were not written to the file: they came faster than the disk took them.")
        .arg(count);
}

void AppLog::keep(LogEntry entry)
{
    const quint64 seq = nextSeq_++;
    entries_.push_back({seq, entry});
    if (entries_.size() > ringCapacity)
        entries_.pop_front();
    if (!file_ || diskStopped_)
        return;
    const qsizetype characters = entry.message.size();
    if (queuedCharacters_ + characters > queuedCharactersCap) {
        ++unwritten_;
        return;
    }
    queuedCharacters_ += characters;
    // Queued while numbering, so the file stays in sequence order across threads.
    waiting_.push_back({seq, std::move(entry)});
    if (!std::exchange(draining_, true))
        disk_.start([this] { drain(); });
}

void AppLog::drain()
{
    std::vector<Numbered> batch;
    for (;;) {
        {
            const std::lock_guard guard(lock_);
            for (const Numbered &written : batch)
                queuedCharacters_ -= written.entry.message.size();
            batch.clear();
            if (waiting_.empty()) {
                draining_ = false;
                return;
            }
            batch.swap(waiting_);
        }
        write(batch);
    }
}

// A line that takes the file past its threshold is written before the file is compacted, and
// those after it follow the rewrite, so no line is written twice or ahead of an older one.
void AppLog::write(const std::vector<Numbered> &batch)
{
    QByteArray lines;
    for (const Numbered &numbered : batch) {
        lines += numbered.entry.toLine();
        if (fileBytes_ + lines.size() > compactThreshold) {
            append(std::exchange(lines, {}));
            compact(numbered.seq);
        }
    }
    append(lines);
}

void AppLog::log(LogLevel level, LogSubsystem subsystem, const std::function<QString()> &message,
                 const std::optional<QString> &correlation)
{
    log(level, subsystem, message(), correlation);
}

void AppLog::debug(LogSubsystem s, const QString &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::debug, s, m, c);
}
void AppLog::debug(LogSubsystem s, const std::function<QString()> &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::debug, s, m, c);
}
void AppLog::info(LogSubsystem s, const QString &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::info, s, m, c);
}
void AppLog::info(LogSubsystem s, const std::function<QString()> &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::info, s, m, c);
}
void AppLog::warning(LogSubsystem s, const QString &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::warning, s, m, c);
}
void AppLog::warning(LogSubsystem s, const std::function<QString()> &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::warning, s, m, c);
}
void AppLog::error(LogSubsystem s, const QString &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::error, s, m, c);
}
void AppLog::error(LogSubsystem s, const std::function<QString()> &m, const std::optional<QString> &c)
{
    shared().log(LogLevel::error, s, m, c);
}

QList<LogEntry> AppLog::recent(std::optional<QDateTime> since, LogLevel minLevel, int limit) const
{
    std::deque<Numbered> ring;
    {
        const std::lock_guard guard(lock_);
        ring = entries_;
    }
    QList<LogEntry> matches;
    for (const Numbered &numbered : ring) {
        if (numbered.entry.level >= minLevel && (!since || numbered.entry.at >= *since))
            matches.append(numbered.entry);
    }
    const qsizetype keep = std::clamp<qsizetype>(limit, 0, matches.size());
    return matches.mid(matches.size() - keep);
}

void AppLog::waitForDiskIdle()
{
    disk_.waitForDone();
}

void AppLog::stopDiskWork()
{
    {
        const std::lock_guard guard(lock_);
        diskStopped_ = true;
    }
    disk_.waitForDone();
}

// Qt has no "fault" type: error and critical lines both go out as critical. Nothing goes out
// unless the category has the type enabled, and the text is handed over as it is: never read as
// a format string, nor formatted again on the caller's time.
void AppLog::writeToSystemLog(LogLevel level, LogSubsystem subsystem, const QString &text) const
{
    const QLoggingCategory &category = *loggers_[indexOf(subsystem)];
    const auto type = [&category, level]() -> std::optional<QtMsgType> {
        switch (level) {
        case LogLevel::debug:
            return category.isDebugEnabled() ? std::optional(QtDebugMsg) : std::nullopt;
        case LogLevel::info:
            return category.isInfoEnabled() ? std::optional(QtInfoMsg) : std::nullopt;
        case LogLevel::warning:
            return category.isWarningEnabled() ? std::optional(QtWarningMsg) : std::nullopt;
        case LogLevel::error:
        case LogLevel::critical:
            return category.isCriticalEnabled() ? std::optional(QtCriticalMsg) : std::nullopt;
        }
        return std::nullopt;
    }();
    if (type)
        qt_message_output(*type, QMessageLogContext(nullptr, 0, nullptr, category.categoryName()), text);
}

QList<LogEntry> AppLog::load(const QString &path, const QDateTime &now)
{
    QFile file(path);
    // Anything but a plain file in the log's place (a pipe, a device) would hold the launch.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size > reloadBytes)
        file.seek(size - reloadBytes);
    // A tail that starts inside a line leaves a first piece that does not decode: it is
    // skipped like any damaged line.
    QList<LogEntry> entries;
    for (const QByteArray &piece : file.read(reloadBytes).split('\n')) {
        if (piece.isEmpty())
            continue;
        const auto entry = LogEntry::fromLine(piece);
        if (entry && entry->at.msecsTo(now) < reloadAgeMs)
            entries.append(*entry);
    }
    if (entries.size() > qsizetype(ringCapacity))
        entries.remove(0, entries.size() - qsizetype(ringCapacity));
    return entries;
}

void AppLog::append(const QByteArray &lines)
{
    if (lines.isEmpty())
        return;
    QFile file(*file_);
    if (!file.exists()) {
        ensureFolder(QFileInfo(*file_).absolutePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite))
            file.write(lines);
        fileBytes_ = lines.size();
        return;
    }
    // ExistingOnly: a file removed since the check must not come back with default permissions.
    if (file.open(QIODevice::Append | QIODevice::ExistingOnly))
        file.write(lines);
    file.close();
    fileBytes_ += lines.size();
}

// Rewrites the file with the newest lines of the ring that fit the target. Lines numbered
// after the one that crossed the threshold are left out: their own appends are still queued
// and add them after the rewrite, so no line is written twice or ahead of an older one.
void AppLog::compact(quint64 upToSeq)
{
    std::deque<Numbered> ring;
    {
        const std::lock_guard guard(lock_);
        ring = entries_;
    }
    QList<QByteArray> newestFirst;
    qint64 total = 0;
    for (auto it = ring.crbegin(); it != ring.crend(); ++it) {
        if (it->seq > upToSeq)
            continue;
        QByteArray line = it->entry.toLine();
        if (total + line.size() > compactTarget)
            break;
        total += line.size();
        newestFirst.append(std::move(line));
    }
    QByteArray content;
    content.reserve(total);
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        content += *it;

    QSaveFile save(*file_);
    if (save.open(QIODevice::WriteOnly)) {
        save.setPermissions(ownerReadWrite);
        save.write(content);
        save.commit();
    }
    fileBytes_ = content.size();
}
