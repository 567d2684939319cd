#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <optional>

class SuperSourceTileGrid;
struct SuperSourceTileEntry;

// Paints the tiles of a tile grid: the layout's thumbnail (cached per layout and size), the
// camera and palette glyphs, the name shortened in the middle, the standing badge and the
// border; the live grid's tiles are larger and carry the "LAST" mark instead.
class LayoutTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Standing = SuperSourceWorkspace::Standing;

    explicit LayoutTile(SuperSourceTileGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    static QString helpText(const SuperSourceLayout &layout, Standing state, bool enabled);
    static QString liveHelpText(const SuperSourceLayout &layout, bool enabled);
    // "<name>, 3 boxes": what assistive technology announces for a library or live tile.
    static QString accessibleName(const SuperSourceLayout &layout);
    // "box" or "boxes" after a count.
    static QString boxes(int count);
    // "ON", "EDITED", "Ctrl+Alt+3" or nothing.
    static QString badge(Standing state, const std::optional<int> &shortcut);
    // Some enabled box names its input.
    static bool setsCameras(const SuperSourceLayout &layout);

private:
    struct Fonts {
        QFont name;
        QFontMetrics nameMetrics;
        QFont legend;
        QFontMetrics legendMetrics;
        QFont shortcut;
        QFontMetrics shortcutMetrics;
    };
    const Fonts &fonts() const;
    // Where the camera and palette glyphs of a tile in `rect` are drawn, with their help texts.
    QList<std::pair<QRectF, QString>> glyphs(const QRectF &rect, const SuperSourceTileEntry &entry) const;
    void paintHeader(QPainter &painter, const QRect &rect, const QString &title) const;
    void paintTile(QPainter &painter, const QRectF &rect, const SuperSourceTileEntry &entry) const;
    QPixmap thumbnail(const SuperSourceLayout &layout, QSize size, qreal ratio) const;
    // The whole tile as painted at rest, so that a frame only blends one picture per tile: the
    // names' text shaping and the layered blends cost more than the rest of a frame.
    QPixmap face(QSize size, const SuperSourceTileEntry &entry, qreal ratio) const;
    // The tile's background and border, shared by every tile of that size and standing.
    QPixmap chrome(QSize size, const QColor &border, double borderWidth, qreal ratio) const;

    SuperSourceTileGrid *grid_;
    mutable QCache<QString, QPixmap> thumbnails_{600};
    mutable QCache<QString, QPixmap> faces_{400};
    mutable std::optional<Fonts> fonts_;
};
