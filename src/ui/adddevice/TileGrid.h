#pragma once

#include <QList>
#include <QWidget>

class TypeTile;

// Tiles in adaptive columns of 250 to 400 points with 10 points between columns and rows; a
// row is as tall as its tallest tile.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    explicit TileGrid(QWidget *parent = nullptr);

    void setTiles(const QList<TypeTile *> &tiles);
    const QList<TypeTile *> &tiles() const { return tiles_; }

    // How many columns fit a width, and how wide each is.
    static int columns(int width);
    static int columnWidth(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;

    QList<TypeTile *> tiles_;
};
