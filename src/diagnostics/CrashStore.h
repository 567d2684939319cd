#pragma once

#include "core/JsonStoreFile.h"
#include "diagnostics/CrashRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <expected>
#include <mutex>
#include <optional>

// The persistent list of crash records ("crash-reports.json", newest first, at most 20, none
// older than 30 days) and the latest metrics summary. It decides what is new: one incident
// arriving twice is dropped, a real crash replaces the unclean-exit guess about the same
// moment, and records of one crash from two sources are merged. A record that cannot be read is
// skipped and the others kept, and the damaged file is set aside as JsonStoreFile does; one that
// could not be set aside is never written over. Any thread may read it.
class CrashStore {
public:
    // Without a file the store lives in memory only and touches neither disk nor preferences.
    explicit CrashStore(const std::optional<QString> &file);

    // "crash-reports.json" in the store folder; made on first use, never destroyed.
    static CrashStore &shared();

    QList<CrashRecord> all() const;
    QList<CrashRecord> pending() const;
    // True only when the record went in as a new entry; false for a duplicate or a merge.
    bool add(const CrashRecord &record);
    // Gives the stored record with this id a new state (and the service's id), then saves.
    void mark(const QString &id, CrashRecord::State state,
              const std::optional<QString> &serverID = std::nullopt);

    QMap<QString, QString> latestMetrics() const;
    void setLatestMetrics(const QMap<QString, QString> &metrics);

    // Refused, with the reason, while a damaged file that could not be set aside is in the way.
    std::expected<void, QString> save() const;

private:
    mutable std::mutex lock_;
    QList<CrashRecord> records_; // guarded by lock_
    QMap<QString, QString> metrics_; // guarded by lock_
    std::optional<JsonStoreFile> file_;
    mutable std::mutex saving_; // one save at a time, whatever thread it comes from
};
