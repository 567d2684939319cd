/*
 * Lays out tiles row by row in equal columns. One routine, place, both measures and positions, so
 * the height reported for a width matches what a resize then applies.
 */
#include "ui/adddevice/TileGrid.h"

#include "ui/adddevice/TypeTile.h"

namespace {

constexpr int spacing = 10;
constexpr int narrowest = 250;
constexpr int widest = 400;

} // namespace

TileGrid::TileGrid(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::setTiles(const QList<TypeTile *> &tiles)
{
    if (tiles == tiles_)
        return;
    // Dropped tiles are only hidden and stay children of their parent, so a later call can bring
    // them back.
    for (TypeTile *tile : std::as_const(tiles_)) {
        if (!tiles.contains(tile))
            tile->hide();
    }
    tiles_ = tiles;
    for (TypeTile *tile : tiles) {
        tile->setParent(this);
        tile->show();
    }
    updateGeometry();
    // The grid may keep its size when its tiles change, and then no resize event would position
    // them.
    place(width(), true);
}

int TileGrid::columns(int width)
{
    // One extra gap makes up for the last column having none: 510 gives 520 / 260 = 2 columns, 509
    // gives 1.
    return std::max(1, (width + spacing) / (narrowest + spacing));
}

int TileGrid::columnWidth(int width)
{
    const int count = columns(width);
    // At 1000 the three columns share 980, so each gets 326.
    return std::min(widest, std::max(1, (width - spacing * (count - 1)) / count));
}

int TileGrid::place(int width, bool apply) const
{
    const int count = columns(width);
    const int column = columnWidth(width);
    int y = 0;
    for (qsizetype first = 0; first < tiles_.size(); first += count) {
        int rowHeight = 0;
        for (qsizetype i = first; i < std::min(tiles_.size(), first + count); ++i)
            rowHeight = std::max(rowHeight, tiles_.at(i)->heightForWidth(column));
        if (apply) {
            for (qsizetype i = first; i < std::min(tiles_.size(), first + count); ++i)
                tiles_.at(i)->setGeometry(int(i - first) * (column + spacing), y, column, rowHeight);
        }
        y += rowHeight + spacing;
    }
    // Each row added a gap below itself, so the last one comes off.
    return tiles_.isEmpty() ? 0 : y - spacing;
}

int TileGrid::heightForWidth(int width) const
{
    return place(width, false);
}

QSize TileGrid::sizeHint() const
{
    const int width = 2 * narrowest + spacing;
    return {width, heightForWidth(width)};
}

QSize TileGrid::minimumSizeHint() const
{
    return {narrowest, 0};
}

void TileGrid::resizeEvent(QResizeEvent *)
{
    place(width(), true);
}

#include "moc_TileGrid.cpp"
