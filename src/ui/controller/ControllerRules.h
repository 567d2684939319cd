#pragma once

#include "drivers/camera/panel/CameraPanelKeys.h"
#include "links/DeviceLink.h"
#include "ui/design/SystemColor.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class ConnectionStore;
class LinkStore;
struct Port;
struct RouterConnection;
struct SonyProxyRoute;

// What the controller panel shows, derived from a panel's published settings, the registry and
// the links. Pure functions except `cameraOnBus`, which reads the switcher's live controller.
namespace ControllerRules {

using Settings = QMap<QString, QString>;
using SelectionSource = CameraPanelKeys::SelectionSource;

// The value of a setting, none when missing or empty.
std::optional<QString> fact(const Settings &settings, const QString &key);
std::optional<qint64> selected(const Settings &settings);
SelectionSource selectionSource(const Settings &settings);

// Enabled red-lamp links triggered by a switcher program bus whose switcher is still registered.
QList<DeviceLink> tallyRules(const QList<DeviceLink> &links, const QList<RouterConnection> &connections);
// The camera the tally rules map the switcher's program (bus 0) or preview (bus 1) source to.
std::optional<qint64> cameraOnBus(int bus, const QList<DeviceLink> &rules, ConnectionStore &store);
// The same from a switcher's reading: its mix-effects choice and its routing source on the bus.
std::optional<qint64> cameraFromSource(std::optional<qint64> source, const QList<DeviceLink> &rules);

QString headline(SelectionSource source, std::optional<qint64> selected, std::optional<qint64> live);
// The family that decides the poll rule: a simulator's imitated vendor.
RouterVendor family(const RouterConnection &record);
qint64 pollInterval(const RouterConnection &record);
QString pollExplanation(const RouterConnection &record);
QString proxiedExplanation(qsizetype routes);
QString unavailableExplanation();
// Whether "Clear all tally" has anything to put out.
bool offersClearTally(const QList<RouterConnection> &connections, const QList<DeviceLink> &links);

// --- Proxy routes of a Sony panel
struct RouteCondition {
    enum class Kind { unbound, undiscoverable, heard, offline, notStarted, unheard };
    Kind kind = Kind::offline;
    QString note; // the reason (unbound) or note (undiscoverable)
    QDateTime heard;
    bool operator==(const RouteCondition &) const = default;
};
QList<SonyProxyRoute> proxyRoutes(const RouterConnection &record);
RouteCondition routeCondition(const SonyProxyRoute &route, bool connected, const Settings &settings);
QString conditionSymbol(RouteCondition::Kind kind);
SystemColor conditionTint(RouteCondition::Kind kind);
QString conditionText(const RouteCondition &condition, const QDateTime &now);
std::optional<QString> nextStep(const RouteCondition &condition, const SonyProxyRoute &route,
                                const Settings &settings);
QString routesFootnote();
// A running duration such as "2 min, 5 sec".
QString elapsed(const QDateTime &from, const QDateTime &now);

// --- Links card
QString deviceName(const QUuid &id, const QList<RouterConnection> &connections);
QString ruleSentence(const DeviceLink &link, const QList<RouterConnection> &connections);
// Groups of links sharing an intent, each in stored order; groups with one link left out.
QList<QList<DeviceLink>> duplicateGroups(const QList<DeviceLink> &links);
// The copies to remove: all of each group but the one saved last in this run, else the last stored.
QList<DeviceLink> surplusCopies(const QList<QList<DeviceLink>> &groups, const LinkStore &store);
QString duplicateTitle(int surplus);
QString removeDuplicatesTitle(int surplus);
QString unsureNotice(const QStringList &names);
// The newest log lines' time of day with seconds, in the locale's clock.
QString timeOfDay(const QDateTime &at);

// Port numbers to labels: routers by device number (else index + 1), switchers by index.
QMap<qint64, QString> names(const QList<Port> &ports);
QMap<qint64, QString> switcherSourceNames(const QList<Port> &ports);

} // namespace ControllerRules
