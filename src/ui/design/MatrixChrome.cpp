#include "ui/design/MatrixChrome.h"
#include "ui/design/Contrast.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <limits>

void MatrixHoverModel::setHover(const std::optional<MatrixHover> &hover)
{
    if (hover == hover_)
        return;
    hover_ = hover;
    Q_EMIT hoverChanged();
}

void MatrixViewportModel::setVisibleRect(const QRectF &rect)
{
    if (rect == visibleRect_)
        return;
    visibleRect_ = rect;
    Q_EMIT visibleRectChanged();
}

std::optional<MatrixHover> MatrixGeometry::hover(const QPointF &point) const
{
    const double dx = point.x() - (destWidth + gap);
    const double dy = point.y() - (headerHeight + gap);
    if (!(dx >= 0) || !(dy >= 0))
        return std::nullopt;
    const double step = cell + gap;
    if (!(step > 0) || !std::isfinite(dx) || !std::isfinite(dy))
        return std::nullopt;
    const double columnIndex = std::trunc(dx / step);
    const double rowIndex = std::trunc(dy / step);
    constexpr double limit = 9.2e18; // below the integer range
    if (columnIndex >= limit || rowIndex >= limit)
        return std::nullopt;
    const auto column = static_cast<qint64>(columnIndex);
    const auto row = static_cast<qint64>(rowIndex);
    if (column >= columns || row >= rows)
        return std::nullopt;
    if (dx - double(column) * step > cell || dy - double(row) * step > cell)
        return std::nullopt;
    return MatrixHover{column, row};
}

std::optional<std::pair<QRectF, QRectF>> MatrixCrosshairLayer::bands(const std::optional<MatrixHover> &hover,
                                                                     const MatrixGeometry &geometry,
                                                                     const QSizeF &contentSize)
{
    if (!hover || hover->column < 0 || hover->row < 0 || hover->column >= geometry.columns ||
        hover->row >= geometry.rows)
        return std::nullopt;
    const double pitch = geometry.pitch();
    const QRectF column(geometry.destWidth + geometry.gap + double(hover->column) * pitch, 0, geometry.cell,
                        contentSize.height());
    const QRectF row(0, geometry.headerHeight + geometry.gap + double(hover->row) * pitch,
                     contentSize.width(), geometry.cell);
    return std::pair{column, row};
}

void MatrixCrosshairLayer::paint(QPainter &painter, const MatrixHoverModel &model,
                                 const MatrixGeometry &geometry, const QSizeF &contentSize,
                                 const QColor &tint)
{
    const auto found = bands(model.hover(), geometry, contentSize);
    if (!found)
        return;
    QColor fill = tint;
    fill.setAlphaF(tint.alphaF() * 0.11);
    QColor border = tint;
    border.setAlphaF(tint.alphaF() * 0.3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRectF &band : {found->first, found->second}) {
        QPainterPath shape;
        shape.addRoundedRect(band, 10, 10);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
    painter.restore();
}

namespace {

void legendLabel(QPainter &painter, const QPointF &topLeft, const QString &symbol, const QString &title,
                 const QColor &color)
{
    QFont font = Font::scaled(9, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    const QFontMetricsF metrics(font);
    const double side = 9;
    SymbolIcon::paint(painter, QRectF(topLeft.x(), topLeft.y() + (metrics.height() - side) / 2, side, side),
                      symbol, color);
    painter.setFont(font);
    // The hue kept, taken just far enough from the ground for the small bold words to read.
    painter.setPen(Contrast::readableOn(color, DesignEnv::current().color(SystemColor::windowBackground)));
    painter.drawText(QPointF(topLeft.x() + side + 4, topLeft.y() + metrics.ascent()), title);
}

} // namespace

void MatrixCornerLegend::paint(QPainter &painter, const QRectF &rect)
{
    const DesignEnv env = DesignEnv::current();
    QFont font = Font::scaled(9, QFont::Bold);
    const double line = QFontMetricsF(font).height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    legendLabel(painter, rect.topLeft(), QStringLiteral("arrow.right"), QStringLiteral("SOURCES"),
                env.color(SystemColor::green));
    legendLabel(painter, QPointF(rect.left(), std::max(rect.top() + line, rect.bottom() - line)),
                QStringLiteral("arrow.down"), QStringLiteral("DESTINATIONS"), env.color(SystemColor::orange));
    painter.restore();
}

void ConnectionLED::paint(QPainter &painter, const QPointF &centre, double size, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor halo = color;
    halo.setAlphaF(color.alphaF() * 0.22);
    painter.setBrush(halo);
    const double haloRadius = 0.23 * size;
    painter.drawEllipse(centre, haloRadius, haloRadius);
    const double coreRadius = 0.13 * size;
    // The soft shadow under the core: a few faint rings, 0.5 down.
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.3 * 255 / 4)));
        painter.drawEllipse(centre + QPointF(0, 0.5), coreRadius + i * 0.5, coreRadius + i * 0.5);
    }
    painter.setBrush(color);
    painter.drawEllipse(centre, coreRadius, coreRadius);
    painter.restore();
}

#include "moc_MatrixChrome.cpp"
