/*
 * Paints the visible part of the matrix back to front: ground, cells, crosshair, destination
 * column, header row and last the corner, so later layers cover what has scrolled beneath them.
 * paint finds the block of cells in view, and the loops narrow it to the dirty area. The rectangle
 * methods work in viewport coordinates from the model's geometry, and the headers are drawn in
 * those same rectangles. Prepared labels, digits, panels and symbols are reused from member
 * caches, which forgetTexts empties. References into these caches hold just until the same cache
 * is added to or cleared.
 */
#include "ui/panel/MatrixPainter.h"

#include "core/RouterState.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/panel/MatrixMetrics.h"
#include "ui/panel/MatrixModel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Must stay the font that MatrixMetrics::destinationText measures with, or the column would be
// sized for other text than is drawn.
QFont destinationLabelFont()
{
    return Font::system(12.5, QFont::DemiBold);
}

// The column's width is not measured for this line, so a long source label can be cut even where
// the destination's own label fits.
QFont feedLineFont()
{
    return Font::system(11);
}

QString feedLine(const std::optional<QString> &routed)
{
    return routed ? *routed : QStringLiteral("not reported");
}

// The room of a destination header's label, between its number and its lock button.
double labelRoom(const MatrixModel &model, double numberWidth)
{
    // Takes away the same parts that destWidth added: a column of 182 with a cell of 40 and a
    // narrow number leaves 182 - 20 - 22 - 16 - 24 = 100. The two sums must change together.
    const MatrixGeometry &g = model.geometry();
    return std::max(0.0,
                    g.destWidth - 2 * MatrixMetrics::headerPadding -
                        std::max(MatrixMetrics::numberMinimum, numberWidth) - 2 * MatrixMetrics::headerGap -
                        MatrixMetrics::lockButtonWidth(g.cell));
}

// The feed line shares the label's room with its off-panel and muted marks.
double feedRoom(const MatrixModel &model, const MatrixRow &shown, double labelRoom)
{
    // Each mark takes 12: a gap of 3 and a symbol of 9, as laid out in paintDestinationHeader.
    const double marks = (model.offPanelFeed(shown) ? 12 : 0) + (shown.muted ? 12 : 0);
    return std::max(0.0, labelRoom - marks);
}

DesignEnv envOf(const MatrixModel &model)
{
    DesignEnv env = DesignEnv::current();
    // The model's scheme replaces the current one, so that colours looked up here match the tint
    // the model derived for that scheme.
    env.scheme = model.scheme();
    return env;
}

void roundedPanel(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border,
                  double width)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, MatrixMetrics::cornerRadius, MatrixMetrics::cornerRadius);
    painter.fillPath(shape, fill);
    // A stroke lies half on each side of its path. Moving the path in by half the width keeps the
    // border inside the rectangle, and the radius shrinks alike: a width of 1.5 gives an inset of
    // 0.75 and a radius of 9.25.
    const double inset = width / 2;
    painter.setPen(QPen(border, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), MatrixMetrics::cornerRadius - inset,
                            MatrixMetrics::cornerRadius - inset);
}

// Rows or columns of the block whose pitch band meets the span [from, to) of the viewport.
std::pair<int, int> within(int first, int last, double origin, double step, double from, double to)
{
    // Expects a positive step. With an origin of 100 and a step of 45, the span 190 to 300 gives 2
    // to 5, then cut to the block. When the span misses the block, low ends above high and the
    // caller's loop does nothing.
    const int low = std::max(first, int(std::floor((from - origin) / step)));
    const int high = std::min(last, int(std::ceil((to - origin) / step)));
    return {low, high};
}

// The header row's ground: the window background under a veil of the control background.
QColor headerBehind(const DesignEnv &env)
{
    const QColor under = env.color(SystemColor::windowBackground);
    const QColor over = env.color(SystemColor::controlBackground);
    // Blended by hand into one opaque colour, because the header panels are images without
    // transparency and need this exact colour around their rounded corners. With an opaque control
    // background the two mix evenly: 0.9 under 1.0 gives 0.95.
    const double a = 0.5 * over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

} // namespace

QRectF MatrixPainter::cellRect(const MatrixModel &model, const QPointF &scroll, int column, int row)
{
    const MatrixGeometry &g = model.geometry();
    // Taking the scroll off turns content coordinates into viewport ones.
    const QPointF origin = g.gridOrigin() - scroll;
    return {origin.x() + column * g.pitch(), origin.y() + row * g.pitch(), g.cell, g.cell};
}

