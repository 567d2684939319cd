#pragma once

#include "routelog/ActivityLogEntry.h"

#include "ui/design/KeyedListModel.h"

#include <QHash>
#include <QSet>

class ActivityLog;

// The activity log's entries for one filter, newest first, each row and its detail disclosure
// kept by entry identifier: a newer entry comes in above the others, and the chosen row and an
// open one stay while their entries stay listed.
class ActivityLogModel : public KeyedListModel {
    Q_OBJECT
public:
    enum Role { entryRole = Qt::UserRole + 1, openRole };

    explicit ActivityLogModel(ActivityLog &log, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;

    bool failuresOnly() const { return failuresOnly_; }
    void setFailuresOnly(bool failuresOnly);
    void toggleDetail(const QModelIndex &index);
    qint64 failureCount() const { return failureCount_; }
    qint64 entryCount() const { return entryCount_; }
    const QList<ActivityLogEntry> &entries() const { return entries_; }
    // Re-reads the log now.
    void reload();

private:
    ActivityLog &log_;
    QList<ActivityLogEntry> entries_;
    QHash<QString, ActivityLogEntry> byKey_;
    QSet<QUuid> open_;
    qint64 failureCount_ = 0;
    qint64 entryCount_ = 0;
    bool failuresOnly_ = true;
};

Q_DECLARE_METATYPE(ActivityLogEntry)
