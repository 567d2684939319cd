/*
 * Turns entries, connection status and identity state into the words, symbols and colours of the
 * receipt, and works out which group offers apply. The functions keep no state: each result
 * follows from the arguments and from what the store answers at that moment. For grouping,
 * groupCandidates() narrows the landed devices first and joinable() then takes that list to look
 * for an existing group. watchedByTransport() makes the pairs that watchedNote() puts into words.
 */
#include "ui/adddevice/ReceiptLines.h"

#include "core/PTZModel.h"
#include "registry/ConnectionStore.h"
#include "ui/design/VTColor.h"

#include <QStringList>

QString ReceiptLines::title(qsizetype landed)
{
    return landed == 1 ? QStringLiteral("1 Added") : QStringLiteral("%1 Added").arg(landed);
}

RouterVendor ReceiptLines::shownVendor(const RouterConnection &entry)
{
    // A simulator with no imitated type set is shown as a simulator.
    if (entry.vendor == RouterVendor::simulator && entry.simulates)
        return *entry.simulates;
    return entry.vendor;
}

QString ReceiptLines::statusWord(const RouterConnection &entry, const ConnectionStatus &status)
{
    // Tested before the status, so a simulator reads "Simulated" even while its connection counts
    // as connected.
    if (entry.vendor == RouterVendor::simulator)
        return QStringLiteral("Simulated");
    if (status.is<ConnectionStatus::Connected>())
        return QStringLiteral("Online");
    if (status.is<ConnectionStatus::Connecting>())
        return QStringLiteral("Connecting…");
    if (status.is<ConnectionStatus::Failed>())
        return QStringLiteral("No answer");
    // Reached by whatever status is none of the three above.
    return QStringLiteral("Not connected yet");
}

QString ReceiptLines::hardwareLine(const RouterConnection &entry, const QString &reportedModel)
{
    QStringList parts;
    // A model the device reported wins over the one chosen in the entry; the camera model is
    // looked up only when nothing was reported, and an unknown name adds no part.
    if (!reportedModel.isEmpty())
        parts.append(reportedModel);
    else if (const std::optional<PTZModel> model = PTZModel::named(entry.cameraModelName))
        parts.append(model->label);
    const QString host = entry.host.trimmed();
    // Host "deck-a" with port 9000 gives "deck-a:9000", and with port 0 just "deck-a". The other
    // two wordings are used only when the host is blank after trimming.
    if (!host.isEmpty())
        parts.append(entry.port > 0 ? host + QLatin1Char(':') + QString::number(entry.port) : host);
    else if (entry.vendor == RouterVendor::simulator)
        parts.append(QStringLiteral("in memory"));
    else if (entry.bonjourName)
        parts.append(QStringLiteral("by Bonjour name"));
    // With neither a model nor a place known, the type's name keeps the line from being empty.
    return parts.isEmpty() ? RouterVendors::displayName(entry.vendor) : parts.join(QStringLiteral(" · "));
}

// Identity's default has shown false, so returning {} hides the identity part of the row
// altogether.
ReceiptLines::Identity ReceiptLines::identity(const IdentityState &state,
                                              const std::optional<ObservedHardware> &observed)
{
    using Case = IdentityState::Case;
    const QString question = QStringLiteral("questionmark.circle.fill");
    switch (state.kind) {
    case Case::notApplicable:
        return {};
    case Case::unconfirmed:
        // The confirm button is offered only once a unit has been observed, even one without a
        // name; before that there is nothing to confirm and the text says so.
        if (observed)
            return {true,
                    QStringLiteral("Answering as %1")
                        .arg(observed->name.value_or(QStringLiteral("an unnamed unit"))),
                    question, VTColor::warning, Identity::Button::confirm};
        return {true, QStringLiteral("Unconfirmed — it has not said which unit it is"), question,
                VTColor::warning, Identity::Button::none};
    case Case::confirmed:
        return {true,
                observed && observed->name ? QStringLiteral("Confirmed · %1").arg(*observed->name)
                                           : QStringLiteral("Confirmed"),
                QStringLiteral("checkmark.seal.fill"), VTColor::online, Identity::Button::none};
    // The only case that offers accept: the answering unit differs from the expected one, so
    // taking it is a separate act from confirming.
    case Case::mismatch:
        return {true, state.mismatchSentence().value_or(QStringLiteral("A different unit is answering")),
                QStringLiteral("exclamationmark.triangle.fill"), VTColor::fault, Identity::Button::accept};
    }
    // The cases above all return; this covers a value outside the enumerators.
    return {};
}

