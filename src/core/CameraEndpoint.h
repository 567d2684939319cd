#pragma once

#include "core/Json.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// One camera head of a camera rig: its number within the rig and how to reach it.
struct CameraEndpoint {
    QUuid id = QUuid::createUuid();
    int number = 1;
    QString name;
    QString host;
    int port = 0;
    // The camera profile this head uses, by name.
    std::optional<QString> profileName;
    // "udp" selects VISCA over UDP with the VISCA-over-IP header; anything else selects TCP.
    std::optional<QString> transportRaw;

    bool operator==(const CameraEndpoint &) const = default;

    // The name, or "Camera " and the number when the operator gave none.
    QString displayName() const;

    // "id", "number", "name", "host" and "port" are required.
    static Json::Result<CameraEndpoint> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

size_t qHash(const CameraEndpoint &endpoint, size_t seed = 0) noexcept;