QRectF MatrixPainter::destinationHeaderRect(const MatrixModel &model, const QPointF &scroll, int row)
{
    const MatrixGeometry &g = model.geometry();
    // Pinned to the left edge: only the vertical scroll moves it.
    return {0, g.gridOrigin().y() - scroll.y() + row * g.pitch(), g.destWidth, g.cell};
}

QRectF MatrixPainter::lockButtonRect(const MatrixModel &model, const QPointF &scroll, int row)
{
    const QRectF header = destinationHeaderRect(model, scroll, row);
    const double width = MatrixMetrics::lockButtonWidth(model.geometry().cell);
    // Covers the full row height, far more than the small symbol drawn at its centre.
    return {header.right() - MatrixMetrics::headerPadding - width, header.top(), width, header.height()};
}

// Lists in full the texts that do not fit their room. It measures with the fonts and rooms that
// paintDestinationHeader uses, so a change to either layout belongs in both places.
QStringList MatrixPainter::cutDestinationTexts(const MatrixModel &model, int row)
{
    const Port &port = model.destinations()[row];
    const MatrixRow shown = model.row(row);
    const double digit = QFontMetricsF(MatrixMetrics::numberFont(MatrixMetrics::destinationNumberSize))
                             .horizontalAdvance(u'0');
    // The text's length counts a minus sign as one more digit, as numberWidth does.
    const double room = labelRoom(model, double(QString::number(port.number()).size()) * digit);
    QStringList cut;
    if (QFontMetricsF(destinationLabelFont()).horizontalAdvance(port.label) > room)
        cut << port.label;
    const std::optional<QString> routed = model.routedLabel(shown);
    // A route without a label adds nothing, even though the header then draws a placeholder.
    if (routed && QFontMetricsF(feedLineFont()).horizontalAdvance(*routed) > feedRoom(model, shown, room))
        cut << QStringLiteral("fed by ") + *routed;
    return cut;
}

QRectF MatrixPainter::sourceHeaderRect(const MatrixModel &model, const QPointF &scroll, int column)
{
    const MatrixGeometry &g = model.geometry();
    // Pinned to the top edge: only the horizontal scroll moves it.
    return {g.gridOrigin().x() - scroll.x() + column * g.pitch(), 0, g.cell, g.headerHeight};
}

// The label caches are keyed by text and width but not by font, so they would go on serving labels
// in the old font after a font change. The layouts stay, being keyed by the font itself.
void MatrixPainter::forgetTexts()
{
    destinationLabels_.clear();
    feedLabels_.clear();
    sourceLabels_.clear();
    symbols_.clear();
    panels_.clear();
    digits_.clear();
}

// The reference is good until another font adds an entry, so it should not be kept across a second
// call.
const SimpleTextLayout &MatrixPainter::layout(const QFont &font)
{
    const QString key = font.key();
    auto found = layouts_.find(key);
    if (found == layouts_.end())
        found = layouts_.insert(key, SimpleTextLayout(font));
    return *found;
}

const MatrixPainter::Label &MatrixPainter::text(QHash<QString, Label> &cache, const QString &text,
                                                double width, const QFont &font)
{
    // The separator keeps text and width apart: without it "Cam 1" at 20 and "Cam " at 120 would
    // share a key. The font is not part of the key, so one cache must serve one font. Widths with
    // the same whole part share an entry.
    const QString key = text + QChar(0x1f) + QString::number(int(width));
    auto found = cache.find(key);
    if (found != cache.end())
        return *found;
    // References handed out earlier from this cache end here.
    if (cache.size() > 20000)
        cache.clear(); // bounded: a router's worth of labels, not a history of them
    Label label;
    // Most labels are simple text that fits; only those that do not are measured a second time.
    const SimpleTextLayout &simple = layout(font);
    if (const auto advance = simple.advance(text)) {
        const QString shown =
            *advance > width ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, width) : text;
        // The shortened text is not the one advance accepted, so a run may still be refused; the
        // label then falls through to the shaped path.
        if (auto run = simple.run(shown)) {
            label.size = QSizeF(run->boundingRect().width(), simple.height());
            label.ascent = simple.ascent();
            label.run = std::move(run);
            return *cache.insert(key, label);
        }
    }
    QStaticText prepared(text);
    // Port labels are free text; without this one that looks like markup would be rendered as rich
    // text.
    prepared.setTextFormat(Qt::PlainText);
    // Prepared with the font first, since size() is compared with the room next. New text discards
    // that layout, so it is prepared again after shortening.
    prepared.prepare(QTransform(), font);
    if (prepared.size().width() > width) {
        prepared.setText(QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
        prepared.prepare(QTransform(), font);
    }
    label.shaped = prepared;
    label.size = prepared.size();
    return *cache.insert(key, label);
}

