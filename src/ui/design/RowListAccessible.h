#pragma once

#include "ui/design/RowControl.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPersistentModelIndex>

#include <functional>

class QListView;

// A list whose rows are painted by a delegate, as assistive technology sees it: one element per
// row (named and described by the model's accessible roles, as Qt's own list does), and inside
// each row one element per control the row paints, with its own label, value, hint and press.
class RowListAccessible : public QAccessibleWidget {
public:
    // The row's offer, given its index and its rectangle in the viewport.
    using Provider = std::function<RowAccess(const QModelIndex &index, const QRect &rowRect)>;

    explicit RowListAccessible(QListView *view);
    ~RowListAccessible() override;

    // Gives the list this interface; the provider is asked afresh each time an element is read.
    static void install(QListView *view, Provider provider);
    // The offer of a row now, or an empty one when the row is gone.
    static RowAccess access(const QListView *view, const QModelIndex &index);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    QListView *view() const;

    mutable QList<std::pair<QPersistentModelIndex, QAccessible::Id>> rows_;
};
