#pragma once

#include "ui/design/RowHeights.h"

#include <QStyledItemDelegate>

class ListRowMotion;
class PortListModel;

// Draws a PortListModel's rows as selectable rows and turns clicks into the model's actions: a
// click on the chip's badge toggles the row in the gang, anywhere else it is the row's click; a
// double click renames. Rows act on the first click.
class SelectableRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SelectableRowDelegate(PortListModel &model, QObject *parent = nullptr);

    ListRowMotion &motion() const { return *motion_; }
    // What the rows' titles cost to measure so far.
    const RowHeightsBase &titleHeights() const { return titleHeights_; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // A double click on a row (the list's viewport reports it): renames; false outside the row.
    bool doubleClick(const QRect &item, const QPointF &at, int row);

    // The row's own rectangle inside an item rectangle (rows are 6 apart), for a row of one line
    // or of the given height.
    static QRectF rowRect(const QRect &item, double rowHeight);
    static QRectF rowRect(const QRect &item);

private:
    // The height of the list's row `row`, its title measured once per name.
    double rowHeight(int row, double width) const;

    PortListModel &model_;
    ListRowMotion *motion_;
    mutable RowHeights<int> titleHeights_;
    bool swallowRelease_ = false;
};
