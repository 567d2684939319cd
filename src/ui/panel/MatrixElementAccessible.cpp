/*
 * Turns an element's kind and stored indexes into names, values, rectangles and actions by looking
 * them up in the view's model at each call. text, rect and doAction return early unless isValid
 * passes, because the private helpers behind them index the port lists and use the view unchecked.
 * cell() maps both crosspoint kinds to one position, so the code after it tells apart just the
 * headers and, as the remaining case, the lock button.
 */
#include "ui/panel/MatrixElementAccessible.h"

#include "control/RouterController.h"
#include "ui/panel/CrosspointMatrixView.h"

#include <QWindow>

MatrixElementAccessible::MatrixElementAccessible(CrosspointMatrixView *view, Kind kind, int column, int row)
    : view_(view)
    , kind_(kind)
    , column_(column)
    , row_(row)
{ }

QString MatrixElementAccessible::routeAction()
{
    return QStringLiteral("Route to Selected Destination");
}

QString MatrixElementAccessible::renameAction()
{
    return QStringLiteral("Rename");
}

// The indexes date from the element's making, while the port lists may have shrunk since: an
// element for row 12 turns invalid once a search leaves 10 rows. Just the upper ends are tested,
// so the indexes passed in must not be negative.
bool MatrixElementAccessible::isValid() const
{
    if (!view_)
        return false;
    const qsizetype columns = view_->model().sources().size();
    const qsizetype rows = view_->model().destinations().size();
    switch (kind_) {
    case Kind::cell:
        return column_ < columns && row_ < rows;
    // The stored column and row play no part for this kind; it lives as long as the view has a
    // keyboard cell.
    case Kind::cursorCell:
        return view_->keyboardCell().has_value();
    case Kind::sourceHeader:
        return column_ < columns;
    case Kind::destinationHeader:
    case Kind::lockButton:
        return row_ < rows;
    }
    return false;
}

QWindow *MatrixElementAccessible::window() const
{
    return view_ ? view_->window()->windowHandle() : nullptr;
}

QAccessibleInterface *MatrixElementAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(view_.data());
}

// Uses the view unchecked for the keyboard's cell, so callers establish isValid first.
std::optional<MatrixHover> MatrixElementAccessible::cell() const
{
    if (kind_ == Kind::cursorCell)
        return view_->keyboardCell();
    if (kind_ == Kind::cell)
        return MatrixHover{column_, row_};
    return std::nullopt;
}

QAccessible::State MatrixElementAccessible::state() const
{
    QAccessible::State state;
    state.focusable = kind_ == Kind::cell || kind_ == Kind::cursorCell;
    // The focusable test also keeps headers out of the comparison: their empty cell() would equal
    // an empty keyboardCell() and report a focus they do not have.
    if (isValid() && state.focusable)
        state.focused = view_->hasFocus() && view_->keyboardCell() == cell();
    return state;
}

QRect MatrixElementAccessible::rect() const
{
    if (!isValid())
        return {};
    QRectF local;
    if (const auto at = cell())
        local = view_->cellRect(int(at->column), int(at->row));
    else if (kind_ == Kind::sourceHeader)
        local = view_->sourceHeaderRect(column_);
    else if (kind_ == Kind::destinationHeader)
        local = view_->destinationHeaderRect(row_);
    else
        local = view_->lockButtonRect(row_);
    // Rounds outward so no part is lost: a left edge of 10.4 with width 40 becomes 10 to 51. The
    // view's rectangles are relative to the viewport, hence its mapping to the screen.
    const QRect aligned = local.toAlignedRect();
    return QRect(view_->viewport()->mapToGlobal(aligned.topLeft()), aligned.size());
}

QString MatrixElementAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    if (t == QAccessible::Name)
        return name();
    if (t == QAccessible::Value)
        return value();
    return {};
}

QString MatrixElementAccessible::name() const
{
    const MatrixModel &model = view_->model();
    if (const auto at = cell())
        return model.destinations()[at->row].label + QStringLiteral(" from ") +
            model.sources()[at->column].label;
    if (kind_ == Kind::sourceHeader) {
        const Port &source = model.sources()[column_];
        return source.label + QStringLiteral(", input ") + QString::number(source.number());
    }
    // Must stay below the source header's return, since that kind's row_ need not be a valid row.
    const Port &destination = model.destinations()[row_];
    if (kind_ == Kind::destinationHeader)
        return destination.label + QStringLiteral(", output ") + QString::number(destination.number());
    const MatrixRow row = model.row(row_);
    if (!row.locked)
        return QStringLiteral("Lock ") + destination.label;
    return (row.lockedByOther ? QStringLiteral("Locked elsewhere. Force unlock ")
                              : QStringLiteral("Locked by you. Unlock ")) +
        destination.label;
}

QString MatrixElementAccessible::value() const
{
    const MatrixModel &model = view_->model();
    // An unreported route is an empty optional, which equals no source index and so reads "Not
    // connected".
    if (const auto at = cell())
        return model.row(int(at->row)).routed == model.sources()[at->column].index
            ? QStringLiteral("Connected")
            : QStringLiteral("Not connected");
    if (kind_ == Kind::sourceHeader) {
        const Port &source = model.sources()[column_];
        return model.state().inputStatus.contains(source.index) ? view_->signalHelp(source) : QString();
    }
    return kind_ == Kind::destinationHeader ? destinationValue() : QString();
}

QString MatrixElementAccessible::destinationValue() const
{
    const MatrixModel &model = view_->model();
    const MatrixRow row = model.row(row_);
    // Stays in place too when a route is reported but its index matches none of the router's
    // sources, as routedLabel then gives nothing. A full value reads "fed by Camera 1, off this
    // panel, muted at the router".
    QString value = QStringLiteral("source not reported");
    if (const auto routed = model.routedLabel(row)) {
        value = QStringLiteral("fed by ") + *routed;
        if (model.offPanelFeed(row))
            value += QStringLiteral(", off this panel");
    }
    if (row.muted)
        value += QStringLiteral(", muted at the router");
    return value;
}

void *MatrixElementAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is the second base and lies at another address than the object itself,
    // so the cast must come before the conversion to void pointer.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList MatrixElementAccessible::actionNames() const
{
    switch (kind_) {
    case Kind::sourceHeader:
        return {routeAction(), renameAction()};
    case Kind::destinationHeader:
        return {pressAction(), renameAction()};
    case Kind::cell:
    case Kind::cursorCell:
    case Kind::lockButton:
        break;
    }
    return {pressAction()};
}

void MatrixElementAccessible::doAction(const QString &name)
{
    // The header branches below treat every name but their first as a rename, so an unlisted name
    // has to be stopped here.
    if (!isValid() || !actionNames().contains(name))
        return;
    CrosspointMatrixView &view = *view_;
    const MatrixModel &model = view.model();
    // The controller takes port indexes, not grid positions, which differ as soon as a search or
    // panel hides ports.
    if (const auto at = cell()) {
        view.controller().selectCrosspoint(model.sources()[at->column].index,
                                           model.destinations()[at->row].index);
    } else if (kind_ == Kind::sourceHeader) {
        const int source = model.sources()[column_].index;
        name == routeAction() ? view.routeToSelectedDestination(source)
                              : view.startRename(PortKind::source, source);
    } else if (kind_ == Kind::destinationHeader) {
        const int destination = model.destinations()[row_].index;
        // A press stages the destination as a click does, without waiting for a second click.
        name == pressAction() ? view.controller().selectDestination(destination)
                              : view.startRename(PortKind::destination, destination);
    } else {
        view.pressLock(model.destinations()[row_].index);
    }
}
