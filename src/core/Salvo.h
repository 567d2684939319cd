#pragma once

#include "core/Json.h"
#include "core/Route.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A saved set of routes, for the whole device or for one virtual panel (`panelID`).
struct Salvo {
    QUuid id;
    QString name;
    QList<Route> routes;
    std::optional<QDateTime> savedAt;
    std::optional<QUuid> panelID;

    static Json::Result<Salvo> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

    bool operator==(const Salvo &) const = default;
};

size_t qHash(const Salvo &salvo, size_t seed = 0) noexcept;
