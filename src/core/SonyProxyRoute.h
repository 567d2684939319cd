#pragma once

#include "core/Json.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

// One camera relayed for a Sony remote panel: the stand-in address on this computer the panel is
// pointed at, and the real camera behind it.
struct SonyProxyRoute {
    QUuid id = QUuid::createUuid();
    int camera = 1;
    QString listenHost;
    int listenPort = 0;
    QString cameraHost;
    int cameraPort = 0;

    bool operator==(const SonyProxyRoute &) const = default;

    // All six keys are required; texts are kept exactly as saved.
    static Json::Result<SonyProxyRoute> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

size_t qHash(const SonyProxyRoute &route, size_t seed = 0) noexcept;
