#include "core/RouterLevel.h"

#include "core/EnumNames.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

#include <array>

namespace {

constexpr auto levelKindNames = enumNames<LevelKind>("video", "audio", "data", "multi");

}

QString LevelKinds::rawValue(LevelKind kind)
{
    return levelKindNames.rawValue(kind);
}

std::optional<LevelKind> LevelKinds::fromRaw(QStringView text)
{
    return levelKindNames.fromRaw(text);
}

Json::Result<RouterLevel> RouterLevel::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto index = fields(Json::requiredInt(object, QLatin1StringView("index")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto kindText = fields(Json::requiredString(object, QLatin1StringView("kind")));
    const auto kind =
        fields(LevelKinds::fromRaw(kindText), QLatin1StringView("kind"), QLatin1StringView("a level kind"));
    if (!fields)
        return fields.failure();
    return RouterLevel{index, name, kind};
}

QJsonObject RouterLevel::toJson() const
{
    return QJsonObject{
        {QLatin1StringView("index"), index},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("kind"), LevelKinds::rawValue(kind)},
    };
}

size_t qHash(const RouterLevel &level, size_t seed) noexcept
{
    return qHashMulti(seed, level.index, level.name, level.kind);
}
