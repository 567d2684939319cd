#pragma once

#include "routelog/ActivityLogEntry.h"

#include <QAbstractListModel>
#include <QSet>

class ActivityLog;

// The activity log's entries for one filter, newest first, with each row's detail disclosure
// kept by entry identifier so that an open row stays open while its entry stays listed.
class ActivityLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { entryRole = Qt::UserRole + 1, openRole };

    explicit ActivityLogModel(ActivityLog &log, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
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
    QSet<QUuid> open_;
    qint64 failureCount_ = 0;
    qint64 entryCount_ = 0;
    bool failuresOnly_ = true;
};

Q_DECLARE_METATYPE(ActivityLogEntry)
