/*
 * Watches the events of the sidebar's list and turns key presses, keyboard menu requests and
 * incoming focus into moves, presses and menus. The list's current index is the keyboard's place,
 * kept apart from the selection, so a group or header row can be current while a device stays
 * selected. The delegate says what a row offers, which decides both where the arrows stop and what
 * Return presses; the sidebar then carries it out. Around a model reset the current row is copied
 * first and looked up afterwards, since indexes do not survive the reset.
 */
#include "ui/sidebar/SidebarKeys.h"

#include "registry/ConnectionStore.h"
#include "ui/sidebar/RouterSidebar.h"
#include "ui/sidebar/SidebarDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>

namespace {

using Kind = SidebarModel::Kind;

bool isPlain(const QKeyEvent &key)
{
    // Keys on the numeric pad carry their own modifier, which is ignored so that its Enter and
    // arrows work like the main ones.
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool asksForMenu(const QKeyEvent &key)
{
    // Shift+F10 is matched exactly, so Ctrl+Shift+F10 does not count.
    return (key.key() == Qt::Key_Menu && isPlain(key)) ||
        (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

} // namespace

SidebarKeys::SidebarKeys(RouterSidebar &sidebar, SidebarDelegate &delegate)
    : QObject(&sidebar)
    , sidebar_(sidebar)
    , delegate_(delegate)
{
    QListView &list = sidebar.list();
    list.installEventFilter(this);
    // The list forgets its current row when the rows are rebuilt; the keyboard's place is found
    // again by what the row shows, or else it goes to what is selected.
    connect(&sidebar.model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = sidebar_.list().currentIndex();
        // A copy of the row is held, not its number, because the number may mean another row after
        // the rebuild.
        held_ = current.isValid() ? std::optional(sidebar_.model().row(current.row())) : std::nullopt;
    });
    connect(&sidebar.model(), &QAbstractItemModel::modelReset, this, [this] {
        const int row = held_ ? sidebar_.model().find(*held_) : -1;
        held_.reset();
        // NoUpdate moves the current index and leaves the selection as it is.
        if (row >= 0)
            sidebar_.list().selectionModel()->setCurrentIndex(sidebar_.model().index(row),
                                                              QItemSelectionModel::NoUpdate);
        else
            sidebar_.followSelection();
    });
}

bool SidebarKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(*static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu:
        // The window system may turn the Menu key into a context-menu request of its own.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
            break;
        openMenu();
        return true;
    case QEvent::FocusIn:
        // The event goes on to the list afterwards, so its own focus handling still happens.
        enter();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool SidebarKeys::keyPress(const QKeyEvent &key)
{
    const QModelIndex current = sidebar_.list().currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Tested before the modifier check below, which would turn Shift+F10 away.
    if (asksForMenu(key)) {
        openMenu();
        return true;
    }
    // This too comes before the modifier check, so Delete and Backspace work with modifiers held.
    if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) {
        sidebar_.deleteSelected();
        return true;
    }
    // Returning false lets the list handle the key itself.
    if (!isPlain(key))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
        // With no current row, Up starts one past the end: with 5 rows it starts from 5 and tries
        // row 4 first. Down starts from -1 and tries row 0.
        step(row < 0 ? sidebar_.model().rowCount() : row, -1);
        return true;
    case Qt::Key_Down:
        step(row, 1);
        return true;
    case Qt::Key_Home:
        step(-1, 1);
        return true;
    case Qt::Key_End:
        step(sidebar_.model().rowCount(), -1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        openOrClose(key.key() == Qt::Key_Right);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        press();
        return true;
    default:
        return false;
    }
}

// A row the keyboard stops on: one that can be selected or holds a control.
bool SidebarKeys::isStop(int row) const
{
    return delegate_.keyHit(sidebar_.model().index(row)) != SidebarDelegate::Hit::none;
}

void SidebarKeys::step(int from, int by)
{
    // The starting row itself is not tested, so it may lie just outside the list, as Home and End
    // use it. The search does not wrap: when no stop is left that way, the keyboard stays where it
    // is.
    for (int row = from + by; row >= 0 && row < sidebar_.model().rowCount(); row += by) {
        if (isStop(row)) {
            goTo(row);
            return;
        }
    }
}

void SidebarKeys::goTo(int row)
{
    QListView &list = sidebar_.list();
    const QModelIndex index = sidebar_.model().index(row);
    // Reaching a device selects it; the other rows act only when pressed.
    const bool device = sidebar_.model().row(row).kind == Kind::device;
    list.selectionModel()->setCurrentIndex(
        index, device ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    list.scrollTo(index);
    list.viewport()->update();
}

void SidebarKeys::openOrClose(bool open)
{
    const QModelIndex current = sidebar_.list().currentIndex();
    if (!current.isValid())
        return;
    const SidebarModel &model = sidebar_.model();
    const SidebarModel::Row r = model.row(current.row());
    if (r.kind == Kind::devicesHeader) {
        // Right moves one control on and Left one back; a repaint is needed only when the place
        // changed.
        if (delegate_.stepHeaderFocus(open ? 1 : -1))
            sidebar_.list().viewport()->update();
        return;
    }
    // The kind is checked first so that each view is asked for only on a row of its own kind.
    const bool parent = (r.kind == Kind::device && model.deviceView(current.row()).hasChildren) ||
        (r.kind == Kind::group && model.groupView(current.row()).hasChildren);
    // The toggle runs only when the present state differs from the wanted one: Right on an open
    // parent compares true with true and does nothing.
    if (parent && model.expanded().contains(r.id) != open)
        sidebar_.toggleExpansion(r.id);
}

void SidebarKeys::press()
{
    const QModelIndex current = sidebar_.list().currentIndex();
    if (!current.isValid())
        return;
    const SidebarDelegate::Hit hit = delegate_.keyHit(current);
    sidebar_.activate(current, hit);
}

void SidebarKeys::openMenu()
{
    const QModelIndex current = sidebar_.list().currentIndex();
    // One menu at a time, however the request came.
    if (!current.isValid() || QApplication::activePopupWidget())
        return;
    const QRect rect = sidebar_.list().visualRect(current);
    // The menu opens 24 pixels in from the row's left edge. The rectangle is in viewport
    // coordinates, which is why the anchor is mapped from the viewport and not from the list.
    sidebar_.showRowMenu(current.row(), anchor(QRectF(rect).adjusted(24, 0, 0, 0)));
}

// Coming in by Tab, the keyboard starts on the selected device, or else on the first row that
// does something.
void SidebarKeys::enter()
{
    QListView &list = sidebar_.list();
    // Focus coming back finds the current row still set and leaves it there.
    if (list.currentIndex().isValid())
        return;
    const QModelIndexList chosen = list.selectionModel()->selectedIndexes();
    if (!chosen.isEmpty()) {
        list.selectionModel()->setCurrentIndex(chosen.first(), QItemSelectionModel::NoUpdate);
        return;
    }
    for (int row = 0; row < sidebar_.model().rowCount(); ++row) {
        if (isStop(row)) {
            // Landing here by focus alone selects nothing, even on a device row, unlike reaching
            // one with the arrows.
            list.selectionModel()->setCurrentIndex(sidebar_.model().index(row),
                                                   QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

QPoint SidebarKeys::anchor(const QRectF &area) const
{
    return sidebar_.list().viewport()->mapToGlobal(area.bottomLeft().toPoint());
}

#include "moc_SidebarKeys.cpp"
