#include "ui/panel/MatrixAccessible.h"

#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/MatrixElementAccessible.h"

MatrixAccessible::MatrixAccessible(CrosspointMatrixView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{ }

MatrixAccessible::~MatrixAccessible()
{
    dropElements();
}

QAccessibleInterface *MatrixAccessible::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("CrosspointMatrixView") && object && object->isWidgetType())
        return new MatrixAccessible(static_cast<CrosspointMatrixView *>(object));
    return nullptr;
}

void MatrixAccessible::gridChanged(CrosspointMatrixView *view)
{
    if (!QAccessible::isActive())
        return;
    if (auto *self = dynamic_cast<MatrixAccessible *>(QAccessible::queryAccessibleInterface(view)))
        self->dropElements();
}

void MatrixAccessible::cursorMoved(CrosspointMatrixView *view)
{
    if (!QAccessible::isActive() || !view->hasFocus())
        return;
    auto *self = dynamic_cast<MatrixAccessible *>(QAccessible::queryAccessibleInterface(view));
    QAccessibleInterface *cell = self ? self->cursorChild() : nullptr;
    if (!cell)
        return;
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    if (!view->model().isLive()) {
        // The one element of the drawn form now stands for another crosspoint.
        QAccessibleEvent renamed(cell, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void MatrixAccessible::dropElements() const
{
    for (const QAccessible::Id id : std::as_const(elements_))
        QAccessible::deleteAccessibleInterface(id);
    elements_.clear();
}

CrosspointMatrixView *MatrixAccessible::view() const
{
    return static_cast<CrosspointMatrixView *>(widget());
}

QString MatrixAccessible::text(QAccessible::Text t) const
{
    const MatrixModel &model = view()->model();
    if (model.isLive())
        return t == QAccessible::Name ? QStringLiteral("Crosspoints") : QString();
    if (t == QAccessible::Name)
        return QStringLiteral("Crosspoint grid, %1 sources by %2 destinations")
            .arg(model.sources().size())
            .arg(model.destinations().size());
    if (t == QAccessible::Description)
        return QStringLiteral(
            "In Take mode, activate a destination header, then use a source header's Route action");
    return {};
}

int MatrixAccessible::cellCount() const
{
    const MatrixModel &model = view()->model();
    const int cells = int(model.sources().size() * model.destinations().size());
    return model.isLive() ? cells : std::min(cells, 1);
}

int MatrixAccessible::childCount() const
{
    const MatrixModel &model = view()->model();
    return cellCount() + int(model.sources().size() + 2 * model.destinations().size());
}

MatrixElementAccessible *MatrixAccessible::make(int index) const
{
    using Kind = MatrixElementAccessible::Kind;
    const int columns = int(view()->model().sources().size());
    const int rows = int(view()->model().destinations().size());
    const int cells = cellCount();
    if (index < cells) {
        if (!view()->model().isLive())
            return new MatrixElementAccessible(view(), Kind::cursorCell, 0, 0);
        return new MatrixElementAccessible(view(), Kind::cell, index % columns, index / columns);
    }
    index -= cells;
    if (index < columns)
        return new MatrixElementAccessible(view(), Kind::sourceHeader, index, 0);
    index -= columns;
    if (index < rows)
        return new MatrixElementAccessible(view(), Kind::destinationHeader, 0, index);
    return new MatrixElementAccessible(view(), Kind::lockButton, 0, index - rows);
}

void MatrixAccessible::keepToShape() const
{
    const MatrixModel &model = view()->model();
    const Shape now{model.sources().size(), model.destinations().size(), model.isLive()};
    if (now != shape_)
        dropElements();
    shape_ = now;
}

QAccessibleInterface *MatrixAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    keepToShape();
    const auto found = elements_.constFind(index);
    if (found != elements_.cend())
        return QAccessible::accessibleInterface(*found);
    MatrixElementAccessible *element = make(index);
    elements_.insert(index, QAccessible::registerAccessibleInterface(element));
    return element;
}

int MatrixAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = elements_.cbegin(); it != elements_.cend(); ++it) {
        if (*it == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *MatrixAccessible::cursorChild() const
{
    const auto cursor = view()->keyboardCell();
    if (!cursor)
        return nullptr;
    if (!view()->model().isLive())
        return child(0);
    return child(int(cursor->row * view()->model().sources().size() + cursor->column));
}

QAccessibleInterface *MatrixAccessible::focusChild() const
{
    return view()->hasFocus() ? cursorChild() : nullptr;
}

QAccessibleInterface *MatrixAccessible::childAt(int x, int y) const
{
    using Kind = CrosspointMatrixView::Hit::Kind;
    const auto hit = view()->hitAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    const MatrixModel &model = view()->model();
    const int headers = cellCount();
    const int columns = int(model.sources().size());
    switch (hit.kind) {
    case Kind::cell:
        if (model.isLive())
            return child(hit.row * columns + hit.column);
        return view()->keyboardCell() == MatrixHover{hit.column, hit.row} ? child(0) : nullptr;
    case Kind::sourceHeader:
        return child(headers + hit.column);
    case Kind::destinationHeader:
        return child(headers + columns + hit.row);
    case Kind::lockButton:
        return child(headers + columns + int(model.destinations().size()) + hit.row);
    case Kind::none:
        break;
    }
    return nullptr;
}
