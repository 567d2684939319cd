#include "ui/panel/MatrixAccessible.h"

#include "control/RouterController.h"
#include "ui/panel/CrosspointMatrixView.h"

#include <QPointer>

namespace {

// One crosspoint of a live grid; it reads its names and state from the view whenever asked, so a
// route change needs no rebuild.
class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CellAccessible(CrosspointMatrixView *view, int column, int row)
        : view_(view)
        , column_(column)
        , row_(row)
    { }

    bool isValid() const override
    {
        return view_ && column_ < view_->model().sources().size() &&
            row_ < view_->model().destinations().size();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        return state;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = view_->cellRect(column_, row_).toAlignedRect();
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const Port &source = view_->model().sources()[column_];
        const Port &destination = view_->model().destinations()[row_];
        if (t == QAccessible::Name)
            return destination.label + QStringLiteral(" from ") + source.label;
        if (t == QAccessible::Value)
            return view_->model().row(row_).routed == source.index ? QStringLiteral("Connected")
                                                                   : QStringLiteral("Not connected");
        return {};
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != pressAction() || !isValid())
            return;
        view_->controller().selectCrosspoint(view_->model().sources()[column_].index,
                                             view_->model().destinations()[row_].index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<CrosspointMatrixView> view_;
    int column_;
    int row_;
};

} // namespace

MatrixAccessible::MatrixAccessible(CrosspointMatrixView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{ }

MatrixAccessible::~MatrixAccessible()
{
    dropCells();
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
        self->dropCells();
}

void MatrixAccessible::dropCells()
{
    for (const QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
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

int MatrixAccessible::childCount() const
{
    const MatrixModel &model = view()->model();
    return model.isLive() ? int(model.sources().size() * model.destinations().size()) : 0;
}

QAccessibleInterface *MatrixAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    const auto found = cells_.constFind(index);
    if (found != cells_.cend())
        return QAccessible::accessibleInterface(*found);
    const int columns = int(view()->model().sources().size());
    auto *cell = new CellAccessible(view(), index % columns, index / columns);
    cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int MatrixAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        if (*it == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *MatrixAccessible::childAt(int x, int y) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const auto hit = view()->hitAt(local);
    if (hit.kind != CrosspointMatrixView::Hit::Kind::cell || !view()->model().isLive())
        return nullptr;
    return child(hit.row * int(view()->model().sources().size()) + hit.column);
}
