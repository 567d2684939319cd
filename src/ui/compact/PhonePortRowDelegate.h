#pragma once

#include <QStyledItemDelegate>

// Paints the rows of a PhonePortRowModel, 8 points apart and inset 16 points at the sides; the
// pressed row is drawn dimmed.
class PhonePortRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int sideInset = 16;
    static constexpr int rowSpacing = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setPressedRow(int row) { pressedRow_ = row; }
    int pressedRow() const { return pressedRow_; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int pressedRow_ = -1;
};
