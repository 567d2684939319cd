#include "ui/design/SymbolGlyph.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

using Draw = std::function<void(QPainter &, const QRectF &, const QColor &)>;

QPen line(const QColor &tint, qreal width)
{
    QPen pen(tint, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// An exclamation mark cut out of a filled shape, or drawn over an outlined one.
void exclamation(QPainter &painter, const QRectF &b, qreal top, qreal bottom, const QColor &ink)
{
    const qreal s = b.width();
    const qreal x = b.center().x();
    painter.setPen(line(ink, s * 0.11));
    painter.drawLine(QPointF(x, b.top() + s * top), QPointF(x, b.top() + s * (bottom - 0.17)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(x, b.top() + s * bottom), s * 0.065, s * 0.065);
}

void triangle(QPainter &painter, const QRectF &b, const QColor &tint, bool filled)
{
    const qreal s = b.width();
    QPainterPath path;
    path.moveTo(b.center().x(), b.top() + s * 0.08);
    path.lineTo(b.right() - s * 0.03, b.bottom() - s * 0.1);
    path.lineTo(b.left() + s * 0.03, b.bottom() - s * 0.1);
    path.closeSubpath();
    painter.setPen(line(tint, s * 0.08));
    painter.setBrush(filled ? QBrush(tint) : Qt::NoBrush);
    painter.drawPath(path);
    if (filled) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        exclamation(painter, b, 0.36, 0.76, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        exclamation(painter, b, 0.36, 0.76, tint);
    }
}

void octagon(QPainter &painter, const QRectF &b, const QColor &tint, bool cross)
{
    const qreal s = b.width();
    QPolygonF shape;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = M_PI / 8 + i * M_PI / 4;
        shape << QPointF(b.center().x() + std::cos(angle) * s * 0.48,
                         b.center().y() + std::sin(angle) * s * 0.48);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawPolygon(shape);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    if (cross) {
        const qreal d = s * 0.17;
        painter.setPen(line(Qt::black, s * 0.11));
        painter.drawLine(b.center() + QPointF(-d, -d), b.center() + QPointF(d, d));
        painter.drawLine(b.center() + QPointF(d, -d), b.center() + QPointF(-d, d));
    } else {
        exclamation(painter, b, 0.25, 0.74, Qt::black);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void grid(QPainter &painter, const QRectF &b, const QColor &tint, int columns, int rows, bool filled)
{
    const qreal s = b.width();
    const qreal gap = s * (columns > 3 ? 0.07 : 0.1);
    const QRectF area = b.adjusted(s * 0.06, s * 0.06 + (columns - rows) * s * 0.08, -s * 0.06,
                                   -s * 0.06 - (columns - rows) * s * 0.08);
    const qreal w = (area.width() - gap * (columns - 1)) / columns;
    const qreal h = (area.height() - gap * (rows - 1)) / rows;
    painter.setPen(filled ? Qt::NoPen : line(tint, s * 0.06));
    painter.setBrush(filled ? QBrush(tint) : Qt::NoBrush);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QRectF cell(area.left() + c * (w + gap), area.top() + r * (h + gap), w, h);
            const qreal inset = filled ? 0 : s * 0.03;
            painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), s * 0.04, s * 0.04);
        }
}

void arrow(QPainter &painter, const QRectF &b, const QColor &tint, qreal degrees)
{
    const qreal s = b.width();
    painter.save();
    painter.translate(b.center());
    painter.rotate(degrees);
    painter.setPen(line(tint, s * 0.12));
    painter.drawLine(QPointF(-s * 0.36, 0), QPointF(s * 0.36, 0));
    painter.drawLine(QPointF(s * 0.36, 0), QPointF(s * 0.06, -s * 0.3));
    painter.drawLine(QPointF(s * 0.36, 0), QPointF(s * 0.06, s * 0.3));
    painter.restore();
}

void plusMinus(QPainter &painter, const QRectF &b, const QColor &tint, bool plus)
{
    const qreal s = b.width();
    painter.setPen(line(tint, s * 0.12));
    painter.drawLine(b.center() - QPointF(s * 0.38, 0), b.center() + QPointF(s * 0.38, 0));
    if (plus)
        painter.drawLine(b.center() - QPointF(0, s * 0.38), b.center() + QPointF(0, s * 0.38));
}

void circle(QPainter &painter, const QRectF &b, const QColor &tint, bool filled, bool dotted)
{
    const qreal s = b.width();
    QPen pen = line(tint, s * 0.09);
    if (dotted)
        pen.setDashPattern({0.5, 2.5});
    painter.setPen(filled ? Qt::NoPen : pen);
    painter.setBrush(filled ? QBrush(tint) : Qt::NoBrush);
    const qreal inset = filled ? s * 0.06 : s * 0.1;
    painter.drawEllipse(b.adjusted(inset, inset, -inset, -inset));
}

// A box wider than it is tall, outlined or filled.
void wideBox(QPainter &painter, const QRectF &b, const QColor &tint, bool filled)
{
    const qreal s = b.width();
    painter.setPen(filled ? Qt::NoPen : line(tint, s * 0.09));
    painter.setBrush(filled ? QBrush(tint) : Qt::NoBrush);
    painter.drawRoundedRect(b.adjusted(s * 0.08, s * 0.22, -s * 0.08, -s * 0.22), s * 0.06, s * 0.06);
}

const QHash<QString, Draw> &glyphs()
{
    using P = QPainter;
    using R = QRectF;
    using C = QColor;
    static const QHash<QString, Draw> table = {
        {QStringLiteral("exclamationmark.triangle.fill"),
         [](P &p, const R &b, const C &c) { triangle(p, b, c, true); }},
        {QStringLiteral("exclamationmark.triangle"),
         [](P &p, const R &b, const C &c) { triangle(p, b, c, false); }},
        {QStringLiteral("xmark.octagon.fill"), [](P &p, const R &b, const C &c) { octagon(p, b, c, true); }},
        {QStringLiteral("exclamationmark.octagon.fill"),
         [](P &p, const R &b, const C &c) { octagon(p, b, c, false); }},
        {QStringLiteral("circle"), [](P &p, const R &b, const C &c) { circle(p, b, c, false, false); }},
        {QStringLiteral("circle.dotted"), [](P &p, const R &b, const C &c) { circle(p, b, c, false, true); }},
        {QStringLiteral("circle.fill"), [](P &p, const R &b, const C &c) { circle(p, b, c, true, false); }},
        {QStringLiteral("largecircle.fill.circle"),
         [](P &p, const R &b, const C &c) {
             circle(p, b, c, false, false);
             const qreal s = b.width() * 0.28;
             circle(p, b.adjusted(s, s, -s, -s), c, true, false);
         }},
        {QStringLiteral("circle.slash"),
         [](P &p, const R &b, const C &c) {
             circle(p, b, c, false, false);
             const qreal s = b.width();
             p.drawLine(b.topLeft() + QPointF(s * 0.25, s * 0.25),
                        b.bottomRight() - QPointF(s * 0.25, s * 0.25));
         }},
        {QStringLiteral("square"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             p.setPen(line(c, s * 0.09));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(b.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12), s * 0.12, s * 0.12);
         }},
        // The mark-up tools: a wide box, outlined or filled, an oval, a marker, a dotted haze and
        // a crop's two corner brackets.
        {QStringLiteral("rectangle"), [](P &p, const R &b, const C &c) { wideBox(p, b, c, false); }},
        {QStringLiteral("rectangle.fill"), [](P &p, const R &b, const C &c) { wideBox(p, b, c, true); }},
        {QStringLiteral("oval"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             p.setPen(line(c, s * 0.09));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(b.adjusted(s * 0.08, s * 0.22, -s * 0.08, -s * 0.22));
         }},
        {QStringLiteral("highlighter"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             p.setPen(line(c, s * 0.09));
             p.setBrush(Qt::NoBrush);
             p.save();
             p.translate(b.center() - QPointF(0, s * 0.08));
             p.rotate(-45);
             p.drawRoundedRect(QRectF(-s * 0.34, -s * 0.13, s * 0.52, s * 0.26), s * 0.05, s * 0.05);
             p.drawPolyline(QPolygonF{QPointF(s * 0.18, -s * 0.09), QPointF(s * 0.34, -s * 0.05),
                                      QPointF(s * 0.34, s * 0.05), QPointF(s * 0.18, s * 0.09)});
             p.restore();
             p.drawLine(b.bottomLeft() + QPointF(s * 0.12, -s * 0.1),
                        b.bottomLeft() + QPointF(s * 0.6, -s * 0.1));
         }},
        {QStringLiteral("aqi.medium"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int row = 0; row < 3; ++row)
                 for (int column = 0; column < 3; ++column)
                     p.drawEllipse(b.topLeft() + QPointF(s * (0.22 + 0.28 * column), s * (0.22 + 0.28 * row)),
                                   s * 0.08, s * 0.08);
         }},
        {QStringLiteral("crop"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             const auto at = [&b, s](qreal x, qreal y) { return b.topLeft() + QPointF(s * x, s * y); };
             p.setPen(line(c, s * 0.09));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF{at(0.3, 0.08), at(0.3, 0.7), at(0.92, 0.7)});
             p.drawPolyline(QPolygonF{at(0.08, 0.3), at(0.7, 0.3), at(0.7, 0.92)});
         }},
        {QStringLiteral("square.grid.2x2"), [](P &p, const R &b, const C &c) { grid(p, b, c, 2, 2, false); }},
        {QStringLiteral("square.grid.2x2.fill"),
         [](P &p, const R &b, const C &c) { grid(p, b, c, 2, 2, true); }},
        {QStringLiteral("square.grid.3x3"), [](P &p, const R &b, const C &c) { grid(p, b, c, 3, 3, false); }},
        {QStringLiteral("square.grid.3x3.fill"),
         [](P &p, const R &b, const C &c) { grid(p, b, c, 3, 3, true); }},
        {QStringLiteral("square.grid.4x3.fill"),
         [](P &p, const R &b, const C &c) { grid(p, b, c, 4, 3, true); }},
        {QStringLiteral("squareshape.split.3x3"),
         [](P &p, const R &b, const C &c) { grid(p, b, c, 3, 3, true); }},
        {QStringLiteral("rectangle.split.3x3"),
         [](P &p, const R &b, const C &c) { grid(p, b, c, 3, 3, false); }},
        {QStringLiteral("arrow.right"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 0); }},
        {QStringLiteral("arrow.down"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 90); }},
        {QStringLiteral("arrow.left"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 180); }},
        {QStringLiteral("arrow.up"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 270); }},
        {QStringLiteral("arrow.down.right"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 45); }},
        {QStringLiteral("arrow.down.left"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 135); }},
        {QStringLiteral("arrow.up.left"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 225); }},
        {QStringLiteral("arrow.up.right"), [](P &p, const R &b, const C &c) { arrow(p, b, c, 315); }},
        {QStringLiteral("plus"), [](P &p, const R &b, const C &c) { plusMinus(p, b, c, true); }},
        {QStringLiteral("minus"), [](P &p, const R &b, const C &c) { plusMinus(p, b, c, false); }},
        {QStringLiteral("checkmark"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             p.setPen(line(c, s * 0.12));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF{b.topLeft() + QPointF(s * 0.15, s * 0.52),
                                      b.topLeft() + QPointF(s * 0.4, s * 0.78),
                                      b.topLeft() + QPointF(s * 0.86, s * 0.2)});
         }},
        // A camera on a stand, whole inside its box: the theme's camcorder runs its lens out to
        // the box's edge, where it reads as cut beside a label.
        {QStringLiteral("web.camera"),
         [](P &p, const R &b, const C &c) {
             const qreal s = b.width();
             const QPointF lens = b.topLeft() + QPointF(s * 0.5, s * 0.42);
             p.setPen(line(c, s * 0.09));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(lens, s * 0.3, s * 0.3);
             p.drawLine(b.topLeft() + QPointF(s * 0.5, s * 0.72), b.topLeft() + QPointF(s * 0.5, s * 0.86));
             p.drawLine(b.topLeft() + QPointF(s * 0.3, s * 0.88), b.topLeft() + QPointF(s * 0.7, s * 0.88));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(lens, s * 0.11, s * 0.11);
         }},
        {QStringLiteral("xmark"),
         [](P &p, const R &b, const C &c) {
             const qreal d = b.width() * 0.3;
             p.setPen(line(c, b.width() * 0.12));
             p.drawLine(b.center() + QPointF(-d, -d), b.center() + QPointF(d, d));
             p.drawLine(b.center() + QPointF(d, -d), b.center() + QPointF(-d, d));
         }},
    };
    return table;
}

// The mark for a symbol name nothing covers: a small rounded square with a dot, so a gap shows
// as a shape rather than as nothing.
void generic(QPainter &painter, const QRectF &b, const QColor &tint)
{
    const qreal s = b.width();
    painter.setPen(line(tint, s * 0.08));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(b.adjusted(s * 0.18, s * 0.18, -s * 0.18, -s * 0.18), s * 0.1, s * 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(b.center(), s * 0.08, s * 0.08);
}

} // namespace

bool SymbolGlyph::has(const QString &symbolName)
{
    return glyphs().contains(symbolName);
}

void SymbolGlyph::paint(QPainter &painter, const QRectF &box, const QString &symbolName, const QColor &tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto found = glyphs().find(symbolName); found != glyphs().end())
        (*found)(painter, box, tint);
    else
        generic(painter, box, tint);
    painter.restore();
}
