#include "ui/sheets/ActivityLogModel.h"

#include "routelog/ActivityLog.h"

ActivityLogModel::ActivityLogModel(ActivityLog &log, QObject *parent)
    : KeyedListModel(parent)
    , log_(log)
{
    reload();
}

QVariant ActivityLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ActivityLogEntry entry = byKey_.value(keyAt(index.row()));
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
    if (!index.isValid() || index.row() >= rowCount())
        return;
    const ActivityLogEntry &entry = byKey_[keyAt(index.row())];
    if (entry.detail.isEmpty())
        return;
    const QUuid id = entry.id;
    if (!open_.remove(id))
        open_.insert(id);
    Q_EMIT dataChanged(index, index);
    // The row's height changes with its disclosure.
    Q_EMIT layoutChanged();
}

void ActivityLogModel::reload()
{
    entries_ = log_.entries(failuresOnly_);
    failureCount_ = log_.failureCount();
    entryCount_ = failuresOnly_ ? qint64(log_.entries(false).size()) : qint64(entries_.size());
    QStringList keys;
    QSet<QUuid> listed;
    for (const ActivityLogEntry &entry : std::as_const(entries_)) {
        keys.append(entry.id.toString());
        byKey_.insert(keys.last(), entry);
        if (open_.contains(entry.id))
            listed.insert(entry.id);
    }
    open_ = std::move(listed);
    setKeys(keys);
    const QSet<QString> kept(keys.cbegin(), keys.cend());
    for (auto it = byKey_.begin(); it != byKey_.end();)
        it = kept.contains(it.key()) ? std::next(it) : byKey_.erase(it);
}

#include "moc_ActivityLogModel.cpp"
