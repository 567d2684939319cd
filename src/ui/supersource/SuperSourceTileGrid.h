#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "ui/design/KeyedListModel.h"
#include "ui/supersource/SuperSourceTiles.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QAbstractListModel>
#include <QHash>
#include <QListView>

#include <functional>

#include <memory>
#include <optional>

class QVariantAnimation;

// One cell of a tile grid: a section header or a layout's tile.
struct SuperSourceTileEntry {
    enum class Kind { header, tile };
    Kind kind = Kind::tile;
    QString title; // a header's text
    SuperSourceLayout layout;
    bool isTemplate = false;
    SuperSourceWorkspace::Standing state = SuperSourceWorkspace::Standing::idle;
    bool isLast = false; // the live grid's last fired tile
    std::optional<int> shortcut; // Ctrl+Alt and this digit
    bool enabled = false;

    // The same cell: the same header, or the same layout as the same kind of tile.
    bool sameRow(const SuperSourceTileEntry &other) const
    {
        return kind == other.kind && title == other.title && isTemplate == other.isTemplate &&
            shortcut == other.shortcut && layout == other.layout;
    }
    // What the tile shows beyond its layout.
    bool sameLook(const SuperSourceTileEntry &other) const
    {
        return state == other.state && isLast == other.isLast && shortcut == other.shortcut &&
            enabled == other.enabled;
    }
};

// The flat list behind a tile grid. Only the visible rows are ever painted, so a library of a
// thousand layouts costs what one screenful does. A tile is known by its layout and a header by
// its text, so a layout added or removed keeps the chosen tile and the scroll.
class SuperSourceTileModel : public KeyedListModel {
    Q_OBJECT
public:
    // `live`: the live grid's help texts rather than the library's.
    SuperSourceTileModel(bool live, QObject *parent)
        : KeyedListModel(parent)
        , live_(live)
    { }

    void setEntries(QList<SuperSourceTileEntry> entries);
    // Changes only what a tile shows of its standing; the rows whose look changed repaint.
    void updateStanding(const std::function<void(SuperSourceTileEntry &)> &update);
    const QList<SuperSourceTileEntry> &entries() const { return entries_; }
    bool hasHeaders() const;
    const SuperSourceTileEntry &entry(int row) const { return byKey_.find(keyAt(row)).value(); }

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool live_;
    QList<SuperSourceTileEntry> entries_;
    QHash<QString, SuperSourceTileEntry> byKey_;
};

// A grid of layout tiles in adaptive columns that fire on the press: the library's and the live
// grid's. It serves the context menus itself, so disabled tiles have them too.
class SuperSourceTileGrid : public QListView {
    Q_OBJECT
public:
    enum class Style { library, live };

    SuperSourceTileGrid(Style style, QWidget *parent = nullptr);

    Style style() const { return style_; }
    SuperSourceTileModel *tiles() const { return model_; }
    void setCompact(bool compact);
    // The width of one tile for the current viewport.
    int tileWidth() const { return tileWidth_; }
    int headerWidth() const;
    // The press scale of a row, 1 at rest.
    double scaleOf(int row) const;
    // The tile's own action (keys, shortcuts, assistive technology): fires unless a press did.
    void activate(int row);
    QRect tileRect(int row) const;

Q_SIGNALS:
    void fire(int row);
    void menuRequested(int row, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<FireOnPress::Latch> latch(int row);
    bool fires(int row) const;
    void relayoutColumns();

    Style style_;
    SuperSourceTileModel *model_;
    QHash<QUuid, std::shared_ptr<FireOnPress::Latch>> latches_;
    int tileWidth_ = 148;
    bool compact_ = false;
    int pressedRow_ = -1;
    QVariantAnimation *pressAnimation_;
};
