#include "ui/routelog/DeviceHeaderText.h"

#include "control/RouterController.h"
#include "core/PTZModel.h"
#include "core/RouterConnection.h"
#include "core/RouterState.h"

namespace DeviceHeaderText {

namespace {
RouterVendor effectiveVendor(const RouterConnection &connection)
{
    if (connection.vendor == RouterVendor::simulator)
        return connection.simulates.value_or(RouterVendor::simulator);
    return connection.vendor;
}

QString sourceWord(bool matrix)
{
    return matrix ? QStringLiteral("sources") : QStringLiteral("in");
}

QString destinationWord(bool matrix)
{
    return matrix ? QStringLiteral("destinations") : QStringLiteral("out");
}
} // namespace

QString model(const RouterConnection &connection, const RouterState &state)
{
    if (!state.model.isEmpty())
        return state.model;
    if (connection.vendor != RouterVendor::simulator) {
        if (const std::optional<PTZModel> described = connection.describedModel())
            return described->label;
        return RouterVendors::displayName(connection.vendor);
    }
    return RouterVendors::displayName(RouterVendor::simulator);
}

bool isRoutingMatrix(const RouterConnection &connection, const RouterState &state)
{
    return connection.vendor == RouterVendor::blackmagicVideohub &&
        !QLocale().toLower(state.model).contains(QStringLiteral("videohub"));
}

QString specs(const Counts &counts, bool routingMatrix)
{
    const QString in = QLatin1Char(' ') + sourceWord(routingMatrix);
    const QString out = QLatin1Char(' ') + destinationWord(routingMatrix);
    if (counts.visible)
        return QStringLiteral("%1 of %2%3 × %4 of %5%6 · ")
                   .arg(counts.visible->first)
                   .arg(counts.sources)
                   .arg(in)
                   .arg(counts.visible->second)
                   .arg(counts.destinations)
                   .arg(out) +
            counts.level;
    if (counts.sources == 0 && counts.destinations == 0)
        return counts.level;
    return QString::number(counts.sources) + in + QStringLiteral(" × ") +
        QString::number(counts.destinations) + out + QStringLiteral(" · ") + counts.level;
}

QString specsTemplate(qsizetype sources, qsizetype destinations, const QStringList &levelNames,
                      const QString &fallbackLevel, bool routingMatrix)
{
    QString longest = levelNames.isEmpty() ? fallbackLevel : levelNames.constFirst();
    for (const QString &name : levelNames)
        if (name.size() > longest.size())
            longest = name;
    return specs({sources, destinations, longest, std::pair{sources, destinations}}, routingMatrix);
}

QString address(const RouterConnection &connection)
{
    switch (connection.vendor) {
    case RouterVendor::blackmagicCapture:
        return QStringLiteral("This computer");
    case RouterVendor::blackmagicMediaPlayer:
        return connection.host.isEmpty() ? QStringLiteral("Not cabled yet") : QStringLiteral("This computer");
    case RouterVendor::simulator:
        return QStringLiteral("Demo");
    case RouterVendor::hyperDeckTransport:
        return {};
    default:
        break;
    }
    if (!connection.host.isEmpty())
        return connection.host;
    if (connection.bonjourName)
        return *connection.bonjourName;
    return QStringLiteral("No address");
}

std::optional<QString> specs(const RouterController &controller)
{
    if (controller.deviceKind() != DeviceKind::router)
        return std::nullopt;
    const RouterState &state = controller.state();
    Counts counts{state.sources.size(), state.destinations.size(),
                  controller.levelName(controller.primaryLevel()), std::nullopt};
    if (controller.activePanel())
        counts.visible =
            std::pair{controller.visibleSources().size(), controller.visibleDestinations().size()};
    return specs(counts, isRoutingMatrix(controller.connection(), state));
}

QString specsTemplate(const RouterController &controller)
{
    const RouterState &state = controller.state();
    QStringList names;
    for (const RouterLevel &level : state.levels)
        names.append(level.name);
    return specsTemplate(state.sources.size(), state.destinations.size(), names,
                         controller.levelName(controller.primaryLevel()),
                         isRoutingMatrix(controller.connection(), state));
}

QString vendorSymbol(const RouterConnection &connection)
{
    return RouterVendors::symbol(effectiveVendor(connection));
}

} // namespace DeviceHeaderText
