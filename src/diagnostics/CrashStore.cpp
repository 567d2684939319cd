#include "diagnostics/CrashStore.h"

#include "core/Clock.h"
#include "core/JsonStoreFile.h"
#include "core/Preferences.h"
#include "core/StoreLocation.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr qsizetype storedRecords = 20;
constexpr qint64 keptSeconds = 2'592'000;
const QString metricsKey = QStringLiteral("crashLatestMetrics");

struct ReadRecords {
    QList<CrashRecord> records;
    bool damaged = false; // some records could not be read
};

// A record that cannot be read is skipped; the others are kept. A file that holds no list at all
// is unreadable.
std::expected<ReadRecords, QString> decodeRecords(const QJsonDocument &document)
{
    if (!document.isArray())
        return std::unexpected(QStringLiteral("The file holds no list of crash records."));
    ReadRecords read;
    for (const QJsonValue &value : document.array()) {
        auto record = value.isObject() ? CrashRecord::fromJson(value.toObject())
                                       : Json::Result<CrashRecord>(std::unexpected(QString()));
        if (record)
            read.records.append(std::move(*record));
        else
            read.damaged = true;
    }
    return read;
}

QMap<QString, QString> readMetrics()
{
    const QVariant stored = Preferences::settings()->value(metricsKey);
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    QMap<QString, QString> metrics;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return {};
        metrics.insert(it.key(), it.value().toString());
    }
    return metrics;
}

bool crashLike(CrashRecord::Kind kind)
{
    return kind == CrashRecord::Kind::crash || kind == CrashRecord::Kind::exception;
}

} // namespace

CrashStore::CrashStore(const std::optional<QString> &file)
{
    if (!file)
        return;
    file_.emplace(QStringLiteral("CrashStore"), *file);
    ReadRecords read = file_->load<ReadRecords>(decodeRecords).value;
    records_ = std::move(read.records);
    metrics_ = readMetrics();
    const QDateTime now = Clock::now();
    records_.removeIf([&now](const CrashRecord &r) { return r.occurredAt.secsTo(now) > keptSeconds; });
    // The damaged file is kept for whoever looks into it; the readable records go on in a new one.
    // Kept in place, it is never written over.
    if (read.damaged && file_->setAsidePartlyRead(QStringLiteral("Some crash records could not be read.")))
        save();
}

CrashStore &CrashStore::shared()
{
    static CrashStore *const store =
        new CrashStore(StoreLocation::file(QStringLiteral("crash-reports.json")));
    return *store;
}

QList<CrashRecord> CrashStore::all() const
{
    std::lock_guard guard(lock_);
    return records_;
}

QList<CrashRecord> CrashStore::pending() const
{
    QList<CrashRecord> records = all();
    records.removeIf([](const CrashRecord &r) { return r.state != CrashRecord::State::pending; });
    return records;
}

bool CrashStore::add(const CrashRecord &record)
{
    std::unique_lock guard(lock_);
    if (!record.incidentKey.isEmpty() && std::ranges::any_of(records_, [&record](const CrashRecord &r) {
            return r.incidentKey == record.incidentKey;
        }))
        return false;
    auto delta = [&record](const CrashRecord &stored) {
        return stored.occurredAt.msecsTo(record.occurredAt);
    };
    if (record.source != CrashRecord::Source::session) {
        // A real crash explains the unclean exit that was only guessed at from the session file.
        const auto guess = std::ranges::find_if(records_, [&](const CrashRecord &r) {
            return r.source == CrashRecord::Source::session && r.state == CrashRecord::State::pending &&
                delta(r) > -60'000 && delta(r) < 600'000;
        });
        if (guess != records_.end())
            records_.erase(guess);
        const auto same = std::ranges::find_if(records_, [&](const CrashRecord &r) {
            return r.source != record.source && r.source != CrashRecord::Source::session &&
                std::abs(delta(r)) < 120'000 && crashLike(r.kind) && crashLike(record.kind);
        });
        if (same != records_.end()) {
            if (record.source == CrashRecord::Source::ips) {
                CrashRecord merged = record;
                merged.id = same->id;
                merged.state = same->state;
                // A sent record keeps the service's id with its state.
                merged.serverID = same->serverID;
                if (merged.reason.isEmpty())
                    merged.reason = same->reason;
                *same = merged;
            } else if (same->reason.isEmpty()) {
                same->reason = record.reason;
            }
            guard.unlock();
            save();
            return false;
        }
    }
    records_.prepend(record);
    std::ranges::stable_sort(records_, std::greater<>(), &CrashRecord::occurredAt);
    if (records_.size() > storedRecords)
        records_.resize(storedRecords);
    guard.unlock();
    save();
    return true;
}

void CrashStore::mark(const QString &id, CrashRecord::State state, const std::optional<QString> &serverID)
{
    {
        std::lock_guard guard(lock_);
        const auto stored = std::ranges::find(records_, id, &CrashRecord::id);
        if (stored != records_.end()) {
            stored->state = state;
            if (serverID)
                stored->serverID = serverID;
        }
    }
    save();
}

QMap<QString, QString> CrashStore::latestMetrics() const
{
    std::lock_guard guard(lock_);
    return metrics_;
}

void CrashStore::setLatestMetrics(const QMap<QString, QString> &metrics)
{
    {
        std::lock_guard guard(lock_);
        metrics_ = metrics;
    }
    if (!file_)
        return;
    QVariantMap map;
    for (auto it = metrics.cbegin(); it != metrics.cend(); ++it)
        map.insert(it.key(), it.value());
    Preferences::settings()->setValue(metricsKey, map);
}

std::expected<void, QString> CrashStore::save() const
{
    if (!file_)
        return {};
    QJsonArray array;
    for (const CrashRecord &record : all())
        array.append(record.toJson());
    std::lock_guard guard(saving_);
    return file_->save(QJsonDocument(array));
}
