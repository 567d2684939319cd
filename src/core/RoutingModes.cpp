#include "core/RoutingModes.h"

#include "core/EnumNames.h"

namespace {

constexpr auto takeModeNames = enumNames<TakeMode>("immediate", "confirm");
constexpr auto routeViewModeNames = enumNames<RouteViewMode>("matrix", "list");
constexpr auto routingDirectionNames = enumNames<RoutingDirection>("destinationLed", "sourceLed");

} // namespace

QString TakeModes::rawValue(TakeMode mode)
{
    return takeModeNames.rawValue(mode);
}

std::optional<TakeMode> TakeModes::fromRaw(QStringView text)
{
    return takeModeNames.fromRaw(text);
}

const QList<TakeMode> &TakeModes::allCases()
{
    static const QList<TakeMode> cases{TakeMode::immediate, TakeMode::confirm};
    return cases;
}

QString RouteViewModes::rawValue(RouteViewMode mode)
{
    return routeViewModeNames.rawValue(mode);
}

std::optional<RouteViewMode> RouteViewModes::fromRaw(QStringView text)
{
    return routeViewModeNames.fromRaw(text);
}

const QList<RouteViewMode> &RouteViewModes::allCases()
{
    static const QList<RouteViewMode> cases{RouteViewMode::matrix, RouteViewMode::list};
    return cases;
}

QString RoutingDirections::rawValue(RoutingDirection direction)
{
    return routingDirectionNames.rawValue(direction);
}

std::optional<RoutingDirection> RoutingDirections::fromRaw(QStringView text)
{
    return routingDirectionNames.fromRaw(text);
}

const QList<RoutingDirection> &RoutingDirections::allCases()
{
    static const QList<RoutingDirection> cases{RoutingDirection::destinationLed, RoutingDirection::sourceLed};
    return cases;
}
