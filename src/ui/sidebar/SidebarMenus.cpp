/*
 * Works out what the context menus of devices, group members and groups contain, as lists of plain
 * items, and turns such a list into a QMenu. The item functions read the store when the menu is
 * put together, so titles and the choice of entries reflect that moment. Their actions run later,
 * when things may have changed, so they hold a guarded pointer to the store along with ids or
 * copied records, and several look the entry up again before acting. Requests that need a dialog
 * go out through the hooks, each tested before it is called.
 */
#include "ui/sidebar/SidebarMenus.h"

#include "control/RouterController.h"
#include "core/DeviceKind.h"
#include "core/ReportableError.h"
#include "core/RouterVendor.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ViewServices.h"
#include "ui/sidebar/SidebarText.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QStringBuilder>
#include <QWidgetAction>

namespace SidebarMenus {

namespace {

using Kind = SidebarMenuItem::Kind;

SidebarMenuItem separator()
{
    // The fields are filled by position: kind, title, symbol, destructive flag and action come
    // first, and the report context is the seventh. A change to that order has to be followed in
    // each braced item here.
    return {Kind::separator, {}, {}, false, {}, {}, {}};
}

SidebarMenuItem item(const QString &title, const QString &symbol, std::function<void()> action,
                     bool destructive = false)
{
    return {Kind::action, title, symbol, destructive, std::move(action), {}, {}};
}

// The entry as the registry holds it now; none when it is gone.
std::optional<RouterConnection> current(ConnectionStore &store, const QUuid &id)
{
    // The record is returned as a copy, so it stays valid when the action that asked for it goes
    // on to change the registry.
    for (const RouterConnection &record : store.connections()) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

SidebarMenuItem connectItem(ConnectionStore &store, const RouterConnection &device)
{
    const QPointer<ConnectionStore> registry(&store);
    const QUuid id = device.id;
    // The connection state settles the title and which call the action makes; it is not read again
    // when the entry is chosen.
    if (store.controller(device)->isConnected()) {
        return item(QStringLiteral("Disconnect"), QStringLiteral("bolt.slash"), [registry, id] {
            // The device is looked up by id at the time of choosing. If the store has gone or the
            // entry was deleted while the menu was open, nothing happens, and otherwise the
            // controller is asked for with the present record.
            if (const auto record = registry ? current(*registry, id) : std::nullopt)
                registry->controller(*record)->disconnect();
        });
    }
    return item(QStringLiteral("Connect"), QStringLiteral("bolt.fill"), [registry, id] {
        if (const auto record = registry ? current(*registry, id) : std::nullopt)
            registry->controller(*record)->connect();
    });
}

bool addressCopyable(const RouterConnection &device)
{
    // These vendors get no Copy entry whatever their host field holds; for the others an empty
    // host is enough to leave it out.
    switch (device.vendor) {
    case RouterVendor::simulator:
    case RouterVendor::blackmagicCapture:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        return false;
    default:
        return !device.host.isEmpty();
    }
}

void editItem(QList<SidebarMenuItem> &items, ConnectionStore &store, const RouterConnection &device)
{
    const QPointer<ConnectionStore> registry(&store);
    // The editor is given the record as it was when the menu was put together.
    items.append(item(QStringLiteral("Edit…"), QStringLiteral("pencil"), [registry, device] {
        if (registry)
            registry->setEditorTarget(EditorTarget{EditorTarget::Existing{device}});
    }));
}

// Move Up and Move Down look the device up again when chosen.
void moveItems(QList<SidebarMenuItem> &items, ConnectionStore &store, const RouterConnection &device)
{
    const QList<RouterConnection> loose = store.looseConnections();
    const auto at =
        std::find_if(loose.cbegin(), loose.cend(), [&](const auto &r) { return r.id == device.id; });
    // A device that is not among the loose ones, such as a group's member, gets no move entries.
    if (at == loose.cend())
        return;
    const qsizetype i = at - loose.cbegin();
    const QPointer<ConnectionStore> registry(&store);
    const QUuid id = device.id;
    const auto move = [registry, id](int step) {
        if (!registry)
            return;
        const QList<RouterConnection> now = registry->looseConnections();
        const auto found = std::find_if(now.cbegin(), now.cend(), [&](const auto &r) { return r.id == id; });
        if (found == now.cend())
            return;
        const int index = int(found - now.cbegin());
        // The list may have changed since the menu opened, so the ends are checked again. Up
        // passes index - 1 but down passes index + 2, a target counted as the gap before a row
        // while the moved one is still in place: for B at 1 in A, B, C, D, moving down calls
        // moveLoose with 1 and 3, the gap after C.
        if (step < 0 && index > 0)
            registry->moveLoose({index}, index - 1);
        else if (step > 0 && index < now.size() - 1)
            registry->moveLoose({index}, index + 2);
    };
    // The first device gets no Move Up and the last no Move Down, so a single loose device gets
    // neither.
    if (i > 0)
        items.append(item(QStringLiteral("Move Up"), QStringLiteral("arrow.up"), [move] { move(-1); }));
    if (i < loose.size() - 1)
        items.append(item(QStringLiteral("Move Down"), QStringLiteral("arrow.down"), [move] { move(1); }));
}

void groupingItems(QList<SidebarMenuItem> &items, ConnectionStore &store, const RouterConnection &device,
                   const SidebarHooks &hooks)
{
    // Returning before the separator keeps the menu from showing one with no grouping entry under
    // it.
    if (!canGroup(store, device))
        return;
    items.append(separator());
    const QList<RouterConnection> partners = store.groupPartners(device);
    // Makes an action for a given set of partners. The set, the device and the hook are copied
    // into it, because the lists here are gone by the time an entry is chosen.
    const auto group = [newGroup = hooks.newGroup, device](const QList<RouterConnection> &with) {
        return [newGroup, device, with] {
            if (newGroup)
                newGroup(device, with);
        };
    };
    // A single partner is offered directly; a submenu appears only when there is a choice to make.
    if (partners.size() == 1) {
        items.append(item(QStringLiteral("Group with ") % partners.first().name,
                          QStringLiteral("rectangle.3.group"), group(partners)));
    } else if (partners.size() > 1) {
        SidebarMenuItem sub{Kind::submenu,
                            QStringLiteral("Group with"),
                            QStringLiteral("rectangle.3.group"),
                            false,
                            {},
                            {},
                            {}};
        const QString noun = DeviceKinds::countNoun(device.kindForLinking());
        // The partners do not count the device itself, hence the added one: with 3 partners the
        // title says "All 4". The plural is made by adding an s, so the noun has to be one that
        // takes it.
        sub.children.append(item(QStringLiteral("All %1 %2s").arg(partners.size() + 1).arg(noun),
                                 QStringLiteral("square.stack.3d.up"), group(partners)));
        sub.children.append(separator());
        // Each of these groups the device with that one partner alone.
        for (const RouterConnection &partner : partners)
            sub.children.append(item(partner.name, {}, group({partner})));
        items.append(sub);
    }
    const QList<DeviceGroup> joinable = store.joinableGroups(device);
    // There can be partners but no group to join, and an empty submenu is not shown.
    if (joinable.isEmpty())
        return;
    SidebarMenuItem sub{Kind::submenu,
                        QStringLiteral("Add to"),
                        QStringLiteral("plus.rectangle.on.folder"),
                        false,
                        {},
                        {},
                        {}};
    const QPointer<ConnectionStore> registry(&store);
    for (const DeviceGroup &target : joinable) {
        // The loop's target is a reference into a local list, so its id is copied into the action.
        sub.children.append(item(target.name, {}, [registry, id = device.id, groupID = target.id] {
            if (registry)
                registry->groups().addMember(id, groupID);
        }));
    }
    items.append(sub);
}

} // namespace

bool canGroup(ConnectionStore &store, const RouterConnection &device)
{
    // A device belongs to at most one group as far as the menu goes: one already grouped is
    // offered neither partners nor groups.
    if (!DeviceKinds::canGroup(device.kindForLinking()) || store.groups().isGrouped(device.id))
        return false;
    return !store.groupPartners(device).isEmpty() || !store.joinableGroups(device).isEmpty();
}

QVariantMap reportContext(ConnectionStore &store, const RouterConnection &device)
{
    // Opening a menu should not create a controller just for a report, so only an existing one is
    // asked, and there may be none.
    const RouterController *controller = store.existingController(device.id);
    if (controller && controller->lastReportable())
        return ReportButtonRequest::contextOf(*controller->lastReportable());
    // With no error to report, the error fields are present but empty, and the source and the
    // device kind are still filled in.
    return {{QStringLiteral("source"), QStringLiteral("menu")},
            {QStringLiteral("errorCategory"), QString()},
            {QStringLiteral("errorCode"), QString()},
            {QStringLiteral("operation"), QString()},
            {QStringLiteral("correlationID"), QString()},
            {QStringLiteral("message"), QString()},
            {QStringLiteral("deviceKind"), RouterVendors::displayName(device.vendor)}};
}

QList<SidebarMenuItem> duplicateItems(ConnectionStore &store, const RouterConnection &device)
{
    const QList<RouterConnection> twins = store.duplicates(device);
    if (twins.isEmpty())
        return {};
    // The device itself competes with its duplicates for being the one kept. The title names the
    // survivor only when it is another entry; when it is this device, or there is none, it says
    // "Keep This One".
    const std::optional<RouterConnection> survivor = store.survivor(QList<RouterConnection>{device} + twins);
    const QString title = survivor && survivor->id != device.id
        ? QStringLiteral("Merge Duplicates — Keep ") % SidebarText::quoted(survivor->name)
        : QStringLiteral("Merge Duplicates — Keep This One");
    const QPointer<ConnectionStore> registry(&store);
    // The separator comes along with the entry, so a caller can append the result as it is and a
    // device without duplicates adds nothing.
    return {separator(), item(title, QStringLiteral("arrow.triangle.merge"), [registry, device] {
                if (registry)
                    registry->mergeDuplicates(device);
            })};
}

QList<SidebarMenuItem> identifyItems(ConnectionStore &store, const RouterConnection &device)
{
    QList<SidebarMenuItem> items;
    RouterController *controller = store.controller(device);
    const QPointer<ConnectionStore> registry(&store);
    const IdentityState identity = store.identityState(device);
    // A mismatch alone is not enough: the device must also be connected and have an observed
    // identity, or there would be no answering unit to follow or accept.
    if (identity.isMismatch() && controller->isConnected() && store.observedIdentity(device.id)) {
        items.append(separator());
        // An empty cycle means no move is offered; accepting the answering unit below is offered
        // either way.
        const QList<RackMove> cycle = ConnectionStore::cycle(device.id, store.rackMoves());
        if (!cycle.isEmpty()) {
            const Endpoint &to = cycle.first().to;
            // Port 9993 is left out of the title and any other is shown, so port 9994 appears
            // after the host as ":9994".
            const QString address = to.port == 9993 ? to.host : to.host % u':' % QString::number(to.port);
            QString title = QStringLiteral("Move to ") % address % QStringLiteral(", Where Its Unit Answers");
            // The count warns that choosing the entry changes more than this device: a cycle of 3
            // adds "(moves 3 entries)".
            if (cycle.size() > 1)
                title += QStringLiteral(" (moves %1 entries)").arg(cycle.size());
            // Units may have moved since the menu opened: the cycle is worked out again, and a
            // different one writes nothing.
            items.append(
                item(title, QStringLiteral("arrow.triangle.swap"), [registry, id = device.id, cycle] {
                    if (registry && ConnectionStore::cycle(id, registry->rackMoves()) == cycle)
                        registry->followUnits(cycle, QStringLiteral("Follow the Units"));
                }));
        }
        // The accept entry names the unit when the identity state carries a name for it.
        const QString accept = identity.answeringAs
            ? QStringLiteral("Accept ") % *identity.answeringAs % QStringLiteral(" as This Device")
            : QStringLiteral("Accept the Answering Unit");
        items.append(item(accept, QStringLiteral("checkmark.seal"), [registry, id = device.id] {
            if (registry)
                registry->confirmIdentities({id}, QStringLiteral("Accept Answering Unit"));
        }));
    }
    // A simulator counts as the vendor it stands in for, so a simulated AJA Ki Pro is left out
    // below just like a real one. One that simulates nothing in particular stays a simulator.
    const RouterVendor effective = controller->connection().vendor == RouterVendor::simulator
        ? controller->connection().simulates.value_or(RouterVendor::simulator)
        : controller->connection().vendor;
    if (controller->deviceKind() == DeviceKind::deck && effective != RouterVendor::ajaKiPro &&
        controller->isConnected()) {
        items.append(separator());
        const bool flashing = controller->isIdentifying();
        // This action holds the controller itself, guarded, so it does nothing if the controller
        // is destroyed while the menu is open.
        const QPointer<RouterController> target(controller);
        items.append(
            item(flashing ? QStringLiteral("Stop Flashing") : QStringLiteral("Identify — Flash This Deck"),
                 flashing ? QStringLiteral("light.beacon.max.fill") : QStringLiteral("light.beacon.max"),
                 [target] {
                     if (target)
                         target->identify(!target->isIdentifying());
                 }));
    }
    return items;
}

QList<SidebarMenuItem> deviceItems(ConnectionStore &store, const RouterConnection &device,
                                   const SidebarHooks &hooks)
{
    QList<SidebarMenuItem> items;
    if (addressCopyable(device)) {
        items.append(
            item(QStringLiteral("Copy ") % device.host, QStringLiteral("doc.on.doc"), [host = device.host] {
                QGuiApplication::clipboard()->clear();
                QGuiApplication::clipboard()->setText(host);
            }));
        // Added only along with the Copy entry, so a menu without one does not begin with a
        // separator.
        items.append(separator());
    }
    if (device.vendor != RouterVendor::blackmagicCapture)
        editItem(items, store, device);
    items += duplicateItems(store, device);
    items += identifyItems(store, device);
    items.append(connectItem(store, device));
    // This item has no action of its own; its context is handed to the report button made when the
    // menu is built.
    if (hooks.reportAvailable)
        items.append({Kind::report,
                      QStringLiteral("Report a Problem with This Device…"),
                      {},
                      false,
                      {},
                      {},
                      reportContext(store, device)});
    items.append(separator());
    moveItems(items, store, device);
    const auto simulators = std::count_if(store.connections().cbegin(), store.connections().cend(),
                                          [](const auto &r) { return r.vendor == RouterVendor::simulator; });
    // The count takes in every simulator in the registry, and with fewer than two there is nothing
    // to sort.
    if (device.vendor == RouterVendor::simulator && simulators >= 2) {
        const QPointer<ConnectionStore> registry(&store);
        items.append(
            item(QStringLiteral("Sort Simulators A–Z"), QStringLiteral("textformat.abc"), [registry] {
                if (registry)
                    registry->sortSimulators();
            }));
    }
    groupingItems(items, store, device, hooks);
    items.append(separator());
    // The hook is copied into the action, so the hooks passed in need not outlive this call. The
    // final true marks the entry as destructive, which the built menu shows through the action's
    // styling.
    items.append(item(
        QStringLiteral("Delete…"), QStringLiteral("trash"),
        [ask = hooks.askDelete, device] {
            if (ask)
                ask(device);
        },
        true));
    return items;
}

// A member's menu has no moving, grouping or deleting entries, and the hooks go unused; leaving
// the group is its one destructive entry.
QList<SidebarMenuItem> memberItems(ConnectionStore &store, const RouterConnection &member,
                                   const DeviceGroup &group, const SidebarHooks &)
{
    QList<SidebarMenuItem> items;
    editItem(items, store, member);
    items += duplicateItems(store, member);
    items += identifyItems(store, member);
    items.append(connectItem(store, member));
    items.append(separator());
    // The size is taken before the removal: from a group of 2 only one member would remain, so the
    // title warns that the group goes, while a group of 3 keeps two.
    const QString title = group.memberIDs.size() < 3 ? QStringLiteral("Remove from Group (dissolves it)")
                                                     : QStringLiteral("Remove from Group");
    const QPointer<ConnectionStore> registry(&store);
    items.append(item(
        title, QStringLiteral("folder.badge.minus"),
        [registry, id = member.id, groupID = group.id] {
            if (registry)
                registry->groups().removeMember(id, groupID);
        },
        true));
    return items;
}

QList<SidebarMenuItem> groupItems(ConnectionStore &store, const DeviceGroup &group, const SidebarHooks &hooks)
{
    QList<SidebarMenuItem> items;
    items.append(item(QStringLiteral("Rename…"), QStringLiteral("pencil"), [ask = hooks.askRename, group] {
        if (ask)
            ask(group);
    }));
    items.append(separator());
    const QList<DeviceGroup> &groups = store.groups().groups();
    const auto at =
        std::find_if(groups.cbegin(), groups.cend(), [&](const auto &g) { return g.id == group.id; });
    // A group no longer in the registry still gets Rename and Delete, but no move entries.
    if (at != groups.cend()) {
        const qsizetype i = at - groups.cbegin();
        const QPointer<ConnectionStore> registry(&store);
        const auto move = [registry, id = group.id](int step) {
            if (!registry)
                return;
            const QList<DeviceGroup> &now = registry->groups().groups();
            const auto found =
                std::find_if(now.cbegin(), now.cend(), [&](const auto &g) { return g.id == id; });
            if (found == now.cend())
                return;
            const int index = int(found - now.cbegin());
            // The targets are counted as for loose devices: the first of three groups moving down
            // passes 0 and 2, the gap after the second.
            if (step < 0 && index > 0)
                registry->groups().move({index}, index - 1);
            else if (step > 0 && index < now.size() - 1)
                registry->groups().move({index}, index + 2);
        };
        if (i > 0)
            items.append(item(QStringLiteral("Move Up"), QStringLiteral("arrow.up"), [move] { move(-1); }));
        if (i < groups.size() - 1)
            items.append(
                item(QStringLiteral("Move Down"), QStringLiteral("arrow.down"), [move] { move(1); }));
    }
    items.append(separator());
    items.append(item(
        QStringLiteral("Delete…"), QStringLiteral("trash"),
        [ask = hooks.askDeleteGroup, group] {
            if (ask)
                ask(group);
        },
        true));
    return items;
}

// Flattens the items to one list of strings in menu order. A separator becomes "-", and a submenu
// opens with its title and ">" and closes with "<", so a separator followed by "Add to" holding
// "Rack" gives "-", "Add to>", "Rack", "<".
QStringList titles(const QList<SidebarMenuItem> &items)
{
    QStringList out;
    for (const SidebarMenuItem &each : items) {
        switch (each.kind) {
        case Kind::separator:
            out.append(QStringLiteral("-"));
            break;
        case Kind::submenu:
            out.append(each.title + u'>');
            out += titles(each.children);
            out.append(QStringLiteral("<"));
            break;
        default:
            out.append(each.title);
        }
    }
    return out;
}

QPoint besideButton(const QSize &menu, const QRect &button, const QRect &room)
{
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the added ones. A button at 250 and 20 high ends at 269; a menu 200 high would run from 270
    // to 470, too far for a room 300 high.
    const bool roomBelow = button.bottom() + 1 + menu.height() <= room.bottom() + 1;
    const bool roomAbove = button.top() - menu.height() >= room.top();
    // Below is preferred, and is also the fallback when neither side has room. In the example
    // above, 250 - 200 leaves 50, so the menu opens above with its top at 50.
    const int y = roomBelow || !roomAbove ? button.bottom() + 1 : button.top() - menu.height();
    // The menu lines up with the button's left edge and is pushed left to stay in the room: 400
    // wide, with a menu of 150 and a button at 300, gives 250. The room's left edge is applied
    // last, so it wins when the menu is wider than the room.
    const int x = std::max(room.left(), std::min(button.left(), room.right() + 1 - menu.width()));
    return {x, y};
}

// The caller gets a menu owned by the parent, or has to delete it when the parent is null.
QMenu *build(const QList<SidebarMenuItem> &items, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    for (const SidebarMenuItem &each : items) {
        switch (each.kind) {
        case Kind::separator:
            menu->addSeparator();
            break;
        case Kind::submenu: {
            // Submenus are built the same way with this menu as their parent, so they are deleted
            // together with it.
            QMenu *sub = build(each.children, menu);
            sub->setTitle(vtLiteralMnemonics(each.title));
            if (!each.symbol.isEmpty())
                sub->setIcon(SymbolIcon::icon(each.symbol));
            menu->addMenu(sub);
            break;
        }
        case Kind::report: {
            const auto &make = ViewServices::shared().reportButton;
            // The report button comes from a factory that may not be set, and then the entry is
            // left out.
            if (!make)
                break;
            ReportButtonRequest request{QStringLiteral("bug"), each.reportContext, each.title,
                                        ReportButtonRequest::Style::menuItem, false};
            // QMenu::addAction does not take ownership, so the menu is made the holder's parent
            // here; the holder in turn owns the widget it is given.
            auto *holder = new QWidgetAction(menu);
            holder->setDefaultWidget(make(request, menu));
            menu->addAction(holder);
            break;
        }
        case Kind::action: {
            QAction *action = menu->addAction(vtLiteralMnemonics(each.title));
            if (!each.symbol.isEmpty())
                action->setIcon(SymbolIcon::icon(each.symbol));
            if (each.destructive)
                vtDestructiveAction(action);
            // The function is copied into the connection, so the list of items may go away before
            // the menu does. It must not be empty, since calling an empty std::function throws.
            // With the menu as context, the connection ends when the menu is destroyed.
            QObject::connect(action, &QAction::triggered, menu, each.action);
            break;
        }
        }
    }
    return menu;
}

} // namespace SidebarMenus
