#pragma once

#include <QAccessibleWidget>
#include <QHash>

class CrosspointMatrixView;
class MatrixElementAccessible;

// The matrix as assistive technology sees it. A live grid (up to 1600 crosspoints) offers one
// button per crosspoint, named "destination from source", valued "Connected" or "Not connected",
// whose press routes like a click; a larger grid is summed up with a hint, and offers only the
// crosspoint the keyboard is on. Both forms offer the source headers (with "Route to Selected
// Destination" and "Rename"), the destination headers (press stages, "Rename") and the rows' lock
// buttons, after the crosspoints. The keyboard's crosspoint is the focused child, announced as
// it moves. Elements are made when asked for and dropped when the grid changes shape.
class MatrixAccessible : public QAccessibleWidget {
public:
    explicit MatrixAccessible(CrosspointMatrixView *view);
    ~MatrixAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);
    // The grid's ports or form changed: elements made so far are dropped.
    static void gridChanged(CrosspointMatrixView *view);
    // The keyboard's crosspoint moved, or the matrix took the focus: it is announced.
    static void cursorMoved(CrosspointMatrixView *view);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    CrosspointMatrixView *view() const;
    void dropElements() const;
    // How many children stand for crosspoints: every one when live, else the keyboard's alone.
    int cellCount() const;
    QAccessibleInterface *cursorChild() const;
    MatrixElementAccessible *make(int index) const;
    // Drops the elements made for a grid of another shape, whose indexes now mean other pieces.
    void keepToShape() const;

    struct Shape {
        qsizetype columns = 0;
        qsizetype rows = 0;
        bool live = true;
        bool operator==(const Shape &) const = default;
    };
    mutable QHash<int, QAccessible::Id> elements_;
    mutable Shape shape_;
};
