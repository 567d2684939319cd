#include "reports/ReportOutbox.h"

#include "core/AppLog.h"
#include "core/BackgroundWork.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/HttpRequest.h"
#include "core/RunDetached.h"
#include "core/StoreLocation.h"
#include "reports/Analytics.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInformation>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 unsentLimitSeconds = 1'209'600; // 14 days
constexpr qint64 keptLimitSeconds = 2'592'000; // 30 days
constexpr double firstBackoff = 30;
constexpr double longestBackoff = 21'600;
// A Retry-After beyond the unsent limit cannot matter: the report expires first.
constexpr double longestWait = double(unsentLimitSeconds);
constexpr qint64 shortestTimerMs = 1000;
constexpr qint64 networkPumpSpacingMs = 30'000;
constexpr qint64 pollMs = 60'000;

const QString indexName = QStringLiteral("index.json");

std::expected<void, QString> writePrivate(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Private before it takes the file's place, so the content is never readable by others.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return std::unexpected(
            QStringLiteral("The report could not be saved in the outbox: %1.").arg(file.errorString()));
    return {};
}

// The folder and every missing parent, each readable by this user alone.
bool makePrivateDirectory(const QString &folder)
{
    QStringList missing;
    for (QFileInfo at(QDir::cleanPath(QDir(folder).absolutePath())); !at.exists();
         at = QFileInfo(at.absolutePath())) {
        missing.prepend(at.absoluteFilePath());
        if (at.absoluteFilePath() == at.absolutePath())
            break;
    }
    for (const QString &path : std::as_const(missing)) {
        if (!QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) &&
            !QFileInfo(path).isDir())
            return false;
    }
    return QFileInfo(folder).isDir();
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// An index that names a report it cannot describe is unreadable as a whole.
std::expected<QList<OutboxItem>, QString> decodeIndex(const QJsonDocument &document)
{
    if (!document.isArray())
        return std::unexpected(QStringLiteral("The outbox index holds no list of reports."));
    Json::Result<QList<OutboxItem>> decoded = OutboxItem::decode(document.array());
    if (!decoded)
        return std::unexpected(QStringLiteral("The outbox index could not be read: %1").arg(decoded.error()));
    return decoded;
}

bool isPartFileName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^part(0|[1-9][0-9]{0,5})$"));
    return form.match(name).hasMatch();
}

QString acceptanceEvent(ReportKind kind)
{
    switch (kind) {
    case ReportKind::bug:
        return QStringLiteral("bug_report_submitted");
    case ReportKind::feature:
        return QStringLiteral("feature_suggestion_submitted");
    case ReportKind::feedback:
        return QStringLiteral("feedback_submitted");
    case ReportKind::performance:
        return QStringLiteral("performance_report_submitted");
    }
    return {};
}

// A service's wait that is no usable number counts as none; one past the limit as the limit.
std::optional<double> boundedWait(std::optional<double> after)
{
    if (!after || std::isnan(*after) || *after <= 0)
        return std::nullopt;
    return std::min(*after, longestWait);
}

// One attempt's multipart body and the boundary it was built with.
struct PreparedUpload {
    QString boundary;
    QByteArray body;
};

std::optional<PreparedUpload> prepareUpload(const QString &folder)
{
    const std::optional<ReportOutbox::Payload> payload = ReportOutbox::loadPayload(folder);
    if (!payload)
        return std::nullopt;
    const QString boundary = ReportUploader::newBoundary();
    return PreparedUpload{boundary, ReportUploader::multipart(boundary, payload->report, payload->parts)};
}

QDateTime plusSeconds(const QDateTime &at, double seconds)
{
    return at.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

} // namespace

