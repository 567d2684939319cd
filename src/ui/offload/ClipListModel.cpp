#include "ui/offload/ClipListModel.h"

#include "ui/offload/OffloadSnapshot.h"

using HyperDeckTransferConfig::ClipRow;

ClipListModel::ClipListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ClipListModel::setDeck(const QString &deckID)
{
    if (deckID_ == deckID)
        return;
    beginResetModel();
    deckID_ = deckID;
    rows_.clear();
    endResetModel();
}

void ClipListModel::changedRange(int first, int last)
{
    if (first <= last)
        Q_EMIT dataChanged(index(first), index(last));
}

void ClipListModel::setRows(const QList<ClipRow> &rows)
{
    if (rows.size() != rows_.size()) {
        // Rows come and go only when the deck is listed again: a reset is cheap and rare.
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    if (rows.constData() == rows_.constData())
        return;
    QList<std::pair<int, int>> changed;
    int first = -1;
    for (int i = 0; i <= rows.size(); ++i) {
        const bool same = i == rows.size() || rows.at(i) == rows_.at(i);
        if (!same && first < 0)
            first = i;
        if (same && first >= 0) {
            changed.append({first, i - 1});
            first = -1;
        }
    }
    rows_ = rows;
    for (const auto &[from, to] : changed)
        changedRange(from, to);
}

void ClipListModel::setSelection(const QSet<QString> &selection)
{
    if (selection == selection_)
        return;
    const QSet<QString> before = selection_;
    selection_ = selection;
    for (int i = 0; i < rows_.size(); ++i) {
        const QString key = OffloadReadings::selectionKey(deckID_, rows_.at(i).path);
        if (before.contains(key) != selection_.contains(key))
            changedRange(i, i);
    }
}

void ClipListModel::setChecking(const std::optional<OffloadTexts::Checking> &checking)
{
    const bool same = checking.has_value() == checking_.has_value() &&
        (!checking || (checking->read == checking_->read && checking->total == checking_->total));
    checking_ = checking;
    if (same)
        return;
    for (int i = 0; i < rows_.size(); ++i) {
        if (rows_.at(i).state == u"verifying")
            changedRange(i, i);
    }
}

bool ClipListModel::selectable(const ClipRow &row)
{
    return OffloadReadings::isSendable(row.state) && OffloadReadings::pathSendable(row);
}

bool ClipListModel::isPicked(int index) const
{
    return selection_.contains(OffloadReadings::selectionKey(deckID_, rows_.at(index).path));
}

QString ClipListModel::accessibleLabel(const ClipRow &row)
{
    QString label = row.name + QStringLiteral(", ") + OffloadTexts::bytes(row.size);
    if (!row.modified.isEmpty())
        label += QStringLiteral(", recorded ") + HyperDeckTransferConfig::formatStamp(row.modified);
    if (row.state.startsWith(u"failed "))
        label += QStringLiteral(", failed: ") + row.state.mid(7);
    return label;
}

QString ClipListModel::accessibleValue(const ClipRow &row, bool picked)
{
    if (!selectable(row))
        return row.state;
    return picked ? QStringLiteral("Selected") : QStringLiteral("Not selected");
}

int ClipListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ClipListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const ClipRow &row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::AccessibleTextRole:
        return accessibleLabel(row);
    case Qt::AccessibleDescriptionRole:
        return selectable(row) ? QStringLiteral("Selects this clip to transfer") : QString();
    case ValueRole:
        return accessibleValue(row, isPicked(index.row()));
    case Qt::ToolTipRole:
        return row.modified.isEmpty() ? QVariant()
                                      : QVariant(HyperDeckTransferConfig::formatStamp(row.modified));
    case PickedRole:
        return isPicked(index.row());
    case SelectableRole:
        return selectable(row);
    case CheckingRole:
        if (row.state == u"verifying" && checking_)
            return QVariant::fromValue(QList<qint64>{checking_->read, checking_->total});
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ClipListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every row takes focus so the keyboard can walk the list; only sendable rows toggle.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

#include "moc_ClipListModel.cpp"
