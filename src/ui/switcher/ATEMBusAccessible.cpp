/*
 * Gives a screen reader an object for each button that the bus merely paints. The group makes a
 * SourceButton the first time child() is asked for a position, registers it with QAccessible and
 * keeps only the id in children_. A button stores no label or state of its own: it asks the bus at
 * every call, so it follows the source now at its position. Presses go back through
 * ATEMBus::press().
 */
#include "ui/switcher/ATEMBusAccessible.h"

#include "ui/switcher/ATEMBus.h"

#include <QAccessibleActionInterface>
#include <QPointer>

namespace {
// It refers to a position, not to a source, and can outlive both the bus and the source there. The
// QPointer turns null when the bus is destroyed, so the methods test it before using the bus.
class SourceButton : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SourceButton(ATEMBus *bus, qsizetype position)
        : bus_(bus)
        , position_(position)
    { }

    // False once the bus is gone or its list has shrunk: the button for position 5 is invalid
    // while there are 5 sources or fewer.
    bool isValid() const override { return bus_ && position_ < bus_->sources().size(); }
    // No QObject stands behind a painted button, which is why it is registered and found by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return bus_ ? bus_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(bus_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return bus_->sources()[position_].label;
        if (kind == QAccessible::Description)
            return bus_->toolTipFor(position_);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = bus_->buttonRect(position_);
        return {bus_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.checkable = true;
        state.checked = isValid() && bus_->selectedPosition() == position_;
        state.disabled = !bus_ || !bus_->isEnabled();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void *: the action interface is the second
        // base and lies at another address than this.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            bus_->press(position_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    qsizetype position() const { return position_; }

private:
    QPointer<ATEMBus> bus_;
    qsizetype position_;
};
} // namespace

ATEMBusAccessible::ATEMBusAccessible(ATEMBus *bus)
    : QAccessibleWidget(bus, QAccessible::Grouping)
{ }

// No QObject's destruction would remove these interfaces from the registry, so they are deleted
// here. Zero ids were never made.
ATEMBusAccessible::~ATEMBusAccessible()
{
    for (const QAccessible::Id id : children_) {
        if (id && QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface *ATEMBusAccessible::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ATEMBus") && object && object->isWidgetType())
        return new ATEMBusAccessible(static_cast<ATEMBus *>(object));
    return nullptr;
}

ATEMBus *ATEMBusAccessible::bus() const
{
    return static_cast<ATEMBus *>(widget());
}

int ATEMBusAccessible::childCount() const
{
    return int(bus()->sources().size());
}

QAccessibleInterface *ATEMBusAccessible::child(int index) const
{
    // The bound is the bus's present count, so a cached button beyond a shortened list is not
    // handed out.
    if (index < 0 || index >= childCount())
        return nullptr;
    // The registry keeps one interface per button, found again by its id.
    auto &cache = const_cast<ATEMBusAccessible *>(this)->children_;
    if (index >= cache.size())
        cache.resize(index + 1, 0);
    // Zero marks a position not asked for yet; an id whose interface has left the registry is made
    // anew.
    if (cache[index] == 0 || !QAccessible::accessibleInterface(cache[index])) {
        auto *made = new SourceButton(bus(), index);
        cache[index] = QAccessible::registerAccessibleInterface(made);
    }
    return QAccessible::accessibleInterface(cache[index]);
}

int ATEMBusAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // Searches only the buttons made so far and makes none.
    for (qsizetype i = 0; i < children_.size(); ++i) {
        if (children_[i] && QAccessible::accessibleInterface(children_[i]) == child)
            return int(i);
    }
    return -1;
}

QAccessibleInterface *ATEMBusAccessible::childAt(int x, int y) const
{
    const qsizetype at = bus()->positionAt(bus()->mapFromGlobal(QPoint(x, y)));
    return at >= 0 ? child(int(at)) : nullptr;
}
