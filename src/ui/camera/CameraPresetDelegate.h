#pragma once

#include <QStyledItemDelegate>

// Draws one preset slot: the number badge, the name and the "…" of its actions menu.
class CameraPresetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;
    static constexpr int gap = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The grid cell each slot fills, the gap to its neighbours included.
    void setCellSize(const QSize &size) { cell_ = size; }
    // Where the actions menu's "…" sits inside a row.
    static QRect menuRect(const QRect &row);

private:
    QSize cell_{210 + gap, rowHeight + gap};
};
