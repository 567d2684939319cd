#include "ui/sheets/ActivityLogModel.h"

#include "routelog/ActivityLog.h"

ActivityLogModel::ActivityLogModel(ActivityLog &log, QObject *parent)
    : QAbstractListModel(parent)
    , log_(log)
{
    reload();
}

int ActivityLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant ActivityLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const ActivityLogEntry &entry = entries_.at(index.row());
    switch (role) {
    case entryRole:
        return QVariant::fromValue(entry);
    case openRole:
        return open_.contains(entry.id);
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        return QString(entry.device + QStringLiteral(": ") + entry.reason);
    default:
        return {};
    }
}

void ActivityLogModel::setFailuresOnly(bool failuresOnly)
{
    if (failuresOnly == failuresOnly_)
        return;
    failuresOnly_ = failuresOnly;
    reload();
}

void ActivityLogModel::toggleDetail(const QModelIndex &index)
{
    if (!index.isValid() || entries_.at(index.row()).detail.isEmpty())
        return;
    const QUuid id = entries_.at(index.row()).id;
    if (!open_.remove(id))
        open_.insert(id);
    Q_EMIT dataChanged(index, index);
    // The row's height changes with its disclosure.
    Q_EMIT layoutChanged();
}

void ActivityLogModel::reload()
{
    beginResetModel();
    entries_ = log_.entries(failuresOnly_);
    failureCount_ = log_.failureCount();
    entryCount_ = failuresOnly_ ? qint64(log_.entries(false).size()) : qint64(entries_.size());
    QSet<QUuid> listed;
    for (const ActivityLogEntry &entry : std::as_const(entries_)) {
        if (open_.contains(entry.id))
            listed.insert(entry.id);
    }
    open_ = std::move(listed);
    endResetModel();
}

#include "moc_ActivityLogModel.cpp"
