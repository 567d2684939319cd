#include "core/SonyProxyRoute.h"

#include "core/HashCombine.h"
#include "core/JsonNumbers.h"

Json::Result<SonyProxyRoute> SonyProxyRoute::fromJson(const QJsonObject &object)
{
    const auto id = Json::requiredUuid(object, QLatin1StringView("id"));
    if (!id)
        return std::unexpected(id.error());
    const auto camera = Json::requiredInt(object, QLatin1StringView("camera"));
    if (!camera)
        return std::unexpected(camera.error());
    const auto listenHost = Json::requiredString(object, QLatin1StringView("listenHost"));
    if (!listenHost)
        return std::unexpected(listenHost.error());
    const auto listenPort = Json::requiredInt(object, QLatin1StringView("listenPort"));
    if (!listenPort)
        return std::unexpected(listenPort.error());
    const auto cameraHost = Json::requiredString(object, QLatin1StringView("cameraHost"));
    if (!cameraHost)
        return std::unexpected(cameraHost.error());
    const auto cameraPort = Json::requiredInt(object, QLatin1StringView("cameraPort"));
    if (!cameraPort)
        return std::unexpected(cameraPort.error());
    return SonyProxyRoute{*id, *camera, *listenHost, *listenPort, *cameraHost, *cameraPort};
}

QJsonObject SonyProxyRoute::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), Json::uuidText(id)}, {QStringLiteral("camera"), camera},
        {QStringLiteral("listenHost"), listenHost}, {QStringLiteral("listenPort"), listenPort},
        {QStringLiteral("cameraHost"), cameraHost}, {QStringLiteral("cameraPort"), cameraPort},
    };
}

size_t qHash(const SonyProxyRoute &route, size_t seed) noexcept
{
    return HashCombine(seed)
        .add(route.id)
        .add(route.camera)
        .add(route.listenHost)
        .add(route.listenPort)
        .add(route.cameraHost)
        .add(route.cameraPort)
        .value();
}
