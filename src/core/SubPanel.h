#pragma once

#include "core/Json.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

// A virtual panel: the subset of a device's ports that it shows.
struct SubPanel {
    QUuid id;
    QString name;
    QList<int> sourceIndices;
    QList<int> destinationIndices;

    static Json::Result<SubPanel> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const SubPanel &) const = default;
};

size_t qHash(const SubPanel &panel, size_t seed = 0) noexcept;
