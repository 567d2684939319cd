/*
 * Reads the controller and builds plain lists of titled values, with no widgets and no stored
 * state. Because the result is compared by value, a caller can tell whether anything shown has
 * changed. The device sheet picks its widgets by row titles such as "Name", "Address" and
 * "Status", so renaming one here needs the same change there.
 */
#include "ui/compact/PhoneDeviceFacts.h"

#include "control/RouterController.h"
#include "core/RouterVendor.h"
#include "ui/design/StatusBadge.h"

namespace PhoneDeviceFacts {
namespace {
QString size(qsizetype sources, qsizetype destinations)
{
    return QString::number(sources) + QStringLiteral(" in × ") + QString::number(destinations) +
        QStringLiteral(" out");
}

Section device(const RouterController &controller)
{
    const RouterConnection &record = controller.connection();
    const QString reported = controller.state().model;
    Section s{QStringLiteral("Device"), {}, {}};
    s.rows.append({QStringLiteral("Name"), record.name});
    // A model the device reports is shown in the normal colour; without one, the vendor's display
    // name stands in, in a fainter colour.
    s.rows.append(reported.isEmpty() ? Row{QStringLiteral("Model"), RouterVendors::displayName(record.vendor),
                                           SystemColor::tertiaryLabel}
                                     : Row{QStringLiteral("Model"), reported});
    s.rows.append({QStringLiteral("Type"), controller.deviceShortName()});
    s.rows.append({QStringLiteral("Address"), record.endpointDescription()});
    return s;
}

Section matrix(const RouterController &controller)
{
    const RouterState &state = controller.state();
    // One non-empty list is enough: 0 sources and 12 destinations still shows "0 in × 12 out"
    // rather than "not reported".
    const bool reported = !state.sources.isEmpty() || !state.destinations.isEmpty();
    const auto panel = controller.activePanel();
    Section s{QStringLiteral("Matrix"), {}, {}};
    s.rows.append(
        reported ? Row{QStringLiteral("Size"), size(state.sources.size(), state.destinations.size())}
                 : Row{QStringLiteral("Size"), QStringLiteral("not reported"), SystemColor::tertiaryLabel});
    s.rows.append({QStringLiteral("Scope"), panel ? panel->name : QStringLiteral("Full Router")});
    // The visible counts appear when a panel is active and there is a full size to compare them
    // with.
    if (panel && reported)
        s.rows.append({QStringLiteral("Showing"),
                       size(controller.visibleSources().size(), controller.visibleDestinations().size())});
    s.rows.append({QStringLiteral("Level"), controller.levelName(controller.primaryLevel())});
    if (!controller.breakawayLevels().isEmpty())
        s.rows.append(
            {QStringLiteral("Levels"), QStringLiteral("Breakaway — this level only"), SystemColor::orange});
    return s;
}

Section connection(const RouterController &controller)
{
    Section s{QStringLiteral("Connection"), {}, {}};
    // The badge never carries the demo mark here.
    s.rows.append({QStringLiteral("Status"), StatusBadge::word(controller.status(), false)});
    if (!controller.statusMessage().isEmpty())
        s.rows.append({QStringLiteral("Detail"), controller.statusMessage(), SystemColor::secondaryLabel});
    // The footer exists just while connected, so connecting or disconnecting changes the list's
    // shape, and the sheet rebuilds its rows instead of updating them in place.
    if (controller.isConnected())
        s.footer = QStringLiteral(
            "Disconnecting stops this app talking to the device. Routing already on air is not affected.");
    return s;
}
} // namespace

// Matrix goes between the other two for a router; for other kinds of device the list has two
// sections.
QList<Section> sections(const RouterController &controller)
{
    QList<Section> all{device(controller)};
    if (controller.deviceKind() == DeviceKind::router)
        all.append(matrix(controller));
    all.append(connection(controller));
    return all;
}
} // namespace PhoneDeviceFacts
