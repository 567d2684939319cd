/*
 * Prepares the record for another device of the same type. The string function cuts a dotted
 * address back to its first three groups, and the record function uses it for the host.
 */
#include "ui/adddevice/AddressSeed.h"

#include "core/TextRules.h"
#include "ui/adddevice/AddressText.h"

#include <QStringList>

#include <algorithm>

QString AddressSeed::reseeded(const QString &host)
{
    const QStringList pieces = trimBlanks(host).split(QLatin1Char('.'));
    if (pieces.size() != 4)
        return {};
    const bool numbers = std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) {
        return !piece.isEmpty() &&
            std::all_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.isNumber(); });
    });
    if (!numbers)
        return {};
    return pieces.mid(0, 3).join(QLatin1Char('.')) + QLatin1Char('.');
}

RouterConnection reseeded(const RouterConnection &previous, const QString &name)
{
    // Copying starts from a default record, so a field added to RouterConnection stays at its
    // default here until it is copied too.
    RouterConnection next;
    next.name = name;
    next.host = AddressSeed::reseeded(previous.host);
    next.vendor = previous.vendor;
    next.port = previous.port;
    next.simSourceCount = previous.simSourceCount;
    next.simDestinationCount = previous.simDestinationCount;
    next.accentHue = previous.accentHue;
    next.simulates = previous.simulates;
    next.customTransportRaw = previous.customTransportRaw;
    next.cameraProfileName = previous.cameraProfileName;
    next.cameraModelName = previous.cameraModelName;
    return next;
}
