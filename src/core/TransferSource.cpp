#include "core/TransferSource.h"

#include "core/HashCombine.h"

Json::Result<TransferSource> TransferSource::fromJson(const QJsonObject &object)
{
    const auto id = Json::requiredUuid(object, QLatin1StringView("id"));
    if (!id)
        return std::unexpected(id.error());
    const auto name = Json::requiredString(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    const auto host = Json::requiredString(object, QLatin1StringView("host"));
    if (!host)
        return std::unexpected(host.error());
    const auto hardwareID = Json::optionalString(object, QLatin1StringView("hardwareID"));
    if (!hardwareID)
        return std::unexpected(hardwareID.error());
    return TransferSource{*id, *name, *host, *hardwareID};
}

QJsonObject TransferSource::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), Json::uuidText(id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("host"), host},
    };
    if (hardwareID)
        object.insert(QStringLiteral("hardwareID"), *hardwareID);
    return object;
}

size_t qHash(const TransferSource &source, size_t seed) noexcept
{
    return HashCombine(seed).add(source.id).add(source.name).add(source.host).add(source.hardwareID).value();
}