// All or nothing: the result is either empty or at least two ungrouped devices of a single kind,
// in landing order.
QList<RouterConnection> ReceiptLines::groupCandidates(const QList<RouterConnection> &landed,
                                                      const ConnectionStore &store)
{
    QList<RouterConnection> candidates;
    for (const RouterConnection &entry : landed) {
        if (DeviceKinds::canGroup(entry.kindForLinking()) && !store.groups().isGrouped(entry.id))
            candidates.append(entry);
    }
    if (candidates.size() < 2)
        return {};
    // The first candidate sets the kind. Two decks and one groupable device of another kind give
    // an empty list, not the two decks.
    const DeviceKind kind = candidates.first().kindForLinking();
    for (const RouterConnection &entry : std::as_const(candidates)) {
        if (entry.kindForLinking() != kind)
            return {};
    }
    return candidates;
}

// Expects the list from groupCandidates(), though an empty one is answered with no group.
std::optional<DeviceGroup> ReceiptLines::joinable(const QList<RouterConnection> &candidates,
                                                  const ConnectionStore &store)
{
    if (candidates.isEmpty())
        return std::nullopt;
    const QList<DeviceGroup> first = store.joinableGroups(candidates.first());
    // With no group or several open to the first candidate there is no single one to offer, so the
    // rest are not asked.
    if (first.size() != 1)
        return std::nullopt;
    for (const RouterConnection &entry : candidates) {
        if (!store.joinableGroups(entry).contains(first.first()))
            return std::nullopt;
    }
    return first.first();
}

// The result follows the order of decks and holds at most one pair for each of them.
QList<ReceiptLines::Watched> ReceiptLines::watchedByTransport(const QList<RouterConnection> &decks,
                                                              const QList<RouterConnection> &connections)
{
    QList<Watched> pairs;
    for (const RouterConnection &deck : decks) {
        const QString host = deck.host.trimmed();
        // A blank host would otherwise match a source whose host is blank too.
        if (host.isEmpty())
            continue;
        for (const RouterConnection &transport : connections) {
            if (transport.vendor != RouterVendor::hyperDeckTransport)
                continue;
            // Hosts are compared as trimmed text with case counting, so a name and a numeric
            // address of the same unit do not match.
            const bool reads =
                std::any_of(transport.transferSources.cbegin(), transport.transferSources.cend(),
                            [&](const TransferSource &source) { return source.host.trimmed() == host; });
            if (reads) {
                pairs.append({deck, transport.name});
                // The first matching transport in list order is named; without the break a deck
                // read by two would be listed twice.
                break;
            }
        }
    }
    return pairs;
}

QString ReceiptLines::makeLabel(qsizetype count)
{
    return QStringLiteral("Group these %1 as").arg(count);
}

QString ReceiptLines::makeNote(qsizetype count)
{
    return QStringLiteral(
               "Applied when you press Done. The group appears in the sidebar holding all %1; whatever you "
               "had selected stays selected.")
        .arg(count);
}

QString ReceiptLines::joinLabel(qsizetype count, const QString &group)
{
    // The count is made a string so that both values go in through one arg call. That call
    // replaces the markers in a single pass, so a group named "%1" is kept as typed; chained calls
    // could substitute into it.
    return QStringLiteral("Add these %1 to “%2”").arg(QString::number(count), group);
}

QString ReceiptLines::joinNote()
{
    return QStringLiteral(
        "A group a Transport follows takes new members in place and keeps its verified marks.");
}

QString ReceiptLines::watchedNote(const Watched &watched)
{
    // One call for both values here as well, since a transport's name may contain a percent
    // marker.
    return QStringLiteral("“%1” already reads %2 — Confirm tells it which unit to expect.")
        .arg(watched.transport, watched.deck.host);
}

QString ReceiptLines::offloadNote()
{
    return QStringLiteral(
        "To copy from these decks, add them on the offload's own panel — it asks first if verified "
        "clips would be lost.");
}

QString ReceiptLines::emptyText()
{
    return QStringLiteral(
        "Nothing is left from this visit — every device added has been undone. Add Another opens the "
        "form again.");
}