ReportOutbox::ReportOutbox(QString directory, QObject *parent)
    : QObject(parent)
    , directory_(std::move(directory))
    , index_(QStringLiteral("ReportOutbox"), QDir(directory_).filePath(indexName))
    , timer_(new ClockTimer(0, ClockTimer::Kind::singleShot, this))
    , endpoint_([] { return ReportUploader::production(); })
    , jitter_([] { return 0.8 + 0.4 * QRandomGenerator::global()->generateDouble(); })
{
    connect(timer_, &ClockTimer::timeout, this, [this] { pump(false); });
    JsonStoreFile::Loaded<QList<OutboxItem>> loaded = index_.load<QList<OutboxItem>>(decodeIndex);
    if (loaded.status == JsonStoreFile::Status::loaded)
        items_ = std::move(loaded.value);
    else if (loaded.status == JsonStoreFile::Status::unreadable)
        recoverUnreadableIndex(loaded.setAsideAs);
    // An upload cut off by the end of the last run is sent again.
    for (OutboxItem &item : items_) {
        if (item.state == OutboxItem::State::sending)
            item.state = OutboxItem::State::queued;
    }
}

ReportOutbox::~ReportOutbox() = default;

// The unreadable index is kept aside for whoever looks into it, and every report whose payload
// is still whole goes back in the queue, so none is left on disk unsent and unlisted. An index
// that could not be set aside stays in its place and is not written over.
void ReportOutbox::recoverUnreadableIndex(const QString &setAsideAs)
{
    for (const QString &id : QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (OutboxItem::isSafeID(id))
            if (const auto recovered = recoveredItem(id))
                items_.append(*recovered);
    }
    std::ranges::stable_sort(items_, std::greater<>(), &OutboxItem::created);
    AppLog::warning(
        LogSubsystem::feedback,
        QStringLiteral("outbox index unreadable, %1; %2 report(s) taken up again from their folders")
            .arg(setAsideAs.isEmpty() ? QStringLiteral("left in place")
                                      : QStringLiteral("kept as ") + setAsideAs)
            .arg(items_.size()));
    if (!setAsideAs.isEmpty())
        saveIndex();
}

std::optional<OutboxItem> ReportOutbox::recoveredItem(const QString &id) const
{
    const QString folder = payloadFolder(id);
    const std::optional<Payload> payload = loadPayload(folder);
    if (!payload)
        return std::nullopt;
    const QJsonObject report = QJsonDocument::fromJson(payload->report).object();
    OutboxItem item;
    item.id = id;
    item.kind = reportKindNames.fromRaw(report.value(u"kind").toString()).value_or(ReportKind::bug);
    item.summary = report.value(u"fields").toObject().value(u"summary").toString();
    // When the report was saved, to the second as the index keeps it.
    const QDateTime saved =
        QFileInfo(QDir(folder).filePath(QStringLiteral("report.json"))).lastModified().toUTC();
    item.created =
        QDateTime::fromSecsSinceEpoch((saved.isValid() ? saved : Clock::now()).toSecsSinceEpoch(), Qt::UTC);
    item.hasDiagnostics = QFileInfo::exists(QDir(folder).filePath(QStringLiteral("diagnostics.json")));
    item.attachmentCount = payload->parts.size() - (item.hasDiagnostics ? 1 : 0);
    return item;
}

ReportOutbox &ReportOutbox::shared()
{
    static ReportOutbox *const outbox =
        new ReportOutbox(QDir(StoreLocation::directory()).filePath(QStringLiteral("Outbox")));
    return *outbox;
}

qsizetype ReportOutbox::indexOf(const QString &id) const
{
    const auto found = std::ranges::find(items_, id, &OutboxItem::id);
    return found == items_.end() ? -1 : found - items_.begin();
}

std::optional<OutboxItem> ReportOutbox::item(const QString &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? std::nullopt : std::optional(items_.at(index));
}

QString ReportOutbox::payloadFolder(const QString &id) const
{
    return QDir(directory_).filePath(id);
}

void ReportOutbox::update(const QString &id, const std::function<void(OutboxItem &)> &change)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    change(items_[index]);
    Q_EMIT itemsChanged();
    saveIndex();
}

void ReportOutbox::saveIndex() const
{
    makePrivateDirectory(directory_);
    // A refusal is logged and recorded with the store's errors by the file itself; the reports
    // stay queued in memory and in their folders, from which an unreadable index is rebuilt.
    (void)index_.save(QJsonDocument(OutboxItem::encode(items_)));
}

void ReportOutbox::deletePayload(const QString &id) const
{
    if (OutboxItem::isSafeID(id))
        QDir(payloadFolder(id)).removeRecursively();
}

