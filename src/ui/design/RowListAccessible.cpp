#include "ui/design/RowListAccessible.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QWindow>

namespace {

QHash<const QObject *, RowListAccessible::Provider> &rowProviders()
{
    static QHash<const QObject *, RowListAccessible::Provider> providers;
    return providers;
}

QAccessibleInterface *rowListFactory(const QString &, QObject *object)
{
    // A list being destroyed is asked for once more, when it is a list no longer.
    auto *list = qobject_cast<QListView *>(object);
    if (list && rowProviders().contains(object))
        return new RowListAccessible(list);
    return nullptr;
}

QRect onScreen(const QListView *view, const QRect &local)
{
    return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

// What every element inside the list shares: the list, and no object or children of its own
// unless it says so.
class RowPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit RowPart(QListView *view)
        : view_(view)
    { }

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QPointer<QListView> view_;
};

// One control inside a row.
class RowControlElement : public RowPart {
public:
    RowControlElement(QListView *view, const QPersistentModelIndex &row, const QString &key)
        : RowPart(view)
        , row_(row)
        , key_(key)
    { }

    bool isValid() const override { return control().has_value(); }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override
    {
        const auto found = control();
        return found ? found->role : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const auto found = control();
        if (!found) {
            state.invalid = true;
            return state;
        }
        state.disabled = !found->enabled;
        state.expandable = found->expanded.has_value();
        state.expanded = found->expanded.value_or(false);
        state.collapsed = found->expanded.has_value() && !*found->expanded;
        state.hasPopup = found->role == QAccessible::ButtonMenu;
        return state;
    }
    QRect rect() const override
    {
        const auto found = control();
        return found ? onScreen(view_, found->rect) : QRect();
    }
    QString text(QAccessible::Text t) const override
    {
        const auto found = control();
        if (!found)
            return {};
        switch (t) {
        case QAccessible::Name:
            return found->name;
        case QAccessible::Value:
            return found->value;
        case QAccessible::Description:
            return found->hint;
        case QAccessible::Help:
            return found->help;
        default:
            return {};
        }
    }
    QStringList actionNames() const override
    {
        const auto found = control();
        if (!found || !found->enabled || !found->press)
            return {};
        if (found->expanded)
            return {pressAction(), toggleAction()};
        if (found->role == QAccessible::ButtonMenu)
            return {pressAction(), showMenuAction()};
        return {pressAction()};
    }
    QString localizedActionDescription(const QString &name) const override
    {
        const auto found = control();
        return found && actionNames().contains(name) ? found->hint : QString();
    }
    void doAction(const QString &name) override
    {
        if (!actionNames().contains(name))
            return;
        // The press may rebuild the rows, and with them this element.
        const std::function<void()> press = control()->press;
        press();
    }

private:
    std::optional<RowControl> control() const
    {
        if (!view_ || !row_.isValid())
            return std::nullopt;
        const RowAccess access = RowListAccessible::access(view_, row_);
        for (const RowControl &each : access.controls) {
            if (each.key == key_)
                return each;
        }
        return std::nullopt;
    }

