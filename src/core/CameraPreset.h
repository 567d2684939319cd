#pragma once

#include "core/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One preset slot of a camera head, numbered from 1.
struct CameraPreset {
    int id = 1;
    QString name;

    bool operator==(const CameraPreset &) const = default;

    // The slots of a head without stored names: 1 to count (at least one), with stock names.
    static QList<CameraPreset> defaults(int count);

    // Both keys are required.
    static Json::Result<CameraPreset> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

size_t qHash(const CameraPreset &preset, size_t seed = 0) noexcept;
