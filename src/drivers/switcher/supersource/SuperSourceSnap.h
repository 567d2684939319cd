#pragma once

#include <QList>
#include <QString>

#include <optional>

struct SuperSourceBox;

// The lines a dragged box can snap to and the shift that puts it on the nearest one, in
// canvas-relative units (1 × 1, origin top left).
namespace SuperSourceSnap {

inline constexpr double reach = 0.012;

struct Guide {
    enum class Axis { vertical, horizontal };
    Axis axis = Axis::vertical;
    double position = 0;

    bool operator==(const Guide &) const = default;
    // "v0.5", "h0.0": the axis letter and the shortest text of the position with a point.
    QString id() const;
};

struct Correction {
    double delta = 0;
    std::optional<Guide> guide; // its axis is the caller's to set
    bool operator==(const Correction &) const = default;
};

// The canvas edges and centre line, then each other enabled box's edges and centre on one axis.
QList<double> targets(const QList<SuperSourceBox> &boxes, int excluding, bool vertical);
// The nearest of the leading edge, centre and trailing edge to a target within reach; on a tie
// the earlier anchor and the earlier target win.
Correction correction(double leading, double extent, const QList<double> &targets);

} // namespace SuperSourceSnap
