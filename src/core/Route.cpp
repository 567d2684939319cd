#include "core/Route.h"

#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

Json::Result<Route> Route::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto level = fields(Json::requiredInt(object, QLatin1StringView("level")));
    const auto destination = fields(Json::requiredInt(object, QLatin1StringView("destination")));
    const auto source = fields(Json::requiredInt(object, QLatin1StringView("source")));
    if (!fields)
        return fields.failure();
    return Route{level, destination, source};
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
