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

    // What a screen reader on the list hears when its rows change. Before the list drops the rows
    // from `from` on: each says it goes. After the rows changed from the texts `before`: each new
    // row says it came, and each row whose words changed gives its new name.
    static void rowsGoing(GroupOutcomeList *list, int from);
    static void rowsChanged(GroupOutcomeList *list, const QStringList &before);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    GroupOutcomeList *list() const;
    static GroupOutcomeAccessible *of(GroupOutcomeList *list);
    static void tell(QAccessibleInterface *row, QAccessible::Event event);

    mutable QHash<int, QAccessible::Id> rows_;
};