std::expected<OutboxItem, QString> ReportOutbox::enqueue(const QString &id, ReportKind kind,
                                                         const QString &summary, const QByteArray &report,
                                                         const std::optional<QByteArray> &diagnostics,
                                                         const QList<UploadPart> &attachments)
{
    if (!OutboxItem::isSafeID(id))
        return std::unexpected(QStringLiteral("The report could not be saved: its identifier is not valid."));
    const QDir folder(payloadFolder(id));
    if (!makePrivateDirectory(folder.path()))
        return std::unexpected(
            QStringLiteral("The outbox folder “%1” could not be created.").arg(folder.path()));
    if (auto written = writePrivate(folder.filePath(QStringLiteral("report.json")), report); !written)
        return std::unexpected(written.error());
    if (diagnostics) {
        if (auto written = writePrivate(folder.filePath(QStringLiteral("diagnostics.json")), *diagnostics);
            !written)
            return std::unexpected(written.error());
    }
    QJsonArray entries;
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        const UploadPart &part = attachments.at(i);
        const QString file = QStringLiteral("part") + QString::number(i);
        if (auto written = writePrivate(folder.filePath(file), part.data); !written)
            return std::unexpected(written.error());
        entries.append(QJsonObject{{QStringLiteral("field"), part.field},
                                   {QStringLiteral("filename"), part.filename},
                                   {QStringLiteral("mime"), part.mime},
                                   {QStringLiteral("file"), file}});
    }
    if (auto written = writePrivate(folder.filePath(QStringLiteral("parts.json")),
                                    QJsonDocument(entries).toJson(QJsonDocument::Compact));
        !written)
        return std::unexpected(written.error());

    OutboxItem item;
    item.id = id;
    item.kind = kind;
    item.summary = summary.trimmed();
    item.created = Clock::now();
    item.attachmentCount = attachments.size();
    item.hasDiagnostics = diagnostics.has_value();
    items_.prepend(item);
    Q_EMIT itemsChanged();
    saveIndex();
    AppLog::info(LogSubsystem::feedback,
                 QStringLiteral("report %1 saved to the outbox (%2 file(s), diagnostics %3)")
                     .arg(id)
                     .arg(attachments.size())
                     .arg(item.hasDiagnostics ? u"true" : u"false"));
    pump(true);
    return item;
}

void ReportOutbox::cancel(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const OutboxItem::State state = items_.at(index).state;
    if (state != OutboxItem::State::queued && state != OutboxItem::State::failed)
        return;
    update(id, [](OutboxItem &item) {
        item.state = OutboxItem::State::cancelled;
        item.nextAttempt.reset();
    });
    deletePayload(id);
    AppLog::info(LogSubsystem::feedback, QStringLiteral("report %1 cancelled before sending").arg(id));
}

void ReportOutbox::remove(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0 || items_.at(index).state == OutboxItem::State::sending)
        return;
    deletePayload(id);
    items_.removeIf([&id](const OutboxItem &item) { return item.id == id; });
    Q_EMIT itemsChanged();
    saveIndex();
}

void ReportOutbox::retry(const QString &id)
{
    update(id, [](OutboxItem &item) {
        item.state = OutboxItem::State::queued;
        item.nextAttempt.reset();
        item.lastProblem.reset();
    });
    pump(true);
}

void ReportOutbox::expire(const QDateTime &now)
{
    const QList<OutboxItem> onEntry = items_;
    for (const OutboxItem &item : onEntry) {
        if (item.isPending() && item.created.secsTo(now) > unsentLimitSeconds) {
            update(item.id, [](OutboxItem &changed) {
                changed.state = OutboxItem::State::expired;
                changed.nextAttempt.reset();
            });
            deletePayload(item.id);
        }
    }
    QStringList gone;
    for (const OutboxItem &item : std::as_const(items_)) {
        if (!item.isPending() && item.sentAt.value_or(item.created).secsTo(now) > keptLimitSeconds)
            gone.append(item.id);
    }
    if (!gone.isEmpty()) {
        for (const QString &id : std::as_const(gone))
            deletePayload(id);
        items_.removeIf([&gone](const OutboxItem &item) { return gone.contains(item.id); });
        Q_EMIT itemsChanged();
    }
    saveIndex();
}

