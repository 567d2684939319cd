#include "core/RouterLevel.h"

#include "core/JsonNumbers.h"

#include <array>

namespace {

constexpr std::array levelKindNames{"video", "audio", "data", "multi"};

}

QString LevelKinds::rawValue(LevelKind kind)
{
    return QLatin1StringView(levelKindNames[static_cast<size_t>(kind)]);
}

std::optional<LevelKind> LevelKinds::fromRaw(QStringView text)
{
    for (size_t i = 0; i < levelKindNames.size(); ++i) {
        if (text == QLatin1StringView(levelKindNames[i]))
            return static_cast<LevelKind>(i);
    }
    return std::nullopt;
}

Json::Result<RouterLevel> RouterLevel::fromJson(const QJsonObject &object)
{
    const auto index = Json::requiredInt(object, QLatin1StringView("index"));
    if (!index)
        return std::unexpected(index.error());
    const auto name = Json::requiredString(object, QLatin1StringView("name"));
    if (!name)
        return std::unexpected(name.error());
    const auto kindText = Json::requiredString(object, QLatin1StringView("kind"));
    if (!kindText)
        return std::unexpected(kindText.error());
    const auto kind = LevelKinds::fromRaw(*kindText);
    if (!kind)
        return std::unexpected(Json::wrongType(QLatin1StringView("kind"), QLatin1StringView("a level kind")));
    return RouterLevel{*index, *name, *kind};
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
