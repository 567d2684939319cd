/*
 * Splits a group's members into those placed by a deck ID and those free to be reordered, and
 * turns a move among the free ones into a new order written to the group store. The same split
 * decides which move entries a member's menu offers. Menu entries act later, through the view or
 * through a guarded pointer to the member's controller. The connections that could still join the
 * group are picked here too, by kind and by not being grouped yet.
 */
#include "ui/group/DeviceGroupView.h"

#include "control/RouterController.h"
#include "erase/runner/DeckEraseAction.h"
#include "groups/DeviceGroupStore.h"
#include "groups/RackOrder.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "ui/group/GroupEraseSheet.h"

QSet<QUuid> DeviceGroupView::placedIDs() const
{
    // While refreshNow runs, the set it computed is reused; at other times, such as a menu click,
    // it is worked out afresh from the members.
    if (passPlaced_)
        return *passPlaced_;
    QSet<QUuid> placed;
    for (const RouterConnection &member : members())
        if (member.kindForLinking() == DeviceKind::deck && member.deckID)
            placed.insert(member.id);
    return placed;
}

QList<QUuid> DeviceGroupView::freeIDs() const
{
    if (passFree_)
        return *passFree_;
    const QSet<QUuid> placed = placedIDs();
    // Starts from the stored IDs rather than from members(), so an ID without a connection here
    // stays in the list and takes up an index. With A, B, C stored and B placed, the result is A,
    // C and C has index 1.
    QList<QUuid> free = currentGroup().memberIDs;
    free.removeIf([&](const QUuid &id) { return placed.contains(id); });
    return free;
}

bool DeviceGroupView::moveFree(const QUuid &member, int toFree)
{
    // toFree is an index into the free list, not into the stored one. No order from RackOrder
    // means the move is refused and the store stays untouched.
    const std::optional<QList<QUuid>> order =
        RackOrder::moving(member, toFree, currentGroup().memberIDs, placedIDs());
    if (!order)
        return false;
    // A group deleted meanwhile takes no order: the drop is reported as taken only when the
    // store holds the new order afterwards.
    store_.groups().reorder(group_.id, *order);
    const std::optional<DeviceGroup> stored = store_.groups().group(group_.id);
    return stored && stored->memberIDs == *order;
}

bool DeviceGroupView::moveBy(const QUuid &member, int step)
{
    // The step counts among free members, so a placed member lying between two free ones is
    // skipped over. A placed or unknown member gives -1 and does not move.
    const qsizetype at = freeIDs().indexOf(member);
    if (at < 0)
        return false;
    return moveFree(member, int(at) + step);
}

QList<DeviceGroupView::MenuItem> DeviceGroupView::memberMenuItems(const RouterConnection &member)
{
    using Kind = MenuItem::Kind;
    QList<MenuItem> items;
    RouterController *controller = controllerOf(member);
    const bool connected = controller && controller->isConnected();
    const bool hyperDeck = controller && isHyperDeck(*controller);
    // The menu can outlive the controller. The pointer turns null when the controller is
    // destroyed, and the actions check it at click time.
    const QPointer<RouterController> held(controller);
    items.append({Kind::item, QStringLiteral("Edit…"), true, false, {}, [this, member] {
                      store_.setEditorTarget(EditorTarget{EditorTarget::Existing{member}});
                  }});
    if (connected)
        items.append({Kind::item, QStringLiteral("Disconnect"), true, false, {}, [held] {
                          if (held)
                              held->disconnect();
                      }});
    else
        items.append({Kind::item, QStringLiteral("Connect"), true, false, {}, [held] {
                          if (held)
                              held->connect();
                      }});
    if (hyperDeck && connected) {
        // Fixed when the menu is built, so a click does what the label said even if the flashing
        // state has changed since.
        const bool flashing = controller->isIdentifying();
        items.append(
            {Kind::item,
             flashing ? QStringLiteral("Stop Flashing") : QStringLiteral("Identify — Flash This Deck"),
             true,
             false,
             {},
             [held, flashing] {
                 if (held)
                     held->identify(!flashing);
             }});
    }
    if (isDeckGroup() && hyperDeck && GroupEraseSheet::available()) {
        // hyperDeck is true only with a controller, so the dereference holds. A refusal from the
        // erase code wins over the plain offline reason.
        std::optional<QString> reason = DeckEraseAction::memberRefusal(*controller);
        if (!reason && !connected)
            reason = QStringLiteral("offline");
        items.append({Kind::divider, {}, true, false, {}, {}});
        // A reason disables the entry and is also spelled out on the line below it.
        items.append(
            {Kind::item, QStringLiteral("Erase…"), !reason, true, QStringLiteral("trash"), [this, member] {
                 setEraseTarget(EraseTarget{EraseTarget::Kind::member, {member.id}});
             }});
        if (reason)
            items.append({Kind::line, QStringLiteral("Not now — ") + *reason, false, false, {}, {}});
    }
    items.append({Kind::divider, {}, true, false, {}, {}});
    const DeviceGroup group = currentGroup();
    items.append({Kind::item,
                  group.memberIDs.size() < 3 ? QStringLiteral("Remove from Group (dissolves it)")
                                             : QStringLiteral("Remove from Group"),
                  true,
                  true,
                  {},
                  [this, member] { store_.groups().removeMember(member.id, group_.id); }});
    const QList<QUuid> free = freeIDs();
    const qsizetype at = free.indexOf(member.id);
    // With three free members, the first (index 0) has Move Up disabled and the last (index 2) has
    // Move Down disabled, since 2 < 2 fails.
    if (free.size() >= 2 && at >= 0) {
        const QUuid id = member.id;
        items.append(
            {Kind::item, QStringLiteral("Move Up"), at > 0, false, {}, [this, id] { moveBy(id, -1); }});
        items.append({Kind::item, QStringLiteral("Move Down"), at < free.size() - 1, false, {}, [this, id] {
                          moveBy(id, 1);
                      }});
    } else if (member.kindForLinking() == DeviceKind::deck && member.deckID) {
        items.append({Kind::line, QStringLiteral("Listed by its Deck ID"), false, false, {}, {}});
    }
    return items;
}

QList<RouterConnection> DeviceGroupView::candidates() const
{
    // A group whose kind cannot be read offers nobody, as there is nothing to match against.
    const std::optional<DeviceKind> known = kind();
    if (!known)
        return {};
    QList<RouterConnection> offered;
    for (const RouterConnection &entry : store_.connections())
        if (entry.kindForLinking() == *known && !store_.groups().isGrouped(entry.id))
            offered.append(entry);
    return offered;
}

QString DeviceGroupView::addMenuTitle() const
{
    return QStringLiteral("Add ") + countNoun();
}
