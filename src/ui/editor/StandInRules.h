#pragma once

#include "core/NetworkInterface.h"
#include "core/RouterConnection.h"
#include "core/SonyProxyRoute.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// The rules of a Sony panel's stand-in cameras: where stand-ins go, which address is suggested,
// what the running panel reports about each and the four-step checklist built from it.
namespace StandInRules {

// What the connected panel publishes about one stand-in.
struct RouteFacts {
    bool connected = false;
    bool started = false;
    bool bound = false;
    QString failure;
    bool discoverable = false;
    QString discoveryIdentity;
    QString discoveryNote;
    bool heard = false;
    bool operator==(const RouteFacts &) const = default;
};

enum class StepState { done, pending, failed };

// The facts of a route from the panel's published settings; all defaults for a record being added
// or a panel that is not connected.
RouteFacts facts(const QMap<QString, QString> &config, bool connected, bool isNew,
                 const SonyProxyRoute &route);

std::optional<NetworkInterface> proxyInterface(const QString &panelHost,
                                               const QList<NetworkInterface> &interfaces);
QString noProxyInterfaceReason(const QString &panelHost, const QList<NetworkInterface> &interfaces);
std::optional<QString> suggestedListenHost(const RouterConnection &draft,
                                           const QList<NetworkInterface> &interfaces);
std::optional<int> repeatedCamera(const QList<SonyProxyRoute> &routes);
// A new row: the next camera number and the suggested stand-in address.
SonyProxyRoute nextRoute(const RouterConnection &draft, const QList<NetworkInterface> &interfaces);

struct Step {
    StepState state = StepState::pending;
    QString title;
    bool operator==(const Step &) const = default;
};

struct Checklist {
    std::array<Step, 4> steps;
    // The step whose detail shows (1 to 4), or 0 when none does.
    int current = 0;
    bool operator==(const Checklist &) const = default;
};

// None while the route has no stand-in address.
std::optional<Checklist> checklist(const SonyProxyRoute &route, const RouteFacts &live,
                                   const QList<NetworkInterface> &interfaces);

QString stepOneDetail(const QString &address, const RouterConnection &draft,
                      const QList<NetworkInterface> &interfaces);
QString stepTwoDetail(StepState state, const RouteFacts &live, bool isNew);
QString stepThreeDetail(const SonyProxyRoute &route, const RouteFacts &live, bool isNew);
QString setupToolText(const SonyProxyRoute &route, const RouteFacts &live, const std::optional<QString> &mac);
QString noCameraNote(const SonyProxyRoute &route);
// The stand-in line: the words before and after the address it answers as, which is shown in the
// monospaced caption font.
struct StandInWords {
    QString lead;
    QString address;
    QString trail;
};
StandInWords standInWords(const SonyProxyRoute &route);
QString standInText(const SonyProxyRoute &route);
QString interfaceFooter(const RouterConnection &draft, const QList<NetworkInterface> &interfaces);

// A camera the browser found taken into the routes: an open row of its number gets its address,
// else a new row is added.
void use(RouterConnection &draft, const SonyControllerDiscovery::Found &found,
         const QList<NetworkInterface> &interfaces);
// What a found device's row says under its summary, and whether it offers "Use".
struct FoundNote {
    QString note;
    bool offersUse = false;
    bool operator==(const FoundNote &) const = default;
};
FoundNote foundNote(const RouterConnection &draft, const SonyControllerDiscovery::Found &found);

} // namespace StandInRules
