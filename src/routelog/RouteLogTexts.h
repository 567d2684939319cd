#pragma once

#include "core/PanelIdentity.h"
#include "routelog/RouteLogTextWriter.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The fixed texts the route log's entries are built from: times, padded columns and the words
// a search is matched against.
namespace RouteLogTexts {
// An entry's local time as "HH:mm:ss" and "yyyy-MM-dd", made once per second of recording.
struct Stamp {
    QString clock;
    QString dayKey;
};
const Stamp &stamp(const QDateTime &at);
// Local time as "d MMM yyyy" and "d MMM yyyy HH:mm:ss".
QString day(const QDateTime &at);
QString dayAndClock(const QDateTime &at);

// A 1-based port number right-aligned in the larger of 3 and `digits` characters.
void numberColumn(RouteLogTextWriter &out, qint64 number, qint64 digits);
// A label padded with spaces to 12 characters (a longer one is kept whole).
void labelColumn(RouteLogTextWriter &out, QStringView label);
// "out 5 o5 5 d5": the words by which a port number is found.
void numberTokens(RouteLogTextWriter &out, QLatin1StringView word, QLatin1StringView shortWord,
                  std::optional<QLatin1StringView> alternative, qint64 number);
// "panel 10.0.0.5 desk a ": the words by which a panel is found.
QString panelTokens(const PanelIdentity &panel);
// " The name is …" after a panel's prose, by where the name came from.
QString panelNameNote(const PanelIdentity &panel);

// This computer's name, read once; none when unknown.
const std::optional<QString> &thisComputerName();
// Turns "←" and "→" into "<-" and "->" for plain-text exports.
QString asciiArrows(QString text);
} // namespace RouteLogTexts
