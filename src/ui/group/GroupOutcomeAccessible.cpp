/*
 * Presents the rows painted by a GroupOutcomeList as list items to assistive technology, although
 * the rows have no widgets of their own. An element is made in child() when a row is first asked
 * for, registered with QAccessible and kept in rows_ under its row index, so repeated requests
 * give the same element. Elements store no words or geometry, just a guarded list pointer and an
 * index. The list calls rowsGoing() while it still holds the old outcomes and rowsChanged() once
 * it holds the new ones.
 */
#include "ui/group/GroupOutcomeAccessible.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/group/GroupOutcomeList.h"

#include <QPointer>
#include <QStringList>

namespace {

// One painted row; it reads its words and place from the list whenever asked.
class OutcomeRowAccessible : public QAccessibleInterface {
public:
    OutcomeRowAccessible(GroupOutcomeList *list, int row)
        : list_(list)
        , row_(row)
    { }

    // The guarded pointer turns null when the list is destroyed, and an index can outlast its row:
    // with 3 outcomes, row 2 is valid and row 3 is not.
    bool isValid() const override { return list_ && row_ < list_->outcomes().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(list_.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        // isValid() comes first, so the list is not dereferenced once it is gone.
        state.invisible = !isValid() || !list_->isVisible();
        return state;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // rowRect() is in the list's coordinates, while accessibility wants screen coordinates.
        // Moving the origin is enough, as the size stays the same.
        const QRect local = list_->rowRect(row_);
        return QRect(list_->mapToGlobal(local.topLeft()), local.size());
    }
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? list_->rowText(row_) : QString();
    }

private:
    QPointer<GroupOutcomeList> list_;
    int row_;
};

} // namespace

GroupOutcomeAccessible::GroupOutcomeAccessible(GroupOutcomeList *list)
    : QAccessibleWidget(list, QAccessible::List)
{ }

GroupOutcomeAccessible::~GroupOutcomeAccessible()
{
    // QAccessible owns the registered row elements, so they are deleted through their ids and not
    // as pointers.
    for (const QAccessible::Id id : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *GroupOutcomeAccessible::factory(const QString &className, QObject *object)
{
    // Both checks guard the static_cast. Returning null for other classes leaves them to the other
    // factories.
    if (className == QLatin1String("GroupOutcomeList") && object && object->isWidgetType())
        return new GroupOutcomeAccessible(static_cast<GroupOutcomeList *>(object));
    return nullptr;
}

GroupOutcomeAccessible *GroupOutcomeAccessible::of(GroupOutcomeList *list)
{
    // The cast gives null when the query finds nothing or an interface of another type, and the
    // callers return early on that.
    return dynamic_cast<GroupOutcomeAccessible *>(QAccessible::queryAccessibleInterface(list));
}

void GroupOutcomeAccessible::tell(QAccessibleInterface *row, QAccessible::Event event)
{
    if (!row)
        return;
    QAccessibleEvent told(row, event);
    DesignAccessibility::announce(told);
}

void GroupOutcomeAccessible::rowsGoing(GroupOutcomeList *list, int from)
{
    GroupOutcomeAccessible *self = of(list);
    if (!self)
        return;
    // childCount() still counts the old rows here. Going from 5 rows to 3 passes 3, so rows 3 and
    // 4 are announced; when the list grows, the loop does not run.
    for (int row = from; row < self->childCount(); ++row)
        tell(self->child(row), QAccessible::ObjectDestroyed);
    // A row that went is gone for good: a row that comes at its place later is another element.
    for (auto it = self->rows_.begin(); it != self->rows_.end();) {
        if (it.key() < from) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        it = self->rows_.erase(it);
    }
}

void GroupOutcomeAccessible::rowsChanged(GroupOutcomeList *list, const QStringList &before)
{
    GroupOutcomeAccessible *self = of(list);
    if (!self)
        return;
    for (int row = 0; row < self->childCount(); ++row) {
        // The size test keeps before.at() in range. With 2 old texts and 4 rows now, rows 0 and 1
        // are compared and rows 2 and 3 are told as created.
        if (row >= before.size())
            tell(self->child(row), QAccessible::ObjectCreated);
        else if (list->rowText(row) != before.at(row))
            tell(self->child(row), QAccessible::NameChanged);
    }
}

GroupOutcomeList *GroupOutcomeAccessible::list() const
{
    return static_cast<GroupOutcomeList *>(widget());
}

int GroupOutcomeAccessible::childCount() const
{
    return int(list()->outcomes().size());
}

QAccessibleInterface *GroupOutcomeAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = rows_.constFind(index); found != rows_.cend())
        return QAccessible::accessibleInterface(*found);
    auto *row = new OutcomeRowAccessible(list(), index);
    // Registration hands the element to QAccessible, and the id is what the destructor and
    // rowsGoing() need to delete it. rows_ is mutable because this const method fills it.
    rows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int GroupOutcomeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        // Elements are matched by id, and an index past the present rows counts as not found.
        if (it.value() == id && it.key() < childCount())
            return it.key();
    }
    return -1;
}

QAccessibleInterface *GroupOutcomeAccessible::childAt(int x, int y) const
{
    const QPoint local = list()->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < childCount(); ++row) {
        // A point in the gap between two rows lies in no row rectangle and gives null.
        if (list()->rowRect(row).contains(local))
            return child(row);
    }
    return nullptr;
}
