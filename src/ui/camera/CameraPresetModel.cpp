#include "ui/camera/CameraPresetModel.h"

#include "ui/design/ChosenRows.h"

CameraPresetModel::CameraPresetModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void CameraPresetModel::setPresets(const QList<CameraPreset> &presets, std::optional<qint64> active,
                                   bool enabled)
{
    // Another head may have more or fewer slots: the slots both have stay rows, so a chosen slot
    // stays chosen, and only the rows past the shorter list come or go.
    const qsizetype kept = std::min(presets.size(), presets_.size());
    if (presets.size() < presets_.size()) {
        beginRemoveRows({}, int(kept), int(presets_.size() - 1));
        presets_.resize(kept);
        endRemoveRows();
    }
    const bool allChange = enabled != enabled_;
    const std::optional<qint64> wasActive = active_;
    const QList<CameraPreset> old = presets_;
    active_ = active;
    enabled_ = enabled;
    if (presets.size() > presets_.size()) {
        beginInsertRows({}, int(kept), int(presets.size() - 1));
        presets_ = presets;
        endInsertRows();
    }
    presets_ = presets;
    for (qsizetype row = 0; row < kept; ++row) {
        const bool activeChanged = (wasActive == presets_[row].id) != (active_ == presets_[row].id);
        if (allChange || activeChanged || old[row] != presets_[row])
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

int CameraPresetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(presets_.size());
}

QVariant CameraPresetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= presets_.size())
        return {};
    const CameraPreset &preset = presets_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return preset.name;
    case Qt::AccessibleTextRole:
        return tr("Preset %1: %2").arg(preset.id).arg(preset.name);
    case Qt::ToolTipRole:
        return tr("Recall %1").arg(preset.name);
    case idRole:
        return preset.id;
    // The active preset is where Tab brings the keyboard.
    case activeRole:
    case ChosenRows::role:
        return active_ == preset.id;
    default:
        return {};
    }
}

Qt::ItemFlags CameraPresetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !enabled_)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

#include "moc_CameraPresetModel.cpp"
