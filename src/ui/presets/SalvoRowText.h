#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class RouterController;
struct Salvo;
struct SalvoDiff;

// What one preset's row says: its status line and its change list, from one diff.
namespace SalvoRowText {

enum class Tone { secondary, online, warning, change };

struct Line {
    QString text;
    Tone tone = Tone::secondary;
    QString symbol;
    // Drawn in the semibold weight.
    bool strong = false;
    // Wraps onto further lines instead of being cut.
    bool wraps = false;
    // A change line's pieces, each in its own colour and weight; `text` is the whole line.
    QList<Line> parts;
    bool operator==(const Line &) const = default;
};

inline constexpr int maxChangeLines = 12;

// "3 changes", "Active — matches current routing", "Differs only on locked destinations" or,
// offline, the preset's route count; then the lock count and the relative saved time.
QList<Line> statusLine(const RouterController &controller, const Salvo &salvo, const SalvoDiff &diff,
                       const QDateTime &now);
// The change list: at most twelve change lines, the locked destinations, the out-of-range and
// already-matching notes and the panel warning.
QList<Line> expansion(const RouterController &controller, const Salvo &salvo, const SalvoDiff &diff);
// The Update button's tooltip, which says why it is off while the preset already matches.
QString updateHelp(bool live);
// What a click on the row's name does, read out with the row.
QString toggleHint(bool expanded);
// "5 minutes ago", "yesterday", "now": the saved time against `now`.
QString relativeTime(const QDateTime &then, const QDateTime &now);

} // namespace SalvoRowText
