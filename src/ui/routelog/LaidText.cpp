/*
 * Answers requests for a line of text from one hash shared by all callers; only a miss elides the
 * string, measures it and prepares a QStaticText, which draw() then places in a cell.
 */
#include "ui/routelog/LaidText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {
struct Key {
    QString value;
    QFont font;
    int width;
    int elide;
    bool operator==(const Key &) const = default;
};

size_t qHash(const Key &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.value, key.font, key.width, key.elide);
}
} // namespace

const LaidText &LaidText::of(const QString &value, const QFont &font, double width, Qt::TextElideMode elide)
{
    // Main thread only, like the views that paint with it.
    static QHash<Key, LaidText> cache;
    // Beyond a few screens' worth of cells, the texts are laid out afresh.
    if (cache.size() > 4096)
        cache.clear();
    // The width is keyed in 64ths of a pixel: 100.25 becomes 6416, and widths that round alike
    // share one entry.
    const Key key{value, font, int(std::lround(width * 64)), int(elide)};
    if (const auto found = cache.constFind(key); found != cache.cend())
        return *found;
    const QString shown = QFontMetricsF(font).elidedText(value, elide, width);
    QTextLayout layout(shown, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    LaidText made{QStaticText(shown), line.horizontalAdvance(), line.ascent() + line.descent()};
    made.text.setTextFormat(Qt::PlainText);
    made.text.prepare(QTransform(), font);
    // The reference points into the hash, so it holds only until a later call inserts or clears.
    return *cache.insert(key, made);
}

void LaidText::draw(QPainter &painter, const QRectF &rect, Qt::Alignment align) const
{
    const double x = (align & Qt::AlignRight) ? rect.right() - width : rect.left();
    // drawStaticText takes the painter's own font, so the caller sets the one it gave to of().
    painter.drawStaticText(QPointF(x, rect.top() + (rect.height() - height) / 2), text);
}
