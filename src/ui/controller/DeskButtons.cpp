/*
 * Builds the rows by going through the button numbers and gathering the addressed seats on each.
 * Camera, route and tally are then worked out in that order, each with a text for the case where
 * nothing is found. Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "ui/controller/DeskButtons.h"

#include "core/RouterConnection.h"
#include "core/TextRules.h"
#include "links/TallyMap.h"

namespace DeskButtons {

bool isAddressed(const PadAssignment::Seat &seat)
{
    return !trimSpacesAndTabs(seat.address).isEmpty();
}

QString port(qint64 number, const QMap<qint64, QString> &names)
{
    // A missing port gives an empty name, so it reads the same as a blank one.
    const QString name = trimSpacesAndTabs(names.value(number));
    if (name.isEmpty())
        return QString::number(number);
    return QString::number(number) + QStringLiteral(" · ") + name;
}

namespace {

QString tallyOf(DeskButton &row, const QList<const PadAssignment::Seat *> &here,
                const QList<DeviceLink> &tally, const QMap<qint64, QString> &sourceNames)
{
    if (here.isEmpty())
        return {};
    if (here.size() > 1)
        return QStringLiteral("shared — cannot be lit");
    const PadAssignment::Seat &seat = *here.first();
    if (!seat.lightable)
        return QStringLiteral("no tally over IP");
    for (const DeviceLink &link : tally) {
        const auto *program = std::get_if<DeviceLink::CameraTallyProgram>(&link.action);
        // The first program link for this camera decides; if its mapping has no source for the
        // button, later links are not tried.
        if (!program || program->rig != seat.deviceID)
            continue;
        const auto source = TallyMap::source(row.number, link.mapping);
        if (!source)
            return QStringLiteral("no tally source");
        row.tallySource = source;
        return QStringLiteral("lit by ") + port(*source, sourceNames);
    }
    return QStringLiteral("no tally source");
}

} // namespace

QList<DeskButton> rows(qint64 count, const QList<PadAssignment::Seat> &seats,
                       const std::optional<DeviceLink> &routing, const QList<DeviceLink> &tally,
                       const QMap<qint64, QString> &inputNames, const QMap<qint64, QString> &outputNames,
                       const QMap<qint64, QString> &sourceNames)
{
    // A record made in memory is bounded like a stored one: the desk never builds past its buttons.
    const qint64 total = std::clamp<qint64>(count, 1, RouterConnection::controllerCameraCountLimit);
    QList<DeskButton> made;
    made.reserve(total);
    // Points into seats, so it must not outlive the call; it is cleared for each button.
    QList<const PadAssignment::Seat *> here;
    for (qint64 b = 1; b <= total; ++b) {
        DeskButton row;
        row.number = b;
        here.clear();
        for (const PadAssignment::Seat &seat : seats)
            if (seat.button == b && isAddressed(seat))
                here.append(&seat);
        // Two seats on one button show as "2 cameras", with rig left empty and lightable false, as
        // neither can stand for the button.
        if (here.size() == 1) {
            row.camera = here.first()->name;
            row.rig = here.first()->deviceID;
            row.lightable = here.first()->lightable;
        } else if (here.size() > 1) {
            row.camera = QStringLiteral("%1 cameras").arg(here.size());
        }
        if (routing)
            row.route = DeskRouting::route(b, *routing);
        // Without a routing link, or without a route for this button, the row says that pressing
        // does nothing.
        row.routeText = row.route ? QStringLiteral("In ") + port(row.route->input, inputNames) +
                QStringLiteral(" → Out ") + port(row.route->output, outputNames)
                                  : QStringLiteral("does nothing when pressed");
        row.tallyText = tallyOf(row, here, tally, sourceNames);
        made.append(std::move(row));
    }
    return made;
}

} // namespace DeskButtons
