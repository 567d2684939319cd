#include "core/Port.h"

#include "core/EnumNames.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

namespace {
constexpr auto portKindNames = enumNames<PortKind>("source", "destination");
} // namespace

QString PortKinds::rawValue(PortKind kind)
{
    return portKindNames.rawValue(kind);
}

std::optional<PortKind> PortKinds::fromRaw(QStringView text)
{
    return portKindNames.fromRaw(text);
}

QString Port::id() const
{
    return PortKinds::rawValue(kind) % QLatin1Char('-') % QString::number(index);
}

Json::Result<Port> Port::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto index = fields(Json::requiredInt(object, QLatin1StringView("index")));
    const auto kindText = fields(Json::requiredString(object, QLatin1StringView("kind")));
    const auto kind =
        fields(PortKinds::fromRaw(kindText), QLatin1StringView("kind"), QLatin1StringView("a port kind"));
    const auto label = fields(Json::requiredString(object, QLatin1StringView("label")));
    const auto deviceNumber = fields(Json::optionalInt(object, QLatin1StringView("deviceNumber")));
    if (!fields)
        return fields.failure();
    return Port{index, kind, label, deviceNumber};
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
