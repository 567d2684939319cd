#include "core/TransferSource.h"

#include "core/HashCombine.h"
#include "core/JsonFields.h"

Json::Result<TransferSource> TransferSource::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto host = fields(Json::requiredString(object, QLatin1StringView("host")));
    const auto hardwareID = fields(Json::optionalString(object, QLatin1StringView("hardwareID")));
    if (!fields)
        return fields.failure();
    return TransferSource{id, name, host, hardwareID};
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
