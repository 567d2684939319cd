#include "ui/feedback/AnnotationRenderer.h"

#include "ui/design/Font.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {
constexpr double headAngle = std::numbers::pi / 7;
constexpr int smallestCrop = 8;
constexpr auto drawingFormat = QImage::Format_ARGB32_Premultiplied;

// The picture in the drawing format. Other formats are converted a band of rows at a time, so
// that only the converted copy is as large as the picture.
void copyConverted(const QImage &picture, QImage &into)
{
    constexpr int band = 64;
    const size_t line = size_t(into.bytesPerLine());
    for (int top = 0; top < picture.height(); top += band) {
        const int rows = std::min(band, picture.height() - top);
        const bool same = picture.format() == drawingFormat;
        const QImage part =
            same ? picture : picture.copy(0, top, picture.width(), rows).convertToFormat(drawingFormat);
        for (int y = 0; y < rows; ++y)
            std::memcpy(into.scanLine(top + y), part.constScanLine(same ? top + y : y), line);
    }
}

// A copy of the picture to draw on, in memory the kernel may back with 2 MiB pages: a 5K picture
// is 60 MB, and faulting that in 4 KiB at a time cost several times more than every mark drawn
// on it.
QImage canvasFor(const QImage &picture)
{
    constexpr size_t largePage = size_t(2) << 20;
    const size_t line = size_t(picture.width()) * 4;
    const size_t bytes = line * size_t(std::max(picture.height(), 0));
    if (picture.isNull() || bytes < largePage)
        return picture.convertToFormat(drawingFormat);
    const size_t rounded = (bytes + largePage - 1) / largePage * largePage;
    void *memory = std::aligned_alloc(largePage, rounded);
    if (!memory)
        return picture.convertToFormat(drawingFormat);
    madvise(memory, rounded, MADV_HUGEPAGE);
    QImage canvas(
        static_cast<uchar *>(memory), picture.width(), picture.height(), qsizetype(line), drawingFormat,
        [](void *owned) { std::free(owned); }, memory);
    copyConverted(picture, canvas);
    canvas.setDotsPerMeterX(picture.dotsPerMeterX());
    canvas.setDotsPerMeterY(picture.dotsPerMeterY());
    canvas.setOffset(picture.offset());
    canvas.setDevicePixelRatio(picture.devicePixelRatio());
    canvas.setColorSpace(picture.colorSpace());
    for (const QString &key : picture.textKeys())
        canvas.setText(key, picture.text(key));
    return canvas;
}

struct Sizes {
    double lw;
    double f;
    double a;
};

// The area spanned by two unit points, in pixels, rounded outwards and clipped to the picture.
// A drag along a straight line spans no area, and rounding nothing outwards gives nothing rather
// than a line a pixel wide.
QRect pixelArea(QPointF start, QPointF end, const QSize &size)
{
    const QRectF unit = QRectF(start, end).normalized();
    if (unit.isEmpty())
        return {};
    const QRectF pixels(unit.x() * size.width(), unit.y() * size.height(), unit.width() * size.width(),
                        unit.height() * size.height());
    const QRect rounded(QPoint(int(std::floor(pixels.left())), int(std::floor(pixels.top()))),
                        QPoint(int(std::ceil(pixels.right())) - 1, int(std::ceil(pixels.bottom())) - 1));
    return rounded.intersected(QRect(QPoint(0, 0), size));
}

// The side of a blur block in pixels of a picture whose longest side is `longest`.
int blockSide(const QRect &cut, double longest)
{
    return std::max({std::min(cut.width(), cut.height()) / 12, int(longest) / 160, 12});
}

std::optional<QImage> pixelateIn(const QImage &picture, const QRect &region, double scale);

