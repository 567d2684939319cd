/*
 * Makes a whole line act as its one check box, for the mouse and for assistive technologies.
 * Building the first row registers a factory with Qt's accessibility layer; from then on a query
 * for a row yields a grouping whose single child is the box. Mouse releases that reach the row are
 * turned into a click on that same box.
 */
#include "ui/adddevice/RackLineRow.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QMouseEvent>

namespace {

// The line's labels say again what the box's description says: only the box is read.
class RackLineAccessible : public QAccessibleWidget {
public:
    explicit RackLineAccessible(RackLineRow *row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    { }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(row()->box()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == row()->box() ? 0 : -1;
    }

private:
    RackLineRow *row() const { return static_cast<RackLineRow *>(widget()); }
};

// Qt offers a factory the object's class name and then those of its base classes, so the exact
// match picks out these rows. Null leaves other objects to the remaining factories.
QAccessibleInterface *rackLineFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("RackLineRow") && object && object->isWidgetType())
        return new RackLineAccessible(static_cast<RackLineRow *>(object));
    return nullptr;
}

} // namespace

RackLineRow::RackLineRow(QWidget *parent)
    : QWidget(parent)
    , box_(new QCheckBox(this))
{
    // A function static is initialised once, so the factory is installed with the first row and
    // not again for later ones.
    static const bool installed = (QAccessible::installFactory(rackLineFactory), true);
    Q_UNUSED(installed);
}

// A press dragged off the line and released outside it fails the rect test, so it does not toggle
// the box.
void RackLineRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The labels pass their clicks up to here; the box takes its own.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        box_->isEnabled())
        box_->click();
    QWidget::mouseReleaseEvent(event);
}

#include "moc_RackLineRow.cpp"
