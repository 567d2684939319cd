#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// A saved arrangement of a switcher's multiviewer: window number -> source identifier.
// Saved times are written as seconds since 2001-01-01 00:00:00 UTC.
struct MultiViewPreset {
    QUuid id = QUuid::createUuid();
    QString name;
    qint64 multiViewer = 0;
    std::optional<qint64> layout;
    QMap<qint64, qint64> windows;
    std::optional<QDateTime> savedAt;

    // "1 window", "4 windows and the layout".
    QString summary() const;

    static Json::Result<MultiViewPreset> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const MultiViewPreset &) const = default;
};

size_t qHash(const MultiViewPreset &preset, size_t seed = 0) noexcept;
