#include "ui/presets/SalvoListModel.h"

#include "ui/presets/SalvoRowText.h"

#include <QSet>

void SalvoListModel::setEntries(const QList<Entry> &entries)
{
    entries_ = entries;
    QStringList keys;
    QHash<QString, int> seen;
    for (const Entry &entry : entries) {
        const QString name = QString::number(int(entry.kind)) + QLatin1Char('|') +
            (entry.kind == Kind::row && entry.salvo ? entry.salvo->id.toString() : entry.text);
        keys.append(name + QLatin1Char('|') + QString::number(seen[name]++));
        byKey_.insert(keys.last(), entry);
    }
    setKeys(keys);
    const QSet<QString> kept(keys.cbegin(), keys.cend());
    for (auto it = byKey_.begin(); it != byKey_.end();)
        it = kept.contains(it.key()) ? std::next(it) : byKey_.erase(it);
}

int SalvoListModel::rowOf(const QUuid &salvo) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const Entry &entry = at(row);
        if (entry.salvo && entry.salvo->id == salvo && entry.kind == Kind::row)
            return row;
    }
    return -1;
}

QVariant SalvoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry &entry = at(index.row());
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
    switch (at(index.row()).kind) {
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
