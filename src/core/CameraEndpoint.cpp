#include "core/CameraEndpoint.h"

#include "core/HashCombine.h"
#include "core/JsonNumbers.h"

QString CameraEndpoint::displayName() const
{
    if (!name.isEmpty())
        return name;
    return QStringLiteral("Camera ") + QString::number(number);
}

Json::Result<CameraEndpoint> CameraEndpoint::fromJson(const QJsonObject &object)
{
    const auto id = Json::requiredUuid(object, QLatin1StringView("id"));
    if (!id)
        return std::unexpected(id.error());
    const auto number = Json::requiredInt(object, QLatin1StringView("number"));
    if (!number)
        return std::unexpected(number.error());
    const auto name = Json::requiredString(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    const auto host = Json::requiredString(object, QLatin1StringView("host"));
    if (!host)
        return std::unexpected(host.error());
    const auto port = Json::requiredInt(object, QLatin1StringView("port"));
    if (!port)
        return std::unexpected(port.error());
    const auto profileName = Json::optionalString(object, QLatin1StringView("profileName"));
    if (!profileName)
        return std::unexpected(profileName.error());
    const auto transportRaw = Json::optionalString(object, QLatin1StringView("transportRaw"));
    if (!transportRaw)
        return std::unexpected(transportRaw.error());
    return CameraEndpoint{*id, *number, *name, *host, *port, *profileName, *transportRaw};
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
