/*
 * Presents the painted boxes and the resize handle to assistive technology as children of the
 * canvas, although none of them is a widget. Child numbers count the enabled boxes in list order,
 * followed by the handle if there is one. Each child is created on first request, registered with
 * QAccessible and remembered by box index in boxes_ or handles_, so it keeps its identity between
 * calls. The children read the canvas live, and the canvas interface deletes them when it is
 * destroyed.
 */
#include "ui/supersource/SuperSourceCanvasAccessible.h"

#include "ui/supersource/SuperSourceCanvas.h"

#include <QPointer>

namespace {

// One drawn box, or the resize handle of the edited box; it reads its name and state from the
// canvas whenever asked.
class BoxAccessible : public QAccessibleInterface {
public:
    // The index is the place in the canvas's box list, which differs from the child number as soon
    // as an earlier box is off.
    BoxAccessible(SuperSourceCanvas *canvas, int index, bool handle)
        : canvas_(canvas)
        , index_(index)
        , handle_(handle)
    { }

    // The object stays registered while its box is switched off, so validity is worked out on each
    // call and can return. A handle is valid only while its box is the one that carries the
    // handle.
    bool isValid() const override
    {
        if (!canvas_)
            return false;
        if (handle_)
            return canvas_->handleBox() == index_;
        return index_ < canvas_->input().boxes.size() && canvas_->input().boxes[index_].enabled;
    }
    // There is no QObject behind a painted box.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(canvas_.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return handle_ ? QAccessible::Grip : QAccessible::Graphic; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // The handle cannot be selected, so it reports the default state.
        if (handle_)
            return state;
        state.selectable = true;
        // The same rule as the drawing: the edited box counts as selected too. isValid() comes
        // first because it guards the canvas pointer.
        state.selected =
            isValid() && (canvas_->input().selection.contains(index_) || canvas_->input().editing == index_);
        return state;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Rounded outward to whole pixels: edges at 10.4 and 20.2 become 10 and 21. Only then is
        // the corner mapped to screen coordinates.
        const QRect local =
            (handle_ ? canvas_->handleRect(index_) : canvas_->boxRect(index_)).toAlignedRect();
        return QRect(canvas_->mapToGlobal(local.topLeft()), local.size());
    }
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        // The handle has a help text as well as a name; a box has a name alone.
        if (handle_) {
            if (t == QAccessible::Help)
                return SuperSourceCanvas::tr("Drag to resize");
            return t == QAccessible::Name ? SuperSourceCanvas::tr("Resize box %1").arg(index_ + 1)
                                          : QString();
        }
        if (t != QAccessible::Name)
            return {};
        const auto &input = canvas_->input();
        const QString source = input.sourceName ? input.sourceName(canvas_->shown(index_).source) : QString();
        // Numbered from one like the painted label, so index 0 reads as "Box 1". Without a
        // sourceName callback the source part is empty.
        return QStringLiteral("Box %1, %2").arg(index_ + 1).arg(source);
    }

private:
    // Becomes null when the canvas is destroyed, which isValid() and window() check for.
    QPointer<SuperSourceCanvas> canvas_;
    int index_;
    bool handle_;
};

} // namespace

SuperSourceCanvasAccessible::SuperSourceCanvasAccessible(SuperSourceCanvas *canvas)
    : QAccessibleWidget(canvas, QAccessible::Canvas)
{ }

// Registered interfaces belong to QAccessible, so they are released through their ids and not with
// delete.
SuperSourceCanvasAccessible::~SuperSourceCanvasAccessible()
{
    for (const QAccessible::Id id : std::as_const(boxes_))
        QAccessible::deleteAccessibleInterface(id);
    for (const QAccessible::Id id : std::as_const(handles_))
        QAccessible::deleteAccessibleInterface(id);
}

// Qt asks the installed factories by class name; returning null leaves the object to another one.
// The cast relies on the name check before it.
QAccessibleInterface *SuperSourceCanvasAccessible::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("SuperSourceCanvas") && object && object->isWidgetType())
        return new SuperSourceCanvasAccessible(static_cast<SuperSourceCanvas *>(object));
    return nullptr;
}

SuperSourceCanvas *SuperSourceCanvasAccessible::canvas() const
{
    return static_cast<SuperSourceCanvas *>(widget());
}

// With boxes 0, 2 and 3 enabled, child 1 is box 2. The counter advances on enabled boxes only, and
// a number beyond them, or a negative one, gives -1.
int SuperSourceCanvasAccessible::boxOfChild(int child) const
{
    const auto &boxes = canvas()->input().boxes;
    for (qsizetype i = 0, drawn = 0; i < boxes.size(); ++i) {
        if (boxes[i].enabled && drawn++ == child)
            return int(i);
    }
    return -1;
}

// Also the child number of the handle, which comes directly after the boxes.
int SuperSourceCanvasAccessible::boxCount() const
{
    const auto &boxes = canvas()->input().boxes;
    return int(
        std::count_if(boxes.cbegin(), boxes.cend(), [](const SuperSourceBox &box) { return box.enabled; }));
}

int SuperSourceCanvasAccessible::childCount() const
{
    // The edited box's resize handle follows the boxes.
    return boxCount() + (canvas()->handleBox() ? 1 : 0);
}

// The caller chooses the table, since one box index can have both a box element and a handle
// element. Registering yields the id under which later calls find the same object.
QAccessibleInterface *SuperSourceCanvasAccessible::element(QHash<int, QAccessible::Id> &ids, int box,
                                                           bool handle) const
{
    if (const auto found = ids.constFind(box); found != ids.cend())
        return QAccessible::accessibleInterface(*found);
    auto *element = new BoxAccessible(canvas(), box, handle);
    ids.insert(box, QAccessible::registerAccessibleInterface(element));
    return element;
}

// The handle's place is tested first, because boxOfChild() knows nothing of it and would answer
// -1.
QAccessibleInterface *SuperSourceCanvasAccessible::child(int index) const
{
    if (index == boxCount()) {
        const auto handle = canvas()->handleBox();
        return handle ? element(handles_, *handle, true) : nullptr;
    }
    const int box = boxOfChild(index);
    return box < 0 ? nullptr : element(boxes_, box, false);
}

// Compares ids, so it recognises children already handed out by element(). The 0 for a missing
// entry matches no registered interface. A box that has since been switched off is not found and
// gives -1.
int SuperSourceCanvasAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    const int drawn = boxCount();
    for (int i = 0; i < drawn; ++i) {
        if (boxes_.value(boxOfChild(i), 0) == id)
            return i;
    }
    if (const auto handle = canvas()->handleBox(); handle && handles_.value(*handle, 0) == id)
        return drawn;
    return -1;
}

QAccessibleInterface *SuperSourceCanvasAccessible::childAt(int x, int y) const
{
    // The point arrives in screen coordinates, while the canvas rectangles are in its own.
    const QPointF local = canvas()->mapFromGlobal(QPoint(x, y));
    // The handle sits over the corner of its box, so it answers first.
    if (const auto handle = canvas()->handleBox(); handle && canvas()->handleRect(*handle).contains(local))
        return child(boxCount());
    // The first hit is the topmost box, as in the canvas's own hit test.
    for (int i = 0; i < boxCount(); ++i) {
        if (canvas()->boxRect(boxOfChild(i)).contains(local))
            return child(i);
    }
    return nullptr;
}
