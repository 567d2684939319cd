#include "links/DeskRouting.h"

namespace {

const DeviceLink::Route *routeAction(const DeviceLink &link)
{
    return std::get_if<DeviceLink::Route>(&link.action);
}

} // namespace

std::optional<DeskRouting::Route> DeskRouting::route(qint64 button, const DeviceLink &link)
{
    const DeviceLink::Route *action = routeAction(link);
    if (!action)
        return std::nullopt;
    std::optional<qint64> input;
    if (const auto entry = link.mapping.constFind(button); entry != link.mapping.cend())
        input = *entry;
    else if (link.passesThroughUnmapped)
        input = button;
    if (!input)
        return std::nullopt;
    qint64 output = action->destination;
    if (link.outputs) {
        if (const auto entry = link.outputs->constFind(button); entry != link.outputs->cend())
            output = *entry;
    }
    return Route{*input, output};
}

DeviceLink DeskRouting::setting(const std::optional<Route> &route, qint64 button, const DeviceLink &link)
{
    const DeviceLink::Route *action = routeAction(link);
    if (!action)
        return link;
    DeviceLink copy = link;
    QMap<qint64, qint64> outputs = link.outputs.value_or(QMap<qint64, qint64>{});
    if (!route) {
        copy.mapping.remove(button);
        outputs.remove(button);
    } else {
        copy.mapping.insert(button, route->input);
        if (route->output == action->destination)
            outputs.remove(button);
        else
            outputs.insert(button, route->output);
    }
    copy.outputs = outputs.isEmpty() ? std::nullopt : std::optional(outputs);
    return copy;
}

DeviceLink DeskRouting::explicitly(const DeviceLink &link, const QSet<qint64> &cameraButtons)
{
    if (!routeAction(link) || !link.passesThroughUnmapped)
        return link;
    DeviceLink copy = link;
    for (qint64 button : cameraButtons) {
        if (!copy.mapping.contains(button))
            copy.mapping.insert(button, button);
    }
    copy.passesThroughUnmapped = false;
    return copy;
}
