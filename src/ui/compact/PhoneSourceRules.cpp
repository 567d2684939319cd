/*
 * Turns the router's state into the words, colours and row marks of the source sheet. Without a
 * destination the functions describe the source picked for sending to many; with one they describe
 * what feeds it. The header and the rows both find the routed source through currentSource, so the
 * fed-by line and the current mark agree.
 */
#include "ui/compact/PhoneSourceRules.h"

#include "control/RouterController.h"
#include "ui/compact/PhonePortFilter.h"

namespace PhoneSourceRules {
std::optional<int> currentSource(const RouterController &controller, std::optional<int> destination)
{
    if (!destination)
        return std::nullopt;
    return controller.state().source(*destination, controller.primaryLevel());
}

std::optional<int> markedSource(const RouterController &controller, std::optional<int> destination)
{
    return destination ? currentSource(controller, destination) : controller.selectedSource();
}

Header header(const RouterController &controller, std::optional<int> destination)
{
    const RouterState &state = controller.state();
    Header h;
    h.directNotice = controller.takeMode() == TakeMode::immediate;
    if (!destination) {
        h.eyebrow = {QStringLiteral("SEND ONE SOURCE TO MANY"), SystemColor::green};
        h.headline = QStringLiteral("Choose the source to send");
        h.fedBy = {QStringLiteral("Then tap the destinations to send it to."), SystemColor::secondaryLabel};
        return h;
    }
    const std::optional<Port> port = RouterState::port(*destination, state.destinations);
    // An index with no port in the state still gets a header: index 4 reads as destination 5.
    // Widening to 64 bits before adding keeps the largest int from overflowing.
    const qint64 number = port ? port->number() : qint64{*destination} + 1;
    h.eyebrow = {QStringLiteral("ROUTE TO DESTINATION ") + QString::number(number), SystemColor::orange};
    h.headline =
        port ? port->label : QStringLiteral("Destination ") + QString::number(qint64{*destination} + 1);
    const auto current = currentSource(controller, destination);
    // A destination with no known route and one fed by an index missing from the source list both
    // read as not reported.
    const auto source = current ? RouterState::port(*current, state.sources) : std::nullopt;
    h.fedBy = source ? Line{QStringLiteral("now fed by ") + source->label, SystemColor::secondaryLabel}
                     : Line{QStringLiteral("not reported"), SystemColor::tertiaryLabel};
    return h;
}

QList<Port> filteredSources(const RouterController &controller, const QString &filter)
{
    return PhonePortFilter::filter(
        controller.visibleSources(), filter, [](const Port &port) { return port.number(); },
        [](const Port &port) { return QStringList{port.label}; });
}

namespace {
bool isStaged(const RouterController &controller, std::optional<int> destination, const Port &p)
{
    // An empty optional never equals an index, so with nothing selected or pending no row is
    // marked. Outside confirm mode a pending source is ignored.
    if (!destination)
        return controller.selectedSource() == p.index;
    return controller.takeMode() == TakeMode::confirm && controller.pendingSource() == p.index;
}

std::optional<QString> signalDetail(const RouterController &controller, const Port &p, bool showSignalStatus)
{
    if (!showSignalStatus)
        return std::nullopt;
    // A source without a status entry gets no detail line, which differs from a reported absence
    // of signal; a present signal whose format is unknown falls back to a plain text.
    const auto found = controller.state().inputStatus.constFind(p.index);
    if (found == controller.state().inputStatus.cend())
        return std::nullopt;
    if (!found->present)
        return QStringLiteral("No signal");
    return found->format.value_or(QStringLiteral("Signal present"));
}
} // namespace

PhonePortRow sourceRow(const RouterController &controller, std::optional<int> destination, const Port &p,
                       bool showSignalStatus)
{
    const auto current = currentSource(controller, destination);
    PhonePortRow row;
    row.number = p.number();
    row.name = p.label;
    row.detail = signalDetail(controller, p, showSignalStatus);
    row.detailIsReported = true;
    row.isCurrent = destination && current == p.index;
    row.isPending = isStaged(controller, destination, p);
    row.tint = SystemColor::green;
    using Trailing = PhonePortRow::Trailing;
    const auto status = controller.state().inputStatus.constFind(p.index);
    // The trailing slot holds one mark, so order decides: a source both routed and staged shows
    // the staged mark, though isCurrent stays set, and the signal mark appears only on rows with
    // neither.
    if (row.isPending)
        row.trailing = {Trailing::Kind::staged};
    else if (row.isCurrent)
        row.trailing = {Trailing::Kind::check};
    else if (showSignalStatus && status != controller.state().inputStatus.cend())
        row.trailing = Trailing::signal(status->present);
    return row;
}

QString noMatch(const QString &filter)
{
    return QStringLiteral("No source matches “") + filter + QStringLiteral("”");
}
} // namespace PhoneSourceRules