void MatrixPainter::drawLabel(QPainter &painter, const QPointF &topLeft, const Label &label)
{
    // A glyph run is placed by its baseline and a static text by its top left corner, hence the
    // added ascent. The static text is drawn in the painter's current font, so callers set the
    // label's font beforehand.
    if (label.run)
        painter.drawGlyphRun(topLeft + QPointF(0, label.ascent), *label.run);
    else
        painter.drawStaticText(topLeft, label.shaped);
}

const QImage &MatrixPainter::panel(const Panel &look, qreal pixelRatio)
{
    // Carries every field of the look and the pixel ratio, so headers that look alike share one
    // image and a scheme change makes new ones.
    const QString key = QStringLiteral("%1x%2/%3/%4/%5/%6/%7/%8")
                            .arg(look.size.width())
                            .arg(look.size.height())
                            .arg(look.behind.rgba())
                            .arg(look.material.rgba())
                            .arg(look.fill.rgba())
                            .arg(look.border.rgba())
                            .arg(look.borderWidth)
                            .arg(pixelRatio);
    auto found = panels_.find(key);
    if (found != panels_.end())
        return *found;
    // Never less than one pixel, as a null image cannot be painted on. A panel of 182 by 40 at a
    // ratio of 1.5 takes 273 by 60 pixels.
    const QSize pixels = (look.size * pixelRatio).toSize().expandedTo(QSize(1, 1));
    // This format has no transparency: the corners outside the rounded shape keep the `behind`
    // colour, which therefore has to match the ground under the panel.
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(look.behind);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), look.size);
    QPainterPath shape;
    shape.addRoundedRect(rect, MatrixMetrics::cornerRadius, MatrixMetrics::cornerRadius);
    if (look.material.alpha() > 0)
        painter.fillPath(shape, look.material);
    roundedPanel(painter, rect, look.fill, look.border, look.borderWidth);
    // The painter must let go of the image before it is copied into the cache.
    painter.end();
    return *panels_.insert(key, image);
}

MatrixPainter::Digits &MatrixPainter::digits(double size)
{
    // Tenths of a point make a whole-number key: 10.5 becomes 105 and 11 becomes 110.
    const int key = int(size * 10);
    auto found = digits_.find(key);
    if (found != digits_.end())
        return *found;
    Digits made;
    made.font = MatrixMetrics::numberFont(size);
    const QFontMetricsF metrics(made.font);
    made.advance = metrics.horizontalAdvance(QLatin1Char('0'));
    made.height = metrics.height();
    // Ten prepared glyphs serve every port number, so numbers need no label cache of their own.
    for (int digit = 0; digit < 10; ++digit) {
        made.glyphs[size_t(digit)] = QStaticText(QString(QChar(u'0' + digit)));
        made.glyphs[size_t(digit)].prepare(QTransform(), made.font);
    }
    return *digits_.insert(key, made);
}

double MatrixPainter::numberWidth(const Digits &digits, qint64 number)
{
    // Counts characters without building a string: 1284 shrinks to 128, 12 and 1, giving 4. A
    // negative number starts at 2 to make room for its sign, so -7 takes two advances.
    int count = number < 0 ? 2 : 1;
    for (qint64 rest = number < 0 ? -number : number; rest >= 10; rest /= 10)
        ++count;
    return count * digits.advance;
}

void MatrixPainter::drawNumber(QPainter &painter, const Digits &digits, const QPointF &topLeft, qint64 number)
{
    const QString text = QString::number(number);
    // The prepared glyphs are drawn in the painter's font, which must be the one they were
    // prepared with.
    painter.setFont(digits.font);
    double x = topLeft.x();
    for (const QChar c : text) {
        // The digits come from QString::number, so they are plain 0 to 9 and index the ten glyphs
        // directly. A minus sign goes through drawText, which wants a baseline, taken here as 0.8
        // of the height.
        if (c.isDigit())
            painter.drawStaticText(QPointF(x, topLeft.y()), digits.glyphs[size_t(c.unicode() - u'0')]);
        else
            painter.drawText(QPointF(x, topLeft.y() + digits.height * 0.8), QString(c));
        x += digits.advance;
    }
}