void ReportOutbox::start()
{
    expire(Clock::now());
    watchNetwork();
    pump(false);
}

void ReportOutbox::watchNetwork()
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    if (reachability == QNetworkInformation::Reachability::Online)
                        networkBecameUsable();
                });
        return;
    }
    // Without word from the system, look again every minute, within each report's back-off.
    poll_ = new ClockTimer(pollMs, ClockTimer::Kind::repeating, this);
    connect(poll_, &ClockTimer::timeout, this, [this] { pump(false); });
    poll_->start();
}

void ReportOutbox::networkBecameUsable()
{
    // Reachability signals repeat while a network settles; a flapping link must not hammer the
    // service.
    const qint64 now = Clock::monotonicMs();
    if (lastNetworkPumpMs_ && now - *lastNetworkPumpMs_ < networkPumpSpacingMs)
        return;
    lastNetworkPumpMs_ = now;
    pump(true);
}

void ReportOutbox::pump(bool force)
{
    if (pumping_)
        return;
    const QDateTime now = Clock::now();
    const auto due = std::find_if(items_.rbegin(), items_.rend(), [&](const OutboxItem &item) {
        return item.state == OutboxItem::State::queued &&
            (force || !item.nextAttempt || *item.nextAttempt <= now) &&
            (!item.notBefore || *item.notBefore <= now);
    });
    if (due == items_.rend()) {
        scheduleTimer();
        return;
    }
    const std::optional<QUrl> endpoint = endpoint_();
    if (!endpoint)
        return;
    const QString id = due->id;
    pumping_ = true;
    update(id, [](OutboxItem &item) {
        item.state = OutboxItem::State::sending;
        item.attempts += 1;
    });
    runDetached(upload(*endpoint, *item(id)));
}

std::optional<ReportOutbox::Payload> ReportOutbox::loadPayload(const QString &folder)
{
    const QDir dir(folder);
    const auto report = readFile(dir.filePath(QStringLiteral("report.json")));
    const auto described = readFile(dir.filePath(QStringLiteral("parts.json")));
    if (!report || !described)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*described);
    if (!document.isArray())
        return std::nullopt;
    Payload payload{*report, {}};
    if (const auto diagnostics = readFile(dir.filePath(QStringLiteral("diagnostics.json"))))
        payload.parts.append({QStringLiteral("diagnostics"), QStringLiteral("diagnostics.json"),
                              QStringLiteral("application/json"), *diagnostics});
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject entry = value.toObject();
        if (!std::ranges::all_of(entry, [](const QJsonValueConstRef &member) { return member.isString(); }))
            return std::nullopt;
        const QString file = entry.value(u"file").toString();
        if (!isPartFileName(file))
            return std::nullopt;
        const auto data = readFile(dir.filePath(file));
        if (!data)
            return std::nullopt;
        payload.parts.append(
            {entry.value(u"field").toString(), entry.value(u"filename").toString(QStringLiteral("file")),
             entry.value(u"mime").toString(QStringLiteral("application/octet-stream")), *data});
    }
    return payload;
}

QCoro::Task<> ReportOutbox::upload(QUrl endpoint, OutboxItem item)
{
    QPointer<ReportOutbox> self(this);
    // A report with its pictures is megabytes: read and assembled on a worker, not this thread.
    // Named, not temporaries of the awaited call: this compiler may release those twice.
    QFuture<std::optional<PreparedUpload>> prepared =
        QtConcurrent::run(&BackgroundWork::pool(), prepareUpload, payloadFolder(item.id));
    std::optional<PreparedUpload> upload = co_await prepared;
    ReportUploader::Outcome outcome = ReportUploader::Rejected{
        QStringLiteral("missing"), QStringLiteral("The saved report could not be read back.")};
    if (upload) {
        HttpRequest request =
            ReportUploader::multipartRequest(endpoint, upload->boundary, std::move(upload->body));
        outcome = co_await ReportUploader::send(std::move(request));
    }
    if (self)
        self->finish(item.id, outcome);
}

