#include "ui/panel/SelectableRow.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SimpleTextLayout.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double rowPadX = 10;
constexpr double rowPadY = 8;

// A metric that follows the text size in proportion to its style, capped at twice its base.
double metric(double base, TextStyle style)
{
    return std::min(TypeScale::shared().scaled(base, style), base * 2);
}

double chipWidth()
{
    return metric(30, TextStyle::caption);
}
double chipHeight()
{
    return metric(26, TextStyle::caption);
}

// The text cut at its tail only when it does not fit; most labels fit and are shaped once.
QString fitted(const QFontMetricsF &metrics, const QString &text, double width)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, Qt::ElideRight, width);
}

// The fonts' simple layouts, kept across rows: a scrolling list lays out the same few fonts.
const SimpleTextLayout &simpleLayout(const QFont &font)
{
    static QHash<QString, SimpleTextLayout> layouts;
    const QString key = font.key();
    auto found = layouts.find(key);
    if (found == layouts.end())
        found = layouts.insert(key, SimpleTextLayout(font));
    return *found;
}

// One line of text centred vertically in `box`, at its left or centred. Simple text that fits is
// drawn straight from the font; anything else is cut to fit and shaped.
void drawLine(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
              Qt::Alignment horizontal)
{
    const SimpleTextLayout &simple = simpleLayout(font);
    if (const auto run = simple.run(text); run && run->boundingRect().width() <= box.width()) {
        const double width = run->boundingRect().width();
        const double x = horizontal & Qt::AlignHCenter ? box.center().x() - width / 2 : box.left();
        painter.drawGlyphRun(QPointF(x, box.center().y() - simple.height() / 2 + simple.ascent()), *run);
        return;
    }
    painter.setFont(font);
    painter.drawText(box, horizontal | Qt::AlignVCenter, fitted(QFontMetricsF(font), text, box.width()));
}

// The line heights of the row's two fonts at the current text size, looked up once per size: a
// list lays out thousands of rows at a time, and each made its fonts anew.
struct LineHeights {
    double factor = 0;
    double title = 0;
    double footnote = 0;
};

const LineHeights &lineHeights()
{
    static LineHeights heights;
    const double factor = TypeScale::shared().factor();
    if (heights.factor != factor)
        heights = {factor, QFontMetricsF(Font::vtBodyEmphasis()).height(),
                   QFontMetricsF(Font::vtFootnote()).height()};
    return heights;
}

double wrappedHeight(const QFont &font, const QString &title, double width)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6), Qt::TextWordWrap, title)
        .height();
}

SelectableRow::Title laidOutTitle(const QFont &font, const QString &title, double width)
{
    SelectableRow::Title layout{font, title};
    layout.height = lineHeights().title;
    if (TypeScale::shared().isAccessibilitySize()) {
        layout.height = std::max(layout.height, wrappedHeight(layout.font, title, width));
        layout.wraps = true;
        return layout;
    }
    const QFontMetricsF metrics(layout.font);
    const double natural = metrics.horizontalAdvance(title);
    if (natural > width && natural > 0) {
        const double shrink = std::max(0.8, width / natural);
        layout.font.setPixelSize(std::max(1, int(std::ceil(layout.font.pixelSize() * shrink))));
        layout.text = fitted(QFontMetricsF(layout.font), title, width);
    }
    return layout;
}

// The titles laid out lately, for as long as the font and the text size stay: a list repaints
// its rows at each change to any one of them, and a device that renames its ports as fast as it
// can had every visible title measured, shrunk and cut again at each repaint.
SelectableRow::Title titleLayout(const QString &title, double width)
{
    static QFont font;
    static double factor = 0;
    static QHash<std::pair<QString, double>, SelectableRow::Title> laidOut;
    constexpr qsizetype kept = 4096; // a few screens of rows at a few widths
    const QFont current = Font::vtBodyEmphasis();
    const double currentFactor = TypeScale::shared().factor();
    if (current != font || currentFactor != factor || laidOut.size() >= kept) {
        laidOut.clear();
        font = current;
        factor = currentFactor;
    }
    const std::pair<QString, double> key{title, width};
    if (const auto found = laidOut.constFind(key); found != laidOut.constEnd())
        return *found;
    return *laidOut.insert(key, laidOutTitle(current, title, width));
}

double detailHeight(const SelectableRow &row)
{
    const bool hasLine = !row.detailIsReported || row.detail.has_value();
    return hasLine ? 1 + lineHeights().footnote : 0;
}

// The marks at the trailing end take the room from the right; the title and detail go between.
double marksWidth(const SelectableRow &row)
{
    const double mark = lineHeights().footnote * 0.8;
    return (row.showsCheckmark() ? mark + 11 : 0) + (row.locked ? mark + 11 : 0);
}

double textWidth(const SelectableRow &row, double rowWidth)
{
    return std::max(0.0, rowWidth - 2 * rowPadX - chipWidth() - 11 - marksWidth(row) - 4);
}

} // namespace

QColor SelectableRow::rowFill(const SelectableRow &row, bool hovering, const DesignEnv &env)
{
    if (row.isPending)
        return VTColor::withAlpha(row.tint, 0.18);
    if (row.isCurrent)
        return VTColor::withAlpha(row.tint, 0.12);
    if (hovering)
        return env.color(SystemColor::quaternaryLabel, 0.6);
    return Qt::transparent;
}

double SelectableRow::height()
{
    const double text = lineHeights().title + 1 + lineHeights().footnote;
    return std::max(chipHeight(), text) + 2 * rowPadY;
}

SelectableRow::Title SelectableRow::titleIn(double width) const
{
    return titleLayout(title, width);
}

