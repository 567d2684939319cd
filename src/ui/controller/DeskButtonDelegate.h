#pragma once

#include "ui/design/RowHeights.h"

#include <QStyledItemDelegate>

// Paints one desk button row: number, camera, on-air or preview mark, route and tally lines on a
// rounded fill that tells the row's state, and places the row's pencil button beside it.
class DeskButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int pencilSide = 28;
    static constexpr int gap = 6;

    explicit DeskButtonDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // Where the pencil of a row drawn in `rect` sits.
    static QRect pencilRect(const QRect &rect);
    static QRect buttonRect(const QRect &rect);

private:
    // The list asks each row's size several times in one layout (to place the rows, then each
    // pencil) and shaping the texts costs more than all the rest: each button's line counts are
    // kept until its texts or the width change.
    mutable RowHeights<qint64> lineCounts_;
};
