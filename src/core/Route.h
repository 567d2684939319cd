#pragma once

#include "core/Json.h"

#include <QHashFunctions>
#include <QJsonObject>

// One crosspoint: on `level`, `destination` is fed by `source`. A list of routes is the unit of
// a multi-route take and of a salvo.
struct Route {
    int level = 0;
    int destination = 0;
    int source = 0;

    static Json::Result<Route> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const Route &) const = default;
};

size_t qHash(const Route &route, size_t seed = 0) noexcept;