double SelectableRow::titleHeight(const QString &title, double width)
{
    const double line = lineHeights().title;
    if (!TypeScale::shared().isAccessibilitySize())
        return line;
    return std::max(line, wrappedHeight(Font::vtBodyEmphasis(), title, width));
}

double SelectableRow::height(double width) const
{
    const double text = titleHeight(title, textWidth(*this, width)) + detailHeight(*this);
    return std::max(chipHeight(), text) + 2 * rowPadY;
}

double SelectableRow::height(double width, RowHeights<int> &titles, int key) const
{
    const double titleWidth = textWidth(*this, width);
    const double titled = TypeScale::shared().isAccessibilitySize()
        ? titles.of(key, title, titleWidth, &SelectableRow::titleHeight)
        : lineHeights().title;
    return std::max(chipHeight(), titled + detailHeight(*this)) + 2 * rowPadY;
}

QRectF SelectableRow::chipRect(const QRectF &row)
{
    return {row.left() + rowPadX, row.center().y() - chipHeight() / 2, chipWidth(), chipHeight()};
}

QRectF SelectableRow::badgeRect(const QRectF &row)
{
    const double g = metric(10, TextStyle::caption2);
    const QRectF chip = chipRect(row);
    return {chip.right() - g / 2, chip.top() - g / 2, g, g};
}

void SelectableRow::paint(QPainter &painter, const QRectF &rect, double hover, const DesignEnv &env) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Most rows have a clear ground: nothing to rasterise.
    QColor fill = rowFill(*this, hover > 0, env);
    if (!isPending && !isCurrent)
        fill.setAlphaF(fill.alphaF() * std::clamp(hover, 0.0, 1.0));
    if (fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(rect, cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }
    if (isPending) {
        painter.setPen(QPen(tint, 2));
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }

    // The number chip, darkened tint when current.
    const QRectF chip = chipRect(rect);
    QPainterPath chipShape;
    chipShape.addRoundedRect(chip, 7, 7);
    if (isCurrent) {
        const QColor dark = VTColor::mixOklab(tint, Qt::black, 0.4);
        QLinearGradient gradient(chip.topLeft(), chip.bottomLeft());
        gradient.setColorAt(0, VTColor::mixOklab(dark, Qt::white, 0.12));
        gradient.setColorAt(1, dark);
        painter.fillPath(chipShape, gradient);
    } else {
        painter.fillPath(chipShape, env.color(SystemColor::quaternaryLabel, 0.5));
    }
    QFont digits = Font::system(metric(12, TextStyle::caption), QFont::Bold);
    const QString numberText = QString::number(number);
    const std::optional<double> simpleWidth = simpleLayout(digits).advance(numberText);
    const double natural = simpleWidth ? *simpleWidth : QFontMetricsF(digits).horizontalAdvance(numberText);
    if (natural > chip.width() - 4)
        digits.setPixelSize(
            std::max(1, int(digits.pixelSize() * std::max(0.72, (chip.width() - 4) / natural))));
    painter.setPen(isCurrent ? QColor(Qt::white) : env.color(SystemColor::secondaryLabel));
    drawLine(painter, chip.adjusted(1, 0, -1, 0), numberText, digits, Qt::AlignHCenter);
    if (hasBadge) {
        const QRectF badge = badgeRect(rect);
        painter.setPen(Qt::NoPen);
        painter.setBrush(env.color(SystemColor::windowBackground));
        painter.drawEllipse(badge.adjusted(-1, -1, 1, 1));
        SymbolIcon::paint(painter, badge,
                          isCurrent ? QStringLiteral("checkmark.circle.fill")
                                    : QStringLiteral("plus.circle.fill"),
                          isCurrent ? tint : env.color(SystemColor::secondaryLabel));
    }

    // Trailing marks, then the title and detail between the chip and them.
    double right = rect.right() - rowPadX;
    const double mark = lineHeights().footnote * 0.8;
    if (showsCheckmark()) {
        SymbolIcon::paint(painter, QRectF(right - mark, rect.center().y() - mark / 2, mark, mark),
                          QStringLiteral("checkmark"), tint);
        right -= mark + 11;
    }
    if (locked) {
        SymbolIcon::paint(painter, QRectF(right - mark, rect.center().y() - mark / 2, mark, mark),
                          QStringLiteral("lock.fill"), VTColor::ink(VTColor::warning, env.scheme));
        right -= mark + 11;
    }
    const double left = chip.right() + 11;
    const double width = std::max(0.0, right - 4 - left);
    const Title titled = titleIn(width);
    const QFont detailFont = Font::vtFootnote();
    const QFontMetricsF detailMetrics(detailFont);
    double y = rect.center().y() - (titled.height + detailHeight(*this)) / 2;
    painter.setPen(env.color(SystemColor::label));
    const QRectF titleBox(left, y, width, titled.height);
    if (titled.wraps) {
        painter.setFont(titled.font);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, titled.text);
    } else {
        drawLine(painter, titleBox, titled.text, titled.font, Qt::AlignLeft);
    }
    y += titled.height + 1;
    if (!detailIsReported) {
        painter.setPen(env.color(SystemColor::tertiaryLabel));
        drawLine(painter, QRectF(left, y, width, detailMetrics.height()), QStringLiteral("not reported"),
                 detailFont, Qt::AlignLeft);
    } else if (detail) {
        double x = left;
        if (signal) {
            const double dot = metric(7, TextStyle::caption);
            SignalLamp::paint(painter, QRectF(x, y + (detailMetrics.height() - dot) / 2, dot, dot), *signal,
                              env);
            x += dot + 5;
        }
        painter.setPen(env.color(SystemColor::secondaryLabel));
        drawLine(painter, QRectF(x, y, std::max(0.0, left + width - x), detailMetrics.height()), *detail,
                 detailFont, Qt::AlignLeft);
    }
    painter.restore();
}
