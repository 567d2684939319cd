#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <array>

struct SuperSourceBox;

// Lines the selected boxes up on a common edge or centre, or spaces them evenly. Only enabled
// boxes inside the list count as selected. Alignment measures the visible (cropped) pictures.
namespace SuperSourceArrange {

enum class Alignment { left, centreX, right, top, middle, bottom };
inline constexpr std::array<Alignment, 6> allAlignments{Alignment::left,   Alignment::centreX,
                                                        Alignment::right,  Alignment::top,
                                                        Alignment::middle, Alignment::bottom};
QString rawValue(Alignment alignment);

QList<SuperSourceBox> align(const QList<SuperSourceBox> &boxes, const QSet<int> &selection,
                            Alignment alignment);
QList<SuperSourceBox> distribute(const QList<SuperSourceBox> &boxes, const QSet<int> &selection,
                                 bool horizontally);

} // namespace SuperSourceArrange
