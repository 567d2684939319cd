/*
 * Works out the matrix's sizes and turns positions into cell indexes, with plain values in and out
 * and no state kept between calls. Destination texts are measured apart from destWidth, so a new
 * cell size needs no new measuring. block and cellAt share the pitch of cell plus gap, but block
 * clamps positions outside the grid while cellAt refuses them.
 */
#include "ui/panel/MatrixMetrics.h"

#include "core/Port.h"
#include "ui/design/Font.h"
#include "ui/design/SimpleTextLayout.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// The widest a destination header and the tallest a source header are drawn: a label at least
// this wide makes the header no larger.
constexpr double widestDestination = 260;
constexpr double narrowestDestination = 138;
constexpr double tallestHeader = 230;
constexpr double shortestHeader = 104;
// Taken off the tallest header it leaves 186 for the label; a label that wide already gives the
// full 230.
constexpr double headerClearance = 44;

// The widest label up to `atMost`: a device renaming thousands of ports with long labels makes a
// header no larger than a label of that width does, so measuring stops once one reaches it.
double widestLabel(const QList<Port> &ports, const QFont &font, double atMost)
{
    // Thousands of labels: simple text is measured from the font's advances, the rest shaped.
    const SimpleTextLayout simple(font);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const Port &port : ports) {
        const std::optional<double> fast = simple.advance(port.label);
        const double width = fast ? *fast : metrics.horizontalAdvance(port.label);
        // Rounded up so the space is never a fraction narrower than the label.
        widest = std::max(widest, std::ceil(width));
        if (widest >= atMost)
            return atMost;
    }
    return widest;
}

// Clamps before converting, so a far-off value cannot overflow int. With 40 columns, 45 becomes
// 39; an empty grid gives 0, not -1, so callers check the count themselves.
int clampIndex(double value, qsizetype count)
{
    const double top = double(std::max<qsizetype>(count - 1, 0));
    return int(std::clamp(value, 0.0, top));
}

} // namespace

QFont MatrixMetrics::numberFont(double size)
{
    QFont font = Font::system(size, QFont::Bold);
    font.setFamily(DesignFonts::monospacedFamily());
    return font;
}

MatrixMetrics::DestinationText MatrixMetrics::destinationText(const QList<Port> &destinations)
{
    qint64 widest = 0;
    for (const Port &port : destinations)
        widest = std::max(widest, std::abs(port.number()));
    // One digit's advance serves for all since the number font is monospaced: 128 takes three of
    // them.
    const double digit = QFontMetricsF(numberFont(destinationNumberSize)).horizontalAdvance(QLatin1Char('0'));
    return {widestLabel(destinations, Font::system(12.5, QFont::DemiBold), widestDestination),
            double(QString::number(widest).size()) * digit};
}

double MatrixMetrics::destWidth(const DestinationText &text, double cell)
{
    if (text.label <= 0)
        return narrowestDestination;
    // With a cell of 40 and a narrow number this is 20 + 22 + 16 + 24 = 82. A label of 100 then
    // gives 182, one of 50 is raised to 138 and one of 200 is cut to 260.
    const double beside =
        2 * headerPadding + std::max(numberMinimum, text.number) + 2 * headerGap + lockButtonWidth(cell);
    return std::clamp(std::ceil(text.label + beside), narrowestDestination, widestDestination);
}

double MatrixMetrics::headerHeight(const QList<Port> &sources)
{
    if (sources.isEmpty())
        return shortestHeader;
    const double widest =
        widestLabel(sources, Font::system(11, QFont::Medium), tallestHeader - headerClearance);
    return std::clamp(widest + headerClearance, shortestHeader, tallestHeader);
}

QSizeF MatrixMetrics::gridSize(double destWidth, double headerHeight, double cell, qsizetype columns,
                               qsizetype rows)
{
    // The last cell has no gap after it: three cells of 40 take 3 * 45 - 5 = 130. Zero cells would
    // give -5, hence the floor at 0.
    const double step = cell + gap;
    return {destWidth + gap + std::max(0.0, step * double(columns) - gap),
            headerHeight + gap + std::max(0.0, step * double(rows) - gap)};
}

MatrixMetrics::Block MatrixMetrics::block(const QRectF &visible, double originX, double originY, double cell,
                                          qsizetype columns, qsizetype rows, int extra)
{
    const double step = cell + gap;
    if (!(step > 0))
        return {};
    // With a pitch of 45, a view from 100 to 300 spans columns 2 to 7, or 0 to 9 with two extra.
    const double x0 = visible.left() - originX;
    const double y0 = visible.top() - originY;
    return Block{clampIndex(std::floor(x0 / step) - extra, columns),
                 clampIndex(std::ceil((x0 + visible.width()) / step) + extra, columns),
                 clampIndex(std::floor(y0 / step) - extra, rows),
                 clampIndex(std::ceil((y0 + visible.height()) / step) + extra, rows)};
}

std::optional<MatrixMetrics::Cell> MatrixMetrics::cellAt(const QPointF &point, double cell, qsizetype columns,
                                                         qsizetype rows)
{
    const double step = cell + gap;
    // Written as negations so that NaN is refused too.
    if (!(point.x() >= 0) || !(point.y() >= 0) || !(step > 0))
        return std::nullopt;
    const double column = std::trunc(point.x() / step);
    const double row = std::trunc(point.y() / step);
    if (column >= double(columns) || row >= double(rows))
        return std::nullopt;
    // What remains past the cell's size lies in the gap: with a cell of 40, x = 87 leaves 42 and
    // misses, while 85 leaves 40 and still hits column 1.
    if (point.x() - column * step > cell || point.y() - row * step > cell)
        return std::nullopt;
    return Cell{int(column), int(row)};
}
