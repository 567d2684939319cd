#pragma once

#include <QAccessibleWidget>
#include <QHash>

class SuperSourceCanvas;

// The canvas as assistive technology sees it: one element per drawn box, named "Box 2, Camera 3"
// and selected while the box is, then the edited box's resize handle, "Resize box 2". The canvas is a pointer
// surface; its keyboard equivalent is the box picker and box editor.
class SuperSourceCanvasAccessible : public QAccessibleWidget {
public:
    explicit SuperSourceCanvasAccessible(SuperSourceCanvas *canvas);
    ~SuperSourceCanvasAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    SuperSourceCanvas *canvas() const;
    // The box drawn as the n-th child, or -1.
    int boxOfChild(int child) const;
    int boxCount() const;
    QAccessibleInterface *element(QHash<int, QAccessible::Id> &ids, int box, bool handle) const;

    mutable QHash<int, QAccessible::Id> boxes_;
    mutable QHash<int, QAccessible::Id> handles_;
};