void drawCovering(QPainter &painter, const QImage &original, const Annotation &mark, double scale)
{
    const QRect area = pixelArea(mark.start, mark.end, original.size());
    if (area.width() < 1 || area.height() < 1)
        return;
    if (mark.tool == Annotation::Tool::redact) {
        painter.fillRect(area, Qt::black);
        return;
    }
    if (const auto blocks = pixelateIn(original, area, scale)) {
        // Each block pixel becomes one flat block: filled, which is what a nearest-neighbour
        // stretch would draw, without a scaled copy of the area.
        const QSize grid = blocks->size();
        for (int by = 0; by < grid.height(); ++by) {
            const int top = area.top() + by * area.height() / grid.height();
            const int bottom = area.top() + (by + 1) * area.height() / grid.height();
            for (int bx = 0; bx < grid.width(); ++bx) {
                const int left = area.left() + bx * area.width() / grid.width();
                const int right = area.left() + (bx + 1) * area.width() / grid.width();
                painter.fillRect(QRect(left, top, right - left, bottom - top), blocks->pixelColor(bx, by));
            }
        }
    } else
        painter.fillRect(area, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
}

void drawMark(QPainter &painter, const Annotation &mark, const QSize &size, const Sizes &s)
{
    const QColor color = Annotation::markColor(mark.color);
    painter.save();
    painter.setPen(QPen(color, s.lw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF from(mark.start.x() * size.width(), mark.start.y() * size.height());
    const QPointF to(mark.end.x() * size.width(), mark.end.y() * size.height());
    const QRect area = pixelArea(mark.start, mark.end, size);
    const QRectF inset = QRectF(area).adjusted(s.lw / 2, s.lw / 2, -s.lw / 2, -s.lw / 2);
    // An area narrower than the line leaves nothing to stroke once inset.
    const bool outlined = !area.isEmpty() && inset.width() >= 0 && inset.height() >= 0;
    switch (mark.tool) {
    case Annotation::Tool::arrow: {
        const double theta = std::atan2(to.y() - from.y(), to.x() - from.x());
        const auto back = [&](double length, double angle) {
            return to - QPointF(std::cos(angle) * length, std::sin(angle) * length);
        };
        painter.drawLine(from, back(0.8 * s.a, theta));
        QPainterPath head;
        head.moveTo(to);
        head.lineTo(back(s.a, theta - headAngle));
        head.lineTo(back(s.a, theta + headAngle));
        head.closeSubpath();
        painter.fillPath(head, color);
        break;
    }
    case Annotation::Tool::rectangle:
        if (outlined)
            painter.drawRect(inset);
        break;
    case Annotation::Tool::ellipse:
        if (outlined)
            painter.drawEllipse(inset);
        break;
    case Annotation::Tool::highlight: {
        QColor tint = color;
        tint.setAlphaF(0.35f);
        painter.fillRect(area, tint);
        break;
    }
    case Annotation::Tool::text: {
        if (mark.text.isEmpty())
            break;
        QFont font = Font::system(s.f, QFont::Bold);
        font.setPixelSize(std::max(1, int(std::lround(s.f))));
        const QFontMetricsF metrics(font);
        const QRectF ink = metrics.tightBoundingRect(mark.text);
        const double margin = 0.35 * s.f;
        const QRectF box(from.x(), from.y() - margin, ink.width() + 2 * margin, 1.65 * s.f);
        QColor fill = color;
        fill.setAlphaF(0.92f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, margin, margin);
        painter.setFont(font);
        painter.setPen(Annotation::ink(mark.color));
        painter.drawText(QPointF(box.left() + margin - ink.left(), box.bottom() - margin - 0.2 * s.f),
                         mark.text);
        break;
    }
    case Annotation::Tool::blur:
    case Annotation::Tool::redact:
        break;
    }
    painter.restore();
}
} // namespace

namespace {
// Covering marks first, from the untouched picture, then the drawn ones over them. At `scale`
// below 1 the canvas is a smaller copy of the picture and every size shrinks with it.
void drawAll(QImage &canvas, const QImage &picture, const QList<Annotation> &marks, double scale)
{
    if (marks.isEmpty())
        return;
    const double longest = std::max(canvas.width(), canvas.height()) / scale;
    const double lw = std::max(longest / 450, 3.0);
    const Sizes sizes{lw * scale, std::max(longest / 55, 16.0) * scale, std::max(14.0, 4.5 * lw) * scale};
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Annotation &mark : marks) {
        if (mark.tool == Annotation::Tool::blur || mark.tool == Annotation::Tool::redact)
            drawCovering(painter, picture, mark, scale);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Annotation &mark : marks) {
        if (mark.tool != Annotation::Tool::blur && mark.tool != Annotation::Tool::redact)
            drawMark(painter, mark, canvas.size(), sizes);
    }
}
} // namespace

QColor Annotation::markColor(Color color)
{
    switch (color) {
    case Color::red:
        return QColor::fromRgbF(0.96f, 0.23f, 0.23f);
    case Color::yellow:
        return QColor::fromRgbF(1.0f, 0.8f, 0.1f);
    case Color::blue:
        return QColor::fromRgbF(0.15f, 0.5f, 1.0f);
    case Color::green:
        return QColor::fromRgbF(0.2f, 0.78f, 0.35f);
    case Color::white:
        return Qt::white;
    case Color::black:
        return Qt::black;
    }
    return Qt::black;
}

QColor Annotation::ink(Color color)
{
    const bool dark = color == Color::yellow || color == Color::green || color == Color::white;
    return dark ? Qt::black : Qt::white;
}

std::optional<QImage> AnnotationRenderer::pixelate(const QImage &picture, const QRect &region)
{
    return pixelateIn(picture, region, 1.0);
}

namespace {
// `pixelate` on a copy of the picture drawn at `scale` of its size: the blocks are those of
// the full picture, scaled.
std::optional<QImage> pixelateIn(const QImage &picture, const QRect &region, double scale)
{
    const QRect cut = region.intersected(picture.rect());
    if (cut.isEmpty())
        return std::nullopt;
    const QRect full(QPoint(0, 0), cut.size() / scale);
    const double longest = std::max(picture.width(), picture.height()) / scale;
    const int block = std::max(1, int(std::lround(blockSide(full, longest) * scale)));
    const QSize small(std::max(cut.width() / block, 1), std::max(cut.height() / block, 1));
    // Each output pixel is the average of its block, so no detail of the area survives; the
    // blocks are summed in place rather than cutting out and scaling a copy of a large area.
    // A picture of another format has only the area converted.
    const bool same = picture.format() == drawingFormat;
    const QImage source = same ? picture : picture.copy(cut).convertToFormat(drawingFormat);
    const QPoint origin = same ? QPoint(0, 0) : cut.topLeft();
    QImage blocks(small, drawingFormat);
    if (blocks.isNull() || source.isNull())
        return std::nullopt;
    for (int by = 0; by < small.height(); ++by) {
        const int top = cut.top() + by * cut.height() / small.height();
        const int bottom = cut.top() + (by + 1) * cut.height() / small.height();
        for (int bx = 0; bx < small.width(); ++bx) {
            const int left = cut.left() + bx * cut.width() / small.width();
            const int right = cut.left() + (bx + 1) * cut.width() / small.width();
            quint64 sum[4] = {};
            for (int y = top; y < bottom; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y - origin.y()));
                for (int x = left - origin.x(); x < right - origin.x(); ++x) {
                    sum[0] += qAlpha(line[x]);
                    sum[1] += qRed(line[x]);
                    sum[2] += qGreen(line[x]);
                    sum[3] += qBlue(line[x]);
                }
            }
            const quint64 count = quint64(std::max(1, (bottom - top) * (right - left)));
            blocks.setPixel(
                bx, by,
                qRgba(int(sum[1] / count), int(sum[2] / count), int(sum[3] / count), int(sum[0] / count)));
        }
    }
    return blocks;
}
} // namespace

QImage AnnotationRenderer::preview(const QImage &shown, const QSize &full, const QList<Annotation> &marks)
{
    QImage canvas = shown.convertToFormat(drawingFormat);
    if (canvas.isNull() || full.isEmpty())
        return canvas;
    const double scale =
        double(std::max(canvas.width(), canvas.height())) / std::max(full.width(), full.height());
    drawAll(canvas, shown, marks, scale);
    return canvas;
}

QImage AnnotationRenderer::render(const QImage &picture, const QList<Annotation> &marks,
                                  std::optional<QRectF> crop)
{
    QImage canvas = canvasFor(picture);
    if (canvas.isNull())
        return picture;
    drawAll(canvas, picture, marks, 1.0);
    if (crop) {
        const QRect area = pixelArea(crop->topLeft(), crop->bottomRight(), canvas.size());
        if (area.width() >= smallestCrop && area.height() >= smallestCrop)
            return canvas.copy(area);
    }
    return canvas;
}