    QPersistentModelIndex row_;
    QString key_;
};

// One row: read as Qt's own list reads it, with its press and its controls as children.
class RowItemElement : public RowPart {
public:
    RowItemElement(QListView *view, const QModelIndex &row)
        : RowPart(view)
        , row_(row)
    { }
    ~RowItemElement() override
    {
        for (const QAccessible::Id id : std::as_const(controls_))
            QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return view_ && row_.isValid(); }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    int childCount() const override { return int(access().controls.size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<RowControl> controls = access().controls;
        if (index < 0 || index >= controls.size())
            return nullptr;
        const QString &key = controls.at(index).key;
        if (const auto found = controls_.constFind(key); found != controls_.cend())
            return QAccessible::accessibleInterface(*found);
        auto *made = new RowControlElement(view_, row_, key);
        controls_.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        const QString key = controls_.key(id);
        const QList<RowControl> controls = access().controls;
        for (int i = 0; i < controls.size(); ++i) {
            if (!key.isEmpty() && controls.at(i).key == key)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QList<RowControl> controls = access().controls;
        for (int i = 0; i < controls.size(); ++i) {
            if (onScreen(view_, controls.at(i).rect).contains(x, y))
                return child(i);
        }
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const Qt::ItemFlags flags = row_.flags();
        state.disabled = !(flags & Qt::ItemIsEnabled);
        state.selectable = flags & Qt::ItemIsSelectable;
        state.focusable = true;
        state.focused = view_->hasFocus() && view_->currentIndex() == row_;
        state.selected = access().selected.value_or(view_->selectionModel()->isSelected(row_));
        return state;
    }
    QRect rect() const override { return isValid() ? onScreen(view_, view_->visualRect(row_)) : QRect(); }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = row_.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? row_.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return row_.data(Qt::AccessibleDescriptionRole).toString();
        case QAccessible::Help:
            return access().hint;
        default:
            return {};
        }
    }
    QStringList actionNames() const override
    {
        return access().press ? QStringList{pressAction()} : QStringList();
    }
    QString localizedActionDescription(const QString &name) const override
    {
        return name == pressAction() ? access().hint : QString();
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return;
        if (const std::function<void()> press = access().press)
            press();
    }

private:
    RowAccess access() const { return RowListAccessible::access(view_, row_); }

    QPersistentModelIndex row_;
    mutable QHash<QString, QAccessible::Id> controls_;
};

QAccessibleInterface *RowControlElement::parent() const
{
    auto *list = QAccessible::queryAccessibleInterface(view_.data());
    return list && row_.isValid() ? list->child(row_.row()) : list;
}

} // namespace

RowListAccessible::RowListAccessible(QListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{ }

RowListAccessible::~RowListAccessible()
{
    for (const auto &[row, id] : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
}

void RowListAccessible::install(QListView *view, Provider provider)
{
    static const bool installed = (QAccessible::installFactory(rowListFactory), true);
    Q_UNUSED(installed);
    rowProviders().insert(view, std::move(provider));
    QObject::connect(view, &QObject::destroyed, [view] { rowProviders().remove(view); });
    // Setting the list's name or model already made Qt's own interface for it; it gives way.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<RowListAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

RowAccess RowListAccessible::access(const QListView *view, const QModelIndex &index)
{
    const auto found = rowProviders().constFind(view);
    if (found == rowProviders().cend() || !index.isValid() || index.model() != view->model())
        return {};
    return (*found)(index, view->visualRect(index));
}

QListView *RowListAccessible::view() const
{
    return static_cast<QListView *>(widget());
}

int RowListAccessible::childCount() const
{
    return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
}

QAccessibleInterface *RowListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Rows gone with a rebuild are let go before a new one is made.
    rows_.removeIf([](const std::pair<QPersistentModelIndex, QAccessible::Id> &each) {
        if (each.first.isValid())
            return false;
        QAccessible::deleteAccessibleInterface(each.second);
        return true;
    });
    const QModelIndex row = view()->model()->index(index, 0, view()->rootIndex());
    for (const auto &[kept, id] : std::as_const(rows_)) {
        if (kept == row)
            return QAccessible::accessibleInterface(id);
    }
    auto *made = new RowItemElement(view(), row);
    rows_.append({QPersistentModelIndex(row), QAccessible::registerAccessibleInterface(made)});
    return made;
}

int RowListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (const auto &[row, kept] : std::as_const(rows_)) {
        if (kept == id)
            return row.isValid() ? row.row() : -1;
    }
    return -1;
}

QAccessibleInterface *RowListAccessible::childAt(int x, int y) const
{
    const QModelIndex row = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return row.isValid() ? child(row.row()) : nullptr;
}

QAccessibleInterface *RowListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}
