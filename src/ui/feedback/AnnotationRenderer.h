#pragma once

#include "core/EnumNames.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <optional>

// One mark on a report picture, in unit coordinates of the picture (0..1 across and down).
struct Annotation {
    enum class Tool { arrow, rectangle, ellipse, highlight, text, blur, redact };
    enum class Color { red, yellow, blue, green, white, black };

    QUuid id = QUuid::createUuid();
    Tool tool = Tool::arrow;
    QPointF start;
    QPointF end;
    Color color = Color::red;
    QString text;

    friend bool operator==(const Annotation &, const Annotation &) = default;

    static QColor markColor(Color color);
    static QColor ink(Color color);
};

inline constexpr auto annotationToolNames =
    enumNames<Annotation::Tool>("arrow", "rectangle", "ellipse", "highlight", "text", "blur", "redact");
inline constexpr auto annotationColorNames =
    enumNames<Annotation::Color>("red", "yellow", "blue", "green", "white", "black");

// Burns marks and a crop into a new picture, so that what is uploaded is what the operator saw:
// blurred and redacted areas are pixels, never layers. Pure; any thread.
namespace AnnotationRenderer {
QImage render(const QImage &picture, const QList<Annotation> &marks,
              std::optional<QRectF> crop = std::nullopt);
// The marks as they will look on the picture, drawn on `shown`, a smaller copy of it (the
// mark-up canvas): line widths, letters and blur blocks keep their share of the full picture of
// size `full`, so the preview is the full rendering scaled down without ever being that large.
QImage preview(const QImage &shown, const QSize &full, const QList<Annotation> &marks);
// The blocks of `region` (pixels) as a small picture, one pixel per block.
std::optional<QImage> pixelate(const QImage &picture, const QRect &region);
} // namespace AnnotationRenderer
