#include "core/CameraEndpoint.h"

#include "core/HashCombine.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

QString CameraEndpoint::displayName() const
{
    if (!name.isEmpty())
        return name;
    return QStringLiteral("Camera ") + QString::number(number);
}

Json::Result<CameraEndpoint> CameraEndpoint::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto number = fields(Json::requiredInt(object, QLatin1StringView("number")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto host = fields(Json::requiredString(object, QLatin1StringView("host")));
    const auto port = fields(Json::requiredInt(object, QLatin1StringView("port")));
    const auto profileName = fields(Json::optionalString(object, QLatin1StringView("profileName")));
    const auto transportRaw = fields(Json::optionalString(object, QLatin1StringView("transportRaw")));
    if (!fields)
        return fields.failure();
    return CameraEndpoint{id, number, name, host, port, profileName, transportRaw};
}

QJsonObject CameraEndpoint::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), Json::uuidText(id)},
        {QStringLiteral("number"), number},
        {QStringLiteral("name"), name},
        {QStringLiteral("host"), host},
        {QStringLiteral("port"), port},
    };
    if (profileName)
        object.insert(QStringLiteral("profileName"), *profileName);
    if (transportRaw)
        object.insert(QStringLiteral("transportRaw"), *transportRaw);
    return object;
}

size_t qHash(const CameraEndpoint &endpoint, size_t seed) noexcept
{
    return HashCombine(seed)
        .add(endpoint.id)
        .add(endpoint.number)
        .add(endpoint.name)
        .add(endpoint.host)
        .add(endpoint.port)
        .add(endpoint.profileName)
        .add(endpoint.transportRaw)
        .value();
}
