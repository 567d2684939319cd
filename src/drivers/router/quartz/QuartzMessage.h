#pragma once

#include "core/DispatchedName.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

// The Quartz ASCII protocol as this system speaks it: one video level, ports numbered from 1 on
// the wire and from 0 here. Lines are sent with one CR after them.
namespace QuartzMessage {

// Port numbers travel in 12 bits: 1 to 4095.
inline constexpr int portLimit = 4095;

// ".SV{d},{s}": route a source to a destination on the video level.
QString setLine(int source, int destination);
// ".IV{d}": ask which source feeds a destination.
QString interrogateLine(int destination);
QByteArray wireLine(const QString &line);

// ".E" (or, from some routers, a line beginning "?"): the router refused the oldest outstanding
// set command.
struct Refusal {
    bool operator==(const Refusal &) const = default;
};
// ".A" (an answer) or ".U" (an update) on the video level, as 0-based indexes.
struct Crosspoint {
    int destination = 0;
    int source = 0;
    bool operator==(const Crosspoint &) const = default;
};
struct Ignored {
    bool operator==(const Ignored &) const = default;
};
using Line = std::variant<Refusal, Crosspoint, Ignored>;

// Each line the router sends that is read, by how it begins, with its reader: a crosspoint
// names its destination first, then the source ("%1").
struct Reading {
    DispatchedName name;
    Line (*read)(const QString &line);
};
const std::vector<Reading> &readings();

// Reads one trimmed line.
Line read(const QString &line);

} // namespace QuartzMessage
