#include "ui/presets/SalvoListModel.h"

#include "ui/presets/SalvoRowText.h"

void SalvoListModel::setEntries(const QList<Entry> &entries)
{
    bool sameShape = entries.size() == entries_.size();
    for (qsizetype i = 0; sameShape && i < entries.size(); ++i) {
        sameShape = entries[i].kind == entries_[i].kind &&
            (entries[i].salvo ? entries[i].salvo->id : QUuid()) ==
                (entries_[i].salvo ? entries_[i].salvo->id : QUuid());
    }
    if (!sameShape) {
        beginResetModel();
        entries_ = entries;
        endResetModel();
        return;
    }
    entries_ = entries;
    // The routing may have changed under unchanged presets: every row is drawn afresh, but only
    // the ones on screen are painted.
    if (!entries_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(entries_.size()) - 1));
}

int SalvoListModel::rowOf(const QUuid &salvo) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].salvo && entries_[i].salvo->id == salvo && entries_[i].kind == Kind::row)
            return int(i);
    }
    return -1;
}

int SalvoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant SalvoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const Entry &entry = entries_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.kind == Kind::row ? entry.salvo->name : entry.text;
    case Qt::AccessibleDescriptionRole:
        if (entry.kind == Kind::row)
            return SalvoRowText::toggleHint(expanded_ == entry.salvo->id);
        return {};
    case kindRole:
        return int(entry.kind);
    default:
        return {};
    }
}

Qt::ItemFlags SalvoListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (entries_[index.row()].kind) {
    case Kind::row:
    case Kind::saveButton:
    case Kind::newButton:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    default:
        // A heading or a note is read, not acted on: the keyboard passes over it, as it would
        // otherwise rest where nothing shows it.
        return Qt::NoItemFlags;
    }
}

void SalvoListModel::relayout()
{
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

#include "moc_SalvoListModel.cpp"
