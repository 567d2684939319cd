#include "ui/supersource/SuperSourceCanvasAccessible.h"

#include "ui/supersource/SuperSourceCanvas.h"

#include <QPointer>

namespace {

// One drawn box; it reads its name and state from the canvas whenever asked.
class BoxAccessible : public QAccessibleInterface {
public:
    BoxAccessible(SuperSourceCanvas *canvas, int index)
        : canvas_(canvas)
        , index_(index)
    { }

    bool isValid() const override
    {
        return canvas_ && index_ < canvas_->input().boxes.size() && canvas_->input().boxes[index_].enabled;
    }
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
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected =
            isValid() && (canvas_->input().selection.contains(index_) || canvas_->input().editing == index_);
        return state;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = canvas_->boxRect(index_).toAlignedRect();
        return QRect(canvas_->mapToGlobal(local.topLeft()), local.size());
    }
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        const auto &input = canvas_->input();
        const QString source = input.sourceName ? input.sourceName(canvas_->shown(index_).source) : QString();
        return QStringLiteral("Box %1, %2").arg(index_ + 1).arg(source);
    }

private:
    QPointer<SuperSourceCanvas> canvas_;
    int index_;
};

} // namespace

SuperSourceCanvasAccessible::SuperSourceCanvasAccessible(SuperSourceCanvas *canvas)
    : QAccessibleWidget(canvas, QAccessible::Canvas)
{ }

SuperSourceCanvasAccessible::~SuperSourceCanvasAccessible()
{
    for (const QAccessible::Id id : std::as_const(boxes_))
        QAccessible::deleteAccessibleInterface(id);
}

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

int SuperSourceCanvasAccessible::boxOfChild(int child) const
{
    const auto &boxes = canvas()->input().boxes;
    for (qsizetype i = 0, drawn = 0; i < boxes.size(); ++i) {
        if (boxes[i].enabled && drawn++ == child)
            return int(i);
    }
    return -1;
}

int SuperSourceCanvasAccessible::childCount() const
{
    const auto &boxes = canvas()->input().boxes;
    return int(
        std::count_if(boxes.cbegin(), boxes.cend(), [](const SuperSourceBox &box) { return box.enabled; }));
}

QAccessibleInterface *SuperSourceCanvasAccessible::child(int index) const
{
    const int box = boxOfChild(index);
    if (box < 0)
        return nullptr;
    if (const auto found = boxes_.constFind(box); found != boxes_.cend())
        return QAccessible::accessibleInterface(*found);
    auto *element = new BoxAccessible(canvas(), box);
    boxes_.insert(box, QAccessible::registerAccessibleInterface(element));
    return element;
}

int SuperSourceCanvasAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (int i = 0; i < childCount(); ++i) {
        if (boxes_.value(boxOfChild(i), 0) == id)
            return i;
    }
    return -1;
}

QAccessibleInterface *SuperSourceCanvasAccessible::childAt(int x, int y) const
{
    const QPointF local = canvas()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
        if (canvas()->boxRect(boxOfChild(i)).contains(local))
            return child(i);
    }
    return nullptr;
}
