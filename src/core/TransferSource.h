#pragma once

#include "core/Json.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One deck an offload engine reads, as saved in the engine's device record.
struct TransferSource {
    QUuid id = QUuid::createUuid();
    QString name;
    QString host;
    // The namespaced identity of the unit expected at that host; none until one is confirmed.
    std::optional<QString> hardwareID;

    bool operator==(const TransferSource &) const = default;

    // All keys but "hardwareID" are required.
    static Json::Result<TransferSource> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

size_t qHash(const TransferSource &source, size_t seed = 0) noexcept;
