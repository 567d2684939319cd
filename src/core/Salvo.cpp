#include "core/Salvo.h"

#include "core/JsonFields.h"

#include <QJsonArray>

namespace {

Json::Result<QList<Route>> readRoutes(const QJsonObject &object)
{
    constexpr QLatin1StringView key("routes");
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::unexpected(Json::missingKey(key));
    if (!value.isArray())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("a list of routes")));
    const QJsonArray array = value.toArray();
    QList<Route> routes;
    routes.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::unexpected(Json::wrongType(key, QLatin1StringView("a list of routes")));
        const auto route = Route::fromJson(element.toObject());
        if (!route)
            return std::unexpected(route.error());
        routes.append(*route);
    }
    return routes;
}

} // namespace

Json::Result<Salvo> Salvo::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto routes = fields(readRoutes(object));
    const auto savedAt = fields(Json::optionalDate(object, QLatin1StringView("savedAt")));
    const auto panelID = fields(Json::optionalUuid(object, QLatin1StringView("panelID")));
    if (!fields)
        return fields.failure();
    return Salvo{id, name, routes, savedAt, panelID};
}

QJsonObject Salvo::toJson() const
{
    QJsonArray routeArray;
    for (const Route &route : routes)
        routeArray.append(route.toJson());
    QJsonObject object{
        {QLatin1StringView("id"), Json::uuidText(id)},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("routes"), routeArray},
    };
    if (savedAt)
        object.insert(QLatin1StringView("savedAt"), Json::dateText(*savedAt));
    if (panelID)
        object.insert(QLatin1StringView("panelID"), Json::uuidText(*panelID));
    return object;
}

size_t qHash(const Salvo &salvo, size_t seed) noexcept
{
    seed = qHashMulti(seed, salvo.id, salvo.name, salvo.routes.size());
    for (const Route &route : salvo.routes)
        seed = qHashMulti(seed, route.level, route.destination, route.source);
    seed = qHashMulti(seed, salvo.savedAt.has_value(), salvo.savedAt.value_or(QDateTime()));
    return qHashMulti(seed, salvo.panelID.has_value(), salvo.panelID.value_or(QUuid()));
}