const QPixmap &MatrixPainter::symbol(const QString &name, const QColor &color, int side, qreal pixelRatio)
{
    // Colour, size and pixel ratio are all part of the key because the pixmap is already coloured
    // and scaled.
    const QString key = name + QChar(0x1f) + QString::number(color.rgba(), 16) + QChar(0x1f) +
        QString::number(side) + QChar(0x1f) + QString::number(pixelRatio);
    auto found = symbols_.find(key);
    if (found == symbols_.end())
        found = symbols_.insert(key, SymbolIcon::pixmap(name, side, color, pixelRatio));
    return *found;
}

// Returns the block in view with its overscan, which can be wider than what the dirty area caused
// to be painted.
MatrixMetrics::Block MatrixPainter::paint(QPainter &painter, const Frame &frame)
{
    const MatrixModel &model = *frame.model;
    const MatrixGeometry &g = model.geometry();
    const DesignEnv env = envOf(model);
    const QRectF visible(frame.scroll, frame.viewport);
    const QPointF origin = g.gridOrigin();
    const MatrixMetrics::Block block =
        MatrixMetrics::block(visible, origin.x(), origin.y(), g.cell, g.columns, g.rows);
    painter.fillRect(frame.dirty, env.color(SystemColor::windowBackground));
    if (g.columns > 0 && g.rows > 0)
        paintCells(painter, frame, block);

    painter.save();
    // The crosshair is drawn in content coordinates, unlike the other layers, so the painter is
    // shifted for it alone. Its place after the cells and before the headers lets it cross the
    // former and stay under the latter.
    painter.translate(-frame.scroll);
    MatrixCrosshairLayer::paint(painter, *frame.hover, g, model.gridSize(), model.tint());
    painter.restore();

    // The destination column: an opaque strip, then the headers of the rows in the dirty area.
    const QRectF strip(0, 0, g.destWidth, frame.viewport.height());
    if (strip.intersects(frame.dirty)) {
        painter.fillRect(strip & frame.dirty, env.color(SystemColor::windowBackground));
        if (g.rows > 0) {
            // The dirty area is in viewport coordinates, so the origin is taken with the scroll
            // removed.
            const auto [low, high] = within(block.firstRow, block.lastRow, origin.y() - frame.scroll.y(),
                                            g.pitch(), frame.dirty.top(), frame.dirty.bottom());
            for (int row = low; row <= high; ++row)
                paintDestinationHeader(painter, frame, row);
        }
    }

    // The header row over everything below it; the column headers slide under the corner.
    const QRectF headerRow(0, 0, frame.viewport.width(), g.headerHeight);
    if (headerRow.intersects(frame.dirty)) {
        painter.fillRect(headerRow & frame.dirty, headerBehind(env));
        painter.save();
        // Keeps half-scrolled column headers out of the corner and the drawing inside the dirty
        // area.
        painter.setClipRect(QRectF(g.destWidth, 0, frame.viewport.width(), g.headerHeight) & frame.dirty);
        if (g.columns > 0) {
            const auto [low, high] =
                within(block.firstColumn, block.lastColumn, origin.x() - frame.scroll.x(), g.pitch(),
                       frame.dirty.left(), frame.dirty.right());
            for (int column = low; column <= high; ++column)
                paintSourceHeader(painter, frame, column);
        }
        painter.restore();
        // Drawn after the column headers, whose panels reach down to the same edge and would cover
        // it.
        painter.fillRect(QRectF(0, g.headerHeight - 1, frame.viewport.width(), 1),
                         env.color(SystemColor::separator));
        paintCorner(painter, frame);
    }
    return block;
}

