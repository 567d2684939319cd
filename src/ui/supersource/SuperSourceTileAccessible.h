#pragma once

#include <QAccessibleWidget>
#include <QHash>

class SuperSourceTileGrid;

// A tile grid as assistive technology sees it: one button per tile, named "<name>, 3 boxes",
// selected while its layout is on the switcher (or fired last, in the live grid), and pressed
// through its press action, which recalls once.
class SuperSourceTileAccessible : public QAccessibleWidget {
public:
    explicit SuperSourceTileAccessible(SuperSourceTileGrid *grid);
    ~SuperSourceTileAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    SuperSourceTileGrid *grid() const;
    // The model row of the n-th tile, or -1.
    int rowOfChild(int child) const;

    mutable QHash<QUuid, QAccessible::Id> tiles_;
};
