#pragma once

#include "core/CameraPreset.h"

#include <QAbstractListModel>

#include <optional>

// The preset slots of the selected head, with the slot the head reports as active and whether
// the rig is connected. A change touches only the rows that differ.
class CameraPresetModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { idRole = Qt::UserRole + 1, activeRole };

    explicit CameraPresetModel(QObject *parent = nullptr);

    void setPresets(const QList<CameraPreset> &presets, std::optional<qint64> active, bool enabled);
    const QList<CameraPreset> &presets() const { return presets_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<CameraPreset> presets_;
    std::optional<qint64> active_;
    bool enabled_ = false;
};