void MatrixPainter::paintCells(QPainter &painter, const Frame &frame, const MatrixMetrics::Block &block)
{
    const MatrixModel &model = *frame.model;
    const MatrixGeometry &g = model.geometry();
    // Starts where both headers end; its far side may pass the viewport, but the dirty area cuts
    // it.
    const QRectF area =
        QRectF(g.destWidth, g.headerHeight, frame.viewport.width(), frame.viewport.height()) & frame.dirty;
    if (area.isEmpty())
        return;
    // Has to come before the image calls below, which pass just a style: cell size, colours, pixel
    // ratio and form are given here.
    images_.prepare(CellImages::Key{g.cell, model.tint().rgba(),
                                    envOf(model).color(SystemColor::windowBackground).rgba(), model.scheme(),
                                    frame.pixelRatio, model.isLive()});
    const QPointF origin = g.gridOrigin() - frame.scroll;
    const auto [firstRow, lastRow] =
        within(block.firstRow, block.lastRow, origin.y(), g.pitch(), area.top(), area.bottom());
    const auto [firstColumn, lastColumn] =
        within(block.firstColumn, block.lastColumn, origin.x(), g.pitch(), area.left(), area.right());
    const std::optional<int> armed = model.armedSource();
    // Columns are never negative, so -1 marks "no such column" in the per-cell comparisons.
    const int armedColumn =
        armed && model.hasPendingDestinations() ? model.columnOf(*armed).value_or(-1) : -1;
    const QList<Port> &sources = model.sources();
    painter.save();
    painter.setClipRect(area);
    for (int row = firstRow; row <= lastRow; ++row) {
        const MatrixRow shown = model.row(row);
        const int routedColumn = shown.routed ? model.columnOf(*shown.routed).value_or(-1) : -1;
        // Every cell of a row shares one look but for the connected one and the armed column.
        CellInputs base{false, false, shown.pendingDestination, shown.locked};
        const QImage &plain = images_.image(cellStyle(base));
        const double y = origin.y() + row * g.pitch();
        // Asked once per row, so rows without a fade skip the lookup for each cell.
        const bool rowFades = frame.fades &&
            std::ranges::any_of(*frame.fades, [row](const CellFade &fade) { return fade.row == row; });
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QPointF at(origin.x() + column * g.pitch(), y);
            if (rowFades && frame.fades->contains(CellFade{row, column})) {
                // Builds the same inputs as the normal path below, so a fade ends on exactly the
                // look that is painted afterwards.
                CellInputs cell = base;
                if (column == routedColumn || column == armedColumn) {
                    cell.connected = column == routedColumn;
                    cell.highlighted = shown.pendingDestination || column == armedColumn;
                    cell.pending = shown.pendingDestination && armed && sources[column].index == *armed;
                }
                paintFading(painter, at, cell, frame.fadeProgress);
                continue;
            }
            // The usual case: nearly all cells of a wide row take the image already chosen for the
            // row.
            if (column != routedColumn && column != armedColumn) {
                painter.drawImage(at, plain);
                continue;
            }
            // With source column 5 armed and row 3 staged, cell (3, 5) is highlighted and pending.
            // In an unstaged row 4 the same column is highlighted but not pending. A staged row's
            // connected cell in another column is highlighted without being pending.
            CellInputs cell = base;
            cell.connected = column == routedColumn;
            cell.highlighted = shown.pendingDestination || column == armedColumn;
            cell.pending = shown.pendingDestination && armed && sources[column].index == *armed;
            painter.drawImage(at, images_.image(cellStyle(cell)));
        }
    }
    painter.restore();
}

// Receives the look after the change and derives the one before by flipping `connected` alone. At
// a progress of 0.25 the old look is drawn at 0.75 of the painter's opacity and the new one over
// it at 0.25; the opacity is then put back for the following cells.
void MatrixPainter::paintFading(QPainter &painter, const QPointF &at, CellInputs cell, double progress)
{
    const double opacity = painter.opacity();
    CellInputs before = cell;
    before.connected = !cell.connected;
    painter.setOpacity(opacity * (1 - progress));
    painter.drawImage(at, images_.image(cellStyle(before)));
    painter.setOpacity(opacity * progress);
    painter.drawImage(at, images_.image(cellStyle(cell)));
    painter.setOpacity(opacity);
}

