#pragma once

#include "routelog/RouteLogEntry.h"

#include <QString>

#include <optional>

// The one-line texts of route and lock entries, and the words a search finds them by.
namespace RouteLogBodies {
// The parts of one reported crosspoint change, borrowed from the caller for as long as its
// texts are being built.
struct Route {
    qint64 level;
    const QString &levelName;
    qint64 destination;
    const QString &destinationLabel;
    const RouteLogPrior &prior;
    std::optional<qint64> to;
    const QString &toLabel;
};

// "IN   3  Cam 3         -> OUT   5  Monitor A   (was IN   1  Black)".
QString routeBody(const Route &route, qint64 portDigits);
// The line as shown: `lead` (the clock text), the body, then the export word of the origin,
// the OSC sender and the label of a salvo or undo.
QString routeSentence(QStringView lead, const QString &body, RouteLogOrigin origin,
                      const RouteLogAction *press);
QString routeSearchKey(const Route &route, const RouteLogAction *press, RouteLogOrigin origin);

// "locked by this computer — asked for over OSC from … — sent by the panel at … through this computer".
QString lockWords(bool locked, RouteLogOwner owner, const std::optional<QString> &via,
                  const std::optional<PanelIdentity> &panel);
QString lockBody(qint64 destination, const QString &destinationLabel, const QString &words,
                 qint64 portDigits);
QString lockSearchKey(qint64 destination, const QString &destinationLabel, const QString &words,
                      const std::optional<PanelIdentity> &panel);

// "---- back after 1 min 5 s; 3 routes differed while away: ----".
QString linkBackBody(double after, qint64 differed);

// "The device refused the last command: Locked", or the device's message alone when it already
// says that the device or router refused, so that the sentence is not said twice.
QString refusalSentence(const QString &message);
// The sentence, then " · " and the take it answers when that is known.
QString refusalLine(const QString &message, const std::optional<QString> &take);
// "---- the device refused the last command: Locked ----", the take before the closing dashes.
QString refusedBody(const QString &message, const std::optional<QString> &take);
} // namespace RouteLogBodies
