#include "core/SonyProxyRoute.h"

#include "core/HashCombine.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

Json::Result<SonyProxyRoute> SonyProxyRoute::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto camera = fields(Json::requiredInt(object, QLatin1StringView("camera")));
    const auto listenHost = fields(Json::requiredString(object, QLatin1StringView("listenHost")));
    const auto listenPort = fields(Json::requiredInt(object, QLatin1StringView("listenPort")));
    const auto cameraHost = fields(Json::requiredString(object, QLatin1StringView("cameraHost")));
    const auto cameraPort = fields(Json::requiredInt(object, QLatin1StringView("cameraPort")));
    if (!fields)
        return fields.failure();
    return SonyProxyRoute{id, camera, listenHost, listenPort, cameraHost, cameraPort};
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
