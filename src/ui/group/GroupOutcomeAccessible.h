#pragma once

#include <QAccessibleWidget>
#include <QHash>

class GroupOutcomeList;

// The member answers as assistive technology sees them: a list with one element per painted
// row, each reading the member's name and its answer together, so a screen reader steps through
// the members one by one.
class GroupOutcomeAccessible : public QAccessibleWidget {
public:
    explicit GroupOutcomeAccessible(GroupOutcomeList *list);
    ~GroupOutcomeAccessible() override;

    static QAccessibleInterface *factory(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    GroupOutcomeList *list() const;

    mutable QHash<int, QAccessible::Id> rows_;
};
