#include "core/Route.h"

#include "core/JsonNumbers.h"

Json::Result<Route> Route::fromJson(const QJsonObject &object)
{
    const auto level = Json::requiredInt(object, QLatin1StringView("level"));
    if (!level)
        return std::unexpected(level.error());
    const auto destination = Json::requiredInt(object, QLatin1StringView("destination"));
    if (!destination)
        return std::unexpected(destination.error());
    const auto source = Json::requiredInt(object, QLatin1StringView("source"));
    if (!source)
        return std::unexpected(source.error());
    return Route{*level, *destination, *source};
}

QJsonObject Route::toJson() const
{
    return QJsonObject{
        {QLatin1StringView("level"), level},
        {QLatin1StringView("destination"), destination},
        {QLatin1StringView("source"), source},
    };
}

size_t qHash(const Route &route, size_t seed) noexcept
{
    return qHashMulti(seed, route.level, route.destination, route.source);
}
