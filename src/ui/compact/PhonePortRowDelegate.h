#pragma once

#include "ui/design/RowHeights.h"

#include <QStyledItemDelegate>

class PhoneRowMotion;

// Paints the rows of a PhonePortRowModel, 8 points apart and inset 16 points at the sides, as
// their motion has them now: the pressed row dimmed, a changed row on its way from its old look.
class PhonePortRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int sideInset = 16;
    static constexpr int rowSpacing = 8;

    PhonePortRowDelegate(const PhoneRowMotion &motion, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What the rows' names cost to measure so far.
    const RowHeightsBase &nameHeights() const { return nameHeights_; }

private:
    const PhoneRowMotion &motion_;
    // Each row's name measured once per name and width, keyed by its port number.
    mutable RowHeights<qint64> nameHeights_;
};