void MatrixPainter::paintDestinationHeader(QPainter &painter, const Frame &frame, int row)
{
    const MatrixModel &model = *frame.model;
    const DesignEnv env = envOf(model);
    const Port &port = model.destinations()[row];
    const MatrixRow shown = model.row(row);
    const QRectF rect = destinationHeaderRect(model, frame.scroll, row);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The look of a row that is not staged; such rows differ in their texts, not in their panel,
    // so they share one cached image.
    Panel look{rect.size(),
               env.color(SystemColor::windowBackground),
               env.color(SystemColor::controlBackground),
               env.color(SystemColor::orange, 0.08),
               env.color(SystemColor::separator, 0.7),
               1};
    if (shown.pendingDestination) {
        look.fill = VTColor::withAlpha(model.tint(), 0.22);
        look.border = model.tint();
        look.borderWidth = 1.5;
    }
    painter.drawImage(rect.topLeft(), panel(look, frame.pixelRatio));

    // The number, right-aligned in its frame.
    const Digits &numerals = digits(MatrixMetrics::destinationNumberSize);
    const double width = numberWidth(numerals, port.number());
    // A number 14 wide in the minimum frame of 22 ends at 10 + 22 = 32 and so starts at 18. A
    // number wider than the frame pushes the label to the right, which labelRoom allows for.
    const double numberRight =
        rect.left() + MatrixMetrics::headerPadding + std::max(MatrixMetrics::numberMinimum, width);
    painter.setPen(VTColor::ink(SystemColor::orange, model.scheme()));
    drawNumber(painter, numerals, QPointF(numberRight - width, rect.center().y() - numerals.height / 2),
               port.number());

    // The label block: the label over the feed line.
    const QRectF lock = lockButtonRect(model, frame.scroll, row);
    const double left = numberRight + MatrixMetrics::headerGap;
    const double labelWidth = labelRoom(model, width);
    const QFont labelFont = destinationLabelFont();
    const QFont feedFont = feedLineFont();
    // This reference is still in use after the next text call. That works because the feed line
    // has a cache of its own; adding to the same cache could move the entry.
    const Label &label = text(destinationLabels_, port.label, labelWidth, labelFont);
    const std::optional<QString> routed = model.routedLabel(shown);
    const QString feed = feedLine(routed);
    const bool offPanel = model.offPanelFeed(shown);
    const Label &feedText = text(feedLabels_, feed, feedRoom(model, shown, labelWidth), feedFont);
    // The label, a gap of 1 and the feed line are centred as one block, so fonts of other heights
    // keep it in the middle of the row.
    const double blockHeight = label.size.height() + 1 + feedText.size.height();
    const double top = rect.center().y() - blockHeight / 2;
    painter.setFont(labelFont);
    painter.setPen(env.color(SystemColor::label));
    drawLabel(painter, QPointF(left, top), label);
    const double feedTop = top + label.size.height() + 1;
    painter.setFont(feedFont);
    // A fainter colour sets the placeholder apart from a real source label.
    painter.setPen(env.color(routed ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel));
    drawLabel(painter, QPointF(left, feedTop), feedText);
    // Follows the width of the shortened feed line, so the marks stay inside the room that
    // feedRoom kept free for them.
    double x = left + feedText.size.width() + 3;
    const double markY = feedTop + (feedText.size.height() - 9) / 2;
    if (offPanel) {
        painter.drawPixmap(QPointF(x, markY),
                           symbol(QStringLiteral("arrow.up.forward"), env.color(SystemColor::secondaryLabel),
                                  9, frame.pixelRatio));
        // The symbol's 9 and a gap of 3, so that a muted mark stands beside this one instead of on
        // it.
        x += 12;
    }
    if (shown.muted)
        painter.drawPixmap(QPointF(x, markY),
                           symbol(QStringLiteral("video.slash.fill"),
                                  VTColor::ink(VTColor::warning, model.scheme()), 9, frame.pixelRatio));

    // The lock button's symbol, centred in its hit rectangle.
    QString name = QStringLiteral("lock.open");
    QColor color = env.color(SystemColor::tertiaryLabel);
    // Another's lock is tested first, since such a row also counts as locked and would otherwise
    // show the plain lock.
    if (shown.locked && shown.lockedByOther) {
        name = QStringLiteral("lock.trianglebadge.exclamationmark");
        color = env.color(VTColor::fault);
    } else if (shown.locked) {
        name = QStringLiteral("lock.fill");
        color = env.color(VTColor::warning);
    }
    // Half of the symbol's size of 10 on each axis.
    painter.drawPixmap(QPointF(lock.center().x() - 5, lock.center().y() - 5),
                       symbol(name, color, 10, frame.pixelRatio));
    painter.restore();
}

