/*
 * Holds the rows apart from the marks and the connected flag, each with a setter that compares
 * before it signals. The roles sent with a signal matter: setRows() names none, so the list
 * measures again, while the other setters name one role that just needs a repaint. Row i must hold
 * button i + 1, because setMarks() turns button numbers into rows that way.
 */
#include "ui/controller/DeskButtonListModel.h"

DeskButtonListModel::DeskButtonListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int DeskButtonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

// On air wins over preview, and preview over plain selection: a button that is live, on preview
// and selected gives onAirSelected. An empty optional equals no number.
DeskButtonListModel::State DeskButtonListModel::stateOf(qint64 number) const
{
    const bool chosen = selected_ == number;
    if (live_ == number)
        return chosen ? State::onAirSelected : State::onAir;
    if (preview_ == number)
        return chosen ? State::previewSelected : State::preview;
    return chosen ? State::selected : State::plain;
}

QString DeskButtonListModel::spokenState(State state)
{
    switch (state) {
    case State::onAir:
    case State::onAirSelected:
        return QStringLiteral("On air");
    case State::preview:
    case State::previewSelected:
        return QStringLiteral("On preview");
    case State::selected:
        return QStringLiteral("Selected on the panel");
    case State::plain:
        break;
    }
    return {};
}

QVariant DeskButtonListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const DeskButton &row = rows_[index.row()];
    switch (role) {
    case buttonRole:
        return QVariant::fromValue(row);
    case stateRole:
        return int(stateOf(row.number));
    case connectedRole:
        return connected_;
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        // The two texts go in through one arg() call, so a percent sign followed by a digit in a
        // camera name is not taken for a placeholder.
        return QStringLiteral("Button %1, %2. %3")
            .arg(row.number)
            .arg(row.camera.value_or(QStringLiteral("no camera")), row.routeText);
    case Qt::AccessibleDescriptionRole:
        return QStringList{spokenState(stateOf(row.number)),
                           QStringLiteral("Selects this camera on the panel")}
            .join(u". ");
    default:
        return {};
    }
}

bool DeskButtonListModel::setRows(const QList<DeskButton> &rows)
{
    // A new count resets the whole model, which makes views drop their selection and open editors;
    // with an equal count just the differing rows are signalled.
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return true;
    }
    bool changed = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i])
            continue;
        rows_[i] = rows[i];
        changed = true;
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
    return changed;
}

void DeskButtonListModel::setMarks(std::optional<qint64> selected, std::optional<qint64> live,
                                   std::optional<qint64> preview)
{
    if (selected == selected_ && live == live_ && preview == preview_)
        return;
    // Gathered before the members are overwritten, since rows losing a mark need repainting too.
    // With 1 selected and live going from 2 to 3, this holds 1, 2, 1, 3; a repeat merely signals
    // twice.
    QList<qint64> touched;
    for (const auto &number : {selected_, live_, preview_, selected, live, preview})
        if (number)
            touched.append(*number);
    selected_ = selected;
    live_ = live;
    preview_ = preview;
    for (qint64 number : touched)
        if (number >= 1 && number <= rows_.size())
            Q_EMIT dataChanged(index(int(number - 1)), index(int(number - 1)), {stateRole});
}

void DeskButtonListModel::setConnected(bool connected)
{
    if (connected == connected_)
        return;
    connected_ = connected;
    // Without rows there is no valid first or last index to send.
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(rows_.size() - 1)), {connectedRole});
}

#include "moc_DeskButtonListModel.cpp"
