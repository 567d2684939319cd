#pragma once

#include <QAccessibleWidget>
#include <QHash>

class CrosspointMatrixView;

// The matrix as assistive technology sees it. A live grid (up to 1600 crosspoints) offers one
// button per crosspoint, named "destination from source", valued "Connected" or "Not connected",
// whose press routes like a click; a larger grid is one element with a summary and a hint.
// Cell elements are made when asked for and dropped when the grid changes shape.
class MatrixAccessible : public QAccessibleWidget {
public:
    explicit MatrixAccessible(CrosspointMatrixView *view);
    ~MatrixAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // The grid's ports or form changed: cell elements made so far are dropped.
    static void gridChanged(CrosspointMatrixView *view);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    CrosspointMatrixView *view() const;
    void dropCells();

    mutable QHash<int, QAccessible::Id> cells_;
};
