/*
 * Arranges items in rows of equal columns, with the column count worked out from the width at
 * hand. Measuring and placing share one routine: heightForWidth() runs place() without touching
 * the items and setGeometry() runs it with `apply` set, so the height promised to the parent and
 * the height used come from the same arithmetic. Items that report isEmpty(), such as hidden
 * widgets, take no cell. The layout owns the items in its list until takeAt() hands one out.
 */
#include "ui/devices/AdaptiveGridLayout.h"

#include <QStyle>
#include <QWidget>

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumn, int columnSpacing, int rowSpacing,
                                       Qt::Alignment itemAlignment, QWidget *parent)
    : QLayout(parent)
    , minimumColumn_(minimumColumn)
    , columnSpacing_(columnSpacing)
    , rowSpacing_(rowSpacing)
    , itemAlignment_(itemAlignment)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    qDeleteAll(items_);
}

int AdaptiveGridLayout::columns(int width) const
{
    // n columns need n minimums and n - 1 gaps, so one extra gap on the width makes the division
    // come out exactly: with a minimum of 200 and a gap of 10, 620 gives 630 / 210 = 3 and 619
    // gives 2. A width too small for one column still gives 1, which place() relies on as its
    // divisor.
    return std::max(1, (width + columnSpacing_) / (minimumColumn_ + columnSpacing_));
}

void AdaptiveGridLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
    invalidate();
}

QLayoutItem *AdaptiveGridLayout::takeAt(int index)
{
    // Qt empties a layout by taking items until it gets null, so an index past the end has to
    // answer null.
    if (index < 0 || index >= items_.size())
        return nullptr;
    invalidate();
    return items_.takeAt(index);
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return place(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() +
        margins.bottom();
}

QSize AdaptiveGridLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = minimumColumn_ + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize AdaptiveGridLayout::minimumSize() const
{
    // Narrowest is one column, lowest the tallest item. The height at a given width comes from
    // heightForWidth: taking the one-column height here would make every parent reserve it,
    // however many columns the grid is laid out in.
    const QMargins margins = contentsMargins();
    int height = 0;
    for (QLayoutItem *item : items_) {
        if (!item->isEmpty())
            height = std::max(height,
                              item->hasHeightForWidth() ? item->heightForWidth(minimumColumn_)
                                                        : item->minimumSize().height());
    }
    return {minimumColumn_ + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void AdaptiveGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect.marginsRemoved(contentsMargins()), true);
}

int AdaptiveGridLayout::place(const QRect &rect, bool apply) const
{
    const int across = columns(rect.width());
    // The division drops up to `across` - 1 pixels, which stay free at the right: 640 wide with
    // three columns and gaps of 10 gives 620 / 3 = 206 each.
    const int column = std::max(1, (rect.width() - (across - 1) * columnSpacing_) / across);
    // Empty items are dropped before the rows are cut, so a hidden one leaves no hole.
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : items_) {
        if (!item->isEmpty())
            shown.append(item);
    }
    int y = rect.top();
    for (qsizetype first = 0; first < shown.size(); first += across) {
        const qsizetype last = std::min(shown.size(), first + across);
        QList<QSize> sizes;
        int rowHeight = 0;
        for (qsizetype i = first; i < last; ++i) {
            QLayoutItem *item = shown[i];
            // The item's own limits win while its height is measured, but the width kept below
            // never exceeds the column: in a 206 column, an item with a minimum of 240 is measured
            // at 240 and placed at 206.
            const int width = std::clamp(column, item->minimumSize().width(), item->maximumSize().width());
            const int height =
                item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
            sizes.append({std::min(width, column), height});
            rowHeight = std::max(rowHeight, height);
        }
        // Placing needs a second pass because the cell height is known only once the whole row is
        // measured.
        if (apply) {
            for (qsizetype i = first; i < last; ++i) {
                const QRect cell(rect.left() + int(i - first) * (column + columnSpacing_), y, column,
                                 rowHeight);
                shown[i]->setGeometry(
                    QStyle::alignedRect(Qt::LeftToRight, itemAlignment_, sizes[i - first], cell));
            }
        }
        // The gap is added between rows only, so the last row ends flush and a grid with nothing
        // to show has height 0.
        y += rowHeight + (last < shown.size() ? rowSpacing_ : 0);
    }
    return y - rect.top();
}
