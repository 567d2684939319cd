#pragma once

#include "links/DeskRouting.h"
#include "links/PadAssignment.h"
#include "ui/controller/DeskButtons.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class ConnectionStore;
class LinkEngine;
class RouterController;
struct Port;
struct RouterConnection;

// The controller panel's side of its desk buttons: the rows from the registry, the links and the
// live router and switcher, and each edit of a button turned into stored records. Holds the two
// values the panel keeps between edits: the links a camera move left unsure, and the router
// picked while no route link exists.
class DeskWiring {
public:
    static constexpr qint64 defaultButtonCount = 12;

    DeskWiring(ConnectionStore &store, RouterController &controller, LinkEngine *engine);

    // The panel's record: the registry's entry, else the controller's own copy.
    RouterConnection record() const;
    qint64 padCameraCount() const;
    QList<RouterConnection> routersForButtons() const;
    std::optional<RouterConnection> switcherForButtons() const;
    std::optional<DeviceLink> routingLink(const std::optional<QUuid> &router = std::nullopt) const;
    std::optional<RouterConnection> buttonsRouter() const;
    QList<DeviceLink> tallyLinks() const;
    QList<Port> routerInputs() const;
    QList<Port> routerOutputs() const;
    QList<Port> switcherSources() const;
    QList<DeskButton> buttonRows() const;

    void assign(const PadAssignment::Seat &seat, qint64 button);
    void switchRouter(const QUuid &router);
    void setRoute(const std::optional<DeskRouting::Route> &route, qint64 button,
                  const std::optional<QUuid> &router);
    void setTally(const std::optional<qint64> &source, qint64 button);
    void setCount(int count);
    void select(qint64 button);

    const QStringList &unsureAfterMove() const { return unsureAfterMove_; }
    const std::optional<QUuid> &chosenRouter() const { return chosenRouter_; }
    // Called when one of the two values kept here changes: no store announces them.
    void onKeptChange(std::function<void()> changed) { keptChanged_ = std::move(changed); }

private:
    QList<Port> portsOf(const std::optional<RouterConnection> &record, bool destinations) const;
    void rearm() const;

    ConnectionStore &store_;
    RouterController &controller_;
    QPointer<LinkEngine> engine_;
    QStringList unsureAfterMove_;
    std::optional<QUuid> chosenRouter_;
    std::function<void()> keptChanged_;
};
