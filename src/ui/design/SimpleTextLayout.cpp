#include "ui/design/SimpleTextLayout.h"

#include <QFont>

SimpleTextLayout::SimpleTextLayout(const QFont &font)
    : raw_(QRawFont::fromFont(font))
{ }

bool SimpleTextLayout::isSimple(const QString &text)
{
    // Latin, Latin-1 and Latin Extended, dashes, quotes and other punctuation and the arrows need no
    // shaping; combining marks, format controls and other scripts do.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x0300 && u != 0x7f) || (u >= 0x2010 && u <= 0x2027) ||
            (u >= 0x2030 && u <= 0x205e) || (u >= 0x2190 && u <= 0x21ff);
    });
}

QList<quint32> SimpleTextLayout::glyphs(const QString &text) const
{
    if (!raw_.isValid() || !isSimple(text))
        return {};
    QList<quint32> indexes = raw_.glyphIndexesForString(text);
    // A glyph the font lacks would need a fallback font: that is shaping's work.
    if (indexes.size() != text.size() || indexes.contains(0))
        return {};
    return indexes;
}

std::optional<double> SimpleTextLayout::advance(const QString &text) const
{
    if (text.isEmpty())
        return 0.0;
    const QList<quint32> indexes = glyphs(text);
    if (indexes.isEmpty())
        return std::nullopt;
    double width = 0;
    for (const QPointF &step : raw_.advancesForGlyphIndexes(indexes))
        width += step.x();
    return width;
}

std::optional<QGlyphRun> SimpleTextLayout::run(const QString &text) const
{
    const QList<quint32> indexes = glyphs(text);
    if (indexes.isEmpty() && !text.isEmpty())
        return std::nullopt;
    QList<QPointF> positions;
    positions.reserve(indexes.size());
    double x = 0;
    for (const QPointF &step : raw_.advancesForGlyphIndexes(indexes)) {
        positions << QPointF(x, 0);
        x += step.x();
    }
    QGlyphRun made;
    made.setRawFont(raw_);
    made.setGlyphIndexes(indexes);
    made.setPositions(positions);
    made.setBoundingRect(QRectF(0, -raw_.ascent(), x, height()));
    return made;
}
