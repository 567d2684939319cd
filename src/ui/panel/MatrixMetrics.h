#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

struct Port;

// The arithmetic of the crosspoint matrix, apart from any widget: header sizes, content size,
// the block of cells worth painting and the crosspoint under a point.
namespace MatrixMetrics {

inline constexpr double gap = 5.0;
// The corner radius of the matrix's rounded shapes: cells, panels and headers.
inline constexpr double cornerRadius = 10.0;
inline constexpr int liveCellLimit = 1600;
inline constexpr int overscan = 2;
inline constexpr double trailingPadding = 24.0;

// A destination header: 10 points in from both ends, the number in a frame at least 22 wide,
// then the label block and the lock button, 8 points apart.
inline constexpr double headerPadding = 10.0;
inline constexpr double numberMinimum = 22.0;
inline constexpr double headerGap = 8.0;
// The headers' port numbers: bold, every digit as wide as the others.
QFont numberFont(double size);
inline constexpr double destinationNumberSize = 10.5;

// What the destination column must hold whole: its widest label at 12.5 semibold and its widest
// number.
struct DestinationText {
    double label = 0;
    double number = 0;
};
DestinationText destinationText(const QList<Port> &destinations);
// Width of the destination column: the widest label with everything a header puts beside it (the
// paddings, the number's frame, the gaps and the lock button at that cell size), within 138…260.
double destWidth(const DestinationText &text, double cell);
// Height of the source header row: the widest label at 11 medium plus 44, within 104…230
// (the labels stand rotated, so their width is the row's height).
double headerHeight(const QList<Port> &sources);

// The grid without paddings: the headers, one gap, then the cells at a pitch of cell + gap.
QSizeF gridSize(double destWidth, double headerHeight, double cell, qsizetype columns, qsizetype rows);

// Up to 1600 crosspoints the cells are live elements; beyond, one drawn field.
inline bool isLive(qsizetype columns, qsizetype rows)
{
    return qint64(columns) * qint64(rows) <= liveCellLimit;
}

// The inclusive range of columns and rows painted for a visible rectangle (content
// coordinates), with `overscan` cells more on each side, clamped to the grid.
struct Block {
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
    bool operator==(const Block &) const = default;
};
Block block(const QRectF &visible, double originX, double originY, double cell, qsizetype columns,
            qsizetype rows, int extra = overscan);

// The cell (column, row) under a point given relative to the first cell's corner; none in a gap,
// before the grid or past it.
struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell &) const = default;
};
std::optional<Cell> cellAt(const QPointF &point, double cell, qsizetype columns, qsizetype rows);

// Width of a destination header's lock button: 0.55 × cell, at least 24.
inline double lockButtonWidth(double cell)
{
    return cell * 0.55 > 24.0 ? cell * 0.55 : 24.0;
}

} // namespace MatrixMetrics