double ReportOutbox::backoff(qint64 attempts, std::optional<double> after, double factor)
{
    const double base = firstBackoff * std::pow(4.0, double(std::max<qint64>(attempts - 1, 0)));
    const double jittered = std::min(base, longestBackoff) * factor;
    const double wait = boundedWait(after).value_or(0);
    return wait <= jittered ? jittered : wait;
}

void ReportOutbox::finish(const QString &id, const ReportUploader::Outcome &outcome)
{
    pumping_ = false;
    const qsizetype index = indexOf(id);
    if (index < 0) {
        pump(false);
        return;
    }
    const OutboxItem current = items_.at(index);
    const QDateTime now = Clock::now();
    if (const auto *accepted = std::get_if<ReportUploader::Accepted>(&outcome)) {
        update(id, [&](OutboxItem &item) {
            item.state = OutboxItem::State::sent;
            item.serverID = accepted->id;
            item.refused = accepted->refused;
            item.sentAt = now;
            item.nextAttempt.reset();
            item.lastProblem.reset();
        });
        deletePayload(id);
        QString line = QStringLiteral("report %1 received as %2").arg(id, accepted->id);
        if (accepted->duplicate)
            line += QStringLiteral(" (already there)");
        if (!accepted->refused.isEmpty())
            line += QStringLiteral(", refused: ") + accepted->refused.join(QStringLiteral(", "));
        AppLog::info(LogSubsystem::feedback, line);
        Analytics::shared().feedbackEvent(acceptanceEvent(current.kind),
                                          {{QStringLiteral("attempts"), current.attempts},
                                           {QStringLiteral("screenshots"), current.attachmentCount},
                                           {QStringLiteral("diagnostics"), current.hasDiagnostics}});
    } else if (const auto *rejected = std::get_if<ReportUploader::Rejected>(&outcome)) {
        update(id, [&](OutboxItem &item) {
            item.state = OutboxItem::State::failed;
            item.lastProblem = rejected->message;
            item.nextAttempt.reset();
        });
        AppLog::warning(LogSubsystem::feedback,
                        QStringLiteral("report %1 refused: %2").arg(id, rejected->code));
        Analytics::shared().feedbackEvent(QStringLiteral("feedback_submission_failed"),
                                          {{QStringLiteral("reason"), rejected->code},
                                           {QStringLiteral("kind"), reportKindNames.rawValue(current.kind)}});
    } else {
        const auto &retry = std::get<ReportUploader::Retry>(outcome);
        const std::optional<double> wait = boundedWait(retry.after);
        const double delay = backoff(current.attempts, wait, jitter_());
        update(id, [&](OutboxItem &item) {
            item.state = OutboxItem::State::queued;
            item.lastProblem = retry.reason;
            item.nextAttempt = plusSeconds(now, delay);
            item.notBefore = wait ? std::optional(plusSeconds(now, *wait)) : std::nullopt;
        });
        AppLog::info(LogSubsystem::feedback,
                     QStringLiteral("report %1 not sent (%2); next try in %3 s")
                         .arg(id, retry.reason)
                         .arg(qint64(delay)));
        if (current.attempts == 1)
            Analytics::shared().feedbackEvent(
                QStringLiteral("feedback_submission_failed"),
                {{QStringLiteral("reason"), QStringLiteral("deferred")},
                 {QStringLiteral("kind"), reportKindNames.rawValue(current.kind)}});
    }
    pump(false);
}

void ReportOutbox::scheduleTimer()
{
    timer_->stop();
    std::optional<QDateTime> earliest;
    for (const OutboxItem &item : std::as_const(items_)) {
        if (item.state != OutboxItem::State::queued || (!item.nextAttempt && !item.notBefore))
            continue;
        QDateTime due = item.nextAttempt.value_or(*item.notBefore);
        if (item.notBefore && *item.notBefore > due)
            due = *item.notBefore;
        if (!earliest || due < *earliest)
            earliest = due;
    }
    if (!earliest)
        return;
    timer_->start(std::max(Clock::now().msecsTo(*earliest), shortestTimerMs));
}

#include "moc_ReportOutbox.cpp"
