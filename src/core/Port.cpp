#include "core/Port.h"

#include "core/JsonNumbers.h"

QString PortKinds::rawValue(PortKind kind)
{
    return kind == PortKind::source ? QStringLiteral("source") : QStringLiteral("destination");
}

std::optional<PortKind> PortKinds::fromRaw(QStringView text)
{
    if (text == QLatin1StringView("source"))
        return PortKind::source;
    if (text == QLatin1StringView("destination"))
        return PortKind::destination;
    return std::nullopt;
}

QString Port::id() const
{
    return PortKinds::rawValue(kind) % QLatin1Char('-') % QString::number(index);
}

Json::Result<Port> Port::fromJson(const QJsonObject &object)
{
    const auto index = Json::requiredInt(object, QLatin1StringView("index"));
    if (!index)
        return std::unexpected(index.error());
    const auto kindText = Json::requiredString(object, QLatin1StringView("kind"));
    if (!kindText)
        return std::unexpected(kindText.error());
    const auto kind = PortKinds::fromRaw(*kindText);
    if (!kind)
        return std::unexpected(Json::wrongType(QLatin1StringView("kind"), QLatin1StringView("a port kind")));
    const auto label = Json::requiredString(object, QLatin1StringView("label"));
    if (!label)
        return std::unexpected(label.error());
    const auto deviceNumber = Json::optionalInt(object, QLatin1StringView("deviceNumber"));
    if (!deviceNumber)
        return std::unexpected(deviceNumber.error());
    return Port{*index, *kind, *label, *deviceNumber};
}

QJsonObject Port::toJson() const
{
    QJsonObject object{
        {QLatin1StringView("index"), index},
        {QLatin1StringView("kind"), PortKinds::rawValue(kind)},
        {QLatin1StringView("label"), label},
    };
    if (deviceNumber)
        object.insert(QLatin1StringView("deviceNumber"), *deviceNumber);
    return object;
}

size_t qHash(const Port &port, size_t seed) noexcept
{
    return qHashMulti(seed, port.index, port.kind, port.label, port.deviceNumber.has_value(),
                      port.deviceNumber.value_or(0));
}
