/*
 * Reads the controller and answers with plain values for the compact routing view: which strip
 * parts show, which destinations are listed, how each row looks and what an empty list says. The
 * functions keep nothing between calls. The view asks for the listed ports, gathers one context
 * for them and builds each row from that context and the router state.
 */
#include "ui/compact/PhoneRoutingRules.h"

#include "control/RouterController.h"
#include "ui/compact/PhonePortFilter.h"

namespace PhoneRoutingRules {
Strip strip(const RouterController &controller)
{
    const RouterState &state = controller.state();
    Strip s;
    s.panelChip = controller.activePanel().has_value();
    s.directChip = controller.takeMode() == TakeMode::immediate;
    // With two or more levels the level row's follow button shows breakaway instead.
    s.breakawayChip = !controller.breakawayLevels().isEmpty() && state.levels.size() < 2;
    s.levelRow = state.levels.size() >= 2;
    // Counted before filtering, so a filter that leaves two rows does not take the field away.
    s.filterField = controller.visibleDestinations().size() >= filterThreshold;
    return s;
}

QStringList destinationNames(const RouterState &state, int primaryLevel, const Port &destination)
{
    QStringList names{destination.label};
    if (const auto routed = state.source(destination.index, primaryLevel)) {
        const auto source = RouterState::port(*routed, state.sources);
        names.append(source ? source->label : QStringLiteral("—"));
    }
    return names;
}

QList<Port> rows(const RouterController &controller, const QString &filterText)
{
    const QList<Port> visible = controller.visibleDestinations();
    // A hidden field never filters; text left in it waits without effect.
    const QString query = visible.size() >= filterThreshold ? filterText : QString();
    const RouterState &state = controller.state();
    const int level = controller.primaryLevel();
    return PhonePortFilter::filter(
        visible, query, [](const Port &port) { return shownNumber(port); },
        [&](const Port &port) { return destinationNames(state, level, port); });
}

RowContext RowContext::of(const RouterController &controller)
{
    RowContext c;
    // The pointer is borrowed: the context must not outlive the controller, and its copied values
    // go stale once the controller changes.
    c.controller = &controller;
    c.level = controller.primaryLevel();
    c.sourceLed = controller.routingDirection() == RoutingDirection::sourceLed;
    c.confirm = controller.takeMode() == TakeMode::confirm;
    c.selectedSource = controller.selectedSource();
    c.pendingDestination = controller.pendingDestination();
    const QList<int> targets = controller.xyTargets();
    c.targets = QSet<int>(targets.begin(), targets.end());
    return c;
}

PhonePortRow destinationRow(const RowContext &c, const Port &p, const std::optional<QString> &refusal)
{
    const RouterController &controller = *c.controller;
    const RouterState &state = controller.state();
    const std::optional<int> routed = state.source(p.index, c.level);
    // Empty both when nothing is routed here and when the router lists no port for the routed
    // source.
    const std::optional<Port> s = routed ? RouterState::port(*routed, state.sources) : std::nullopt;

    PhonePortRow row;
    row.number = shownNumber(p);
    row.name = p.label;
    row.detail = state.fedByDetail(p.index, s);
    row.detailIsReported = s.has_value() || state.isMuted(p.index);
    // The check for a selected source matters because two empty optionals compare equal, which
    // would mark each unrouted destination as current while no source is chosen.
    row.isCurrent = c.sourceLed && c.selectedSource && routed == c.selectedSource;
    // An empty pending destination equals no index, so without one no row is pending in
    // destination-led mode.
    if (c.confirm) {
        row.isPending = c.sourceLed ? controller.pendingDestinations().contains(p.index)
                                    : c.pendingDestination == p.index;
    }
    row.locked = state.isLocked(p.index);
    row.sending = controller.inFlightDestinations().contains(p.index);
    row.focused = !c.sourceLed && c.targets.contains(p.index);
    row.refusal = refusal;
    row.tint = SystemColor::orange;
    using Kind = PhonePortRow::Trailing::Kind;
    // Pending wins over current: a row that is both shows staged, not the check. In
    // destination-led mode the marker keeps its default of none.
    if (c.sourceLed)
        row.trailing = {row.isPending ? Kind::staged : row.isCurrent ? Kind::check : Kind::none};
    return row;
}

QString panelChipLabel(const QString &panelName)
{
    return QStringLiteral("Scoped to panel ") + panelName +
        QStringLiteral(". Activate to return to the full router.");
}

Empty emptyState(const RouterController &controller, const QString &filterText)
{
    // Expects a list that came out without rows: if destinations are visible, the filter must have
    // removed them all.
    if (!controller.visibleDestinations().isEmpty())
        return {QStringLiteral("magnifyingglass"),
                QStringLiteral("Nothing matches “") + filterText + QStringLiteral("”."),
                QStringLiteral("Destination names, source names and port numbers are all searched."),
                QStringLiteral("Clear filter")};
    if (controller.activePanel())
        return {QStringLiteral("tray"),
                QStringLiteral("This panel has no destinations on this router."),
                {},
                QStringLiteral("Show Full Router")};
    return {QStringLiteral("tray"), QStringLiteral("This router reported no destinations."), {}, {}};
}

// Empty both when no source is selected and when the selected one has no port in the router's
// list.
std::optional<QString> sendingSourceName(const RouterController &controller)
{
    const auto selected = controller.selectedSource();
    if (!selected)
        return std::nullopt;
    const auto port = RouterState::port(*selected, controller.state().sources);
    if (!port)
        return std::nullopt;
    return port->label;
}
} // namespace PhoneRoutingRules