void MatrixPainter::paintSourceHeader(QPainter &painter, const Frame &frame, int column)
{
    const MatrixModel &model = *frame.model;
    const MatrixGeometry &g = model.geometry();
    const DesignEnv env = envOf(model);
    const Port &port = model.sources()[column];
    const QRectF rect = sourceHeaderRect(model, frame.scroll, column);
    // With no armed source the optional is empty and matches no port. Unlike the cells' armed
    // column, this does not wait for a staged destination.
    const bool armed = model.armedSource() == port.index;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A transparent material is skipped by panel, and the transparent border leaves no line, so
    // just the faint fill shows on the header's ground.
    const Panel look{rect.size(),
                     headerBehind(env),
                     QColor(Qt::transparent),
                     armed ? VTColor::withAlpha(model.tint(), 0.16) : env.color(SystemColor::green, 0.06),
                     QColor(Qt::transparent),
                     1};
    painter.drawImage(rect.topLeft(), panel(look, frame.pixelRatio));

    // The label reads from bottom to top in the upper part; the number row sits below it.
    const double top = rect.top() + 1.5;
    const double labelHeight = g.headerHeight - 30;
    // headerHeight keeps 44 beside the longest label and this takes off 36, so a label that set
    // the height fits with 8 to spare: at a height of 124 the label is 80 and the room 88. In the
    // tallest header longer labels are cut to 194.
    const double labelWidth = std::max(g.headerHeight - 36, 40.0);
    const QFont labelFont = Font::system(11, QFont::Medium);
    const Label &label = text(sourceLabels_, port.label, labelWidth, labelFont);
    painter.save();
    // Moves the origin to the middle of the label area before turning. After the quarter turn the
    // text runs upwards, so an offset of minus half the room starts it at the lower end, and short
    // labels line up there.
    painter.translate(rect.center().x(), top + labelHeight / 2);
    painter.rotate(-90);
    painter.setFont(labelFont);
    painter.setPen(env.color(SystemColor::label));
    drawLabel(painter, QPointF(-labelWidth / 2, -label.size.height() / 2), label);
    painter.restore();

    const Digits &numerals = digits(11);
    const double width = numberWidth(numerals, port.number());
    const auto status = model.state().inputStatus.constFind(port.index);
    // A source without a signal report gets no lamp at all, rather than one that claims the signal
    // is absent.
    const bool lamp = model.showSignalStatus() && status != model.state().inputStatus.cend();
    // The gap of 3 and the lamp of 6 are counted in, so number and lamp are centred together.
    const double rowWidth = width + (lamp ? 3 + 6 : 0);
    // Leaves a row 22 high that ends 1.5 above the header's lower edge: at a height of 124 it runs
    // from 100.5 to 122.5.
    const double rowTop = top + labelHeight + 5;
    double x = rect.center().x() - rowWidth / 2;
    painter.setPen(armed ? model.tint() : VTColor::ink(SystemColor::green, model.scheme()));
    drawNumber(painter, numerals, QPointF(x, rowTop + (22 - numerals.height) / 2), port.number());
    if (lamp) {
        x += width + 3;
        const QRectF dot(x, rowTop + 8, 6, 6);
        // A filled dot stands for a present signal and a hollow ring for a missing one, so the two
        // differ by shape and not by colour alone.
        if (status->present) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(env.color(VTColor::online));
            painter.drawEllipse(dot);
        } else {
            // The stroke of 1.5 is drawn on a path moved in by 0.75, which makes the ring as large
            // as the filled dot.
            painter.setPen(QPen(env.color(SystemColor::secondaryLabel), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }
    painter.restore();
}

void MatrixPainter::paintCorner(QPainter &painter, const Frame &frame)
{
    const MatrixModel &model = *frame.model;
    const MatrixGeometry &g = model.geometry();
    const DesignEnv env = envOf(model);
    const QRectF corner(0, 0, g.destWidth, g.headerHeight);
    // Opaque, so that neither the crosshair nor anything scrolled under the corner shows through.
    painter.fillRect(corner, headerBehind(env));
    MatrixCornerLegend::paint(painter, corner.adjusted(12, 12, -12, -12));
    // Both lines lie inside the corner's edges and are drawn last, as the fill above has just
    // covered the header row's own line here.
    painter.fillRect(QRectF(corner.right() - 1, 0, 1, corner.height()), env.color(SystemColor::separator));
    painter.fillRect(QRectF(0, corner.bottom() - 1, corner.width(), 1), env.color(SystemColor::separator));
}
