/*
 * Shows devices and groups in one list and turns clicks, keys, menus and drags into changes of the
 * store. The store holds the one selection the detail shows, while multiSelection_ holds two or
 * more devices chosen in the list; listSelection() joins both and syncListSelection() displays the
 * result. A change in the store comes back through selectionChanged(), which opens the groups
 * around the device before it selects its row. The ask functions keep what they ask about in a
 * member until it is answered or the sheet is cleared.
 */
#include "ui/sidebar/RouterSidebar.h"

#include "core/ClockTimer.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/RowListAccessible.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/ViewServices.h"
#include "ui/sidebar/SidebarAccess.h"
#include "ui/sidebar/SidebarKeys.h"
#include "ui/sidebar/SidebarModel.h"
#include "ui/sidebar/SidebarText.h"
#include "ui/sidebar/SidebarTree.h"

#include <QApplication>
#include <QDrag>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

using Kind = SidebarModel::Kind;

// Gives nothing for a row outside the model or of another kind, so headers, groups and group
// members cannot enter a multiple selection.
std::optional<SidebarSelection> deviceSelection(const SidebarModel &model, int row)
{
    if (row < 0 || row >= model.rowCount() || model.row(row).kind != Kind::device)
        return std::nullopt;
    return SidebarSelection::device(model.row(row).id);
}

} // namespace

RouterSidebar::RouterSidebar(ConnectionStore &store, QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , model_(new SidebarModel(store, this))
    , list_(new QListView(this))
    , sheet_(new SheetPresenter(this))
    , clock_(new ClockTimer(1000, ClockTimer::Kind::repeating, this))
{
    setObjectName(QStringLiteral("RouterSidebar"));
    setAccessibleName(QStringLiteral("Vantrel"));
    // The list owns its delegate, which repaints it while a caret turns.
    delegate_ = new SidebarDelegate(*model_, list_);
    // Restores the groups that were open when toggleExpansion() or newGroup() last saved them.
    model_->setExpanded(SidebarTree::load());
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    RowListAccessible::install(list_, [this](const QModelIndex &index, const QRect &rowRect) {
        return SidebarAccess::offer(*this, *delegate_, index, rowRect);
    });
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows take the list's width: when a short window brings the scroll bar, they are laid out
    // again beside it rather than scrolling sideways under it.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setAccessibleName(QStringLiteral("Devices and groups"));
    // Mouse events on the rows go to the list's viewport, not to the list, so the filter that
    // starts group drags sits there.
    list_->viewport()->installEventFilter(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The device list is edited from here and from the editor this sidebar opens.
    StoreSaveNotice *saveNotice = StoreSaveNotice::following(store_, this);
    saveNotice->setContentsMargins(8, 8, 8, 0);
    column->addWidget(saveNotice);
    column->addWidget(list_, 1);
    // The keyboard meets the notice where the eye does: above the list, before it.
    setTabOrder(saveNotice->tryAgainButton(), list_);
    if (const auto &notice = ViewServices::shared().crashNotice)
        column->addWidget(notice(this), 0, Qt::AlignHCenter);

    connect(delegate_, &SidebarDelegate::activated, this, &RouterSidebar::activate);
    // The selection model comes with setModel(), so this has to follow it.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RouterSidebar::listSelectionChanged);
    // A reset empties the list's selection without a selection signal, so the rows are selected
    // again from what the store and multiSelection_ hold.
    connect(model_, &QAbstractItemModel::modelReset, this, &RouterSidebar::syncListSelection);
    connect(&store, &ConnectionStore::selectionChanged, this, &RouterSidebar::selectionChanged);
    connect(list_, &QWidget::customContextMenuRequested, this, &RouterSidebar::showContextMenu);
    connect(clock_, &ClockTimer::timeout, model_, &SidebarModel::tickClocks);
    new SidebarKeys(*this, *delegate_);
    // Another text size can change the rows' heights, so the rows are laid out again; a change of
    // appearance needs just the repaint below.
    connect(&TypeScale::shared(), &TypeScale::changed, list_, &QListView::doItemsLayout);
    followAppearance(this, [this] { list_->viewport()->update(); });
    auto *compact = new EnvWatcher(this, EnvKey::vtPhoneLayout);
    connect(compact, &EnvWatcher::changed, this,
            [this](const QVariant &on) { model_->setCompact(on.toBool()); });
    // Applies the value in force at the start; the connection above takes care of later ones.
    model_->setCompact(compact->value().toBool());
    clock_->start();
    reveal(store.selection());
    syncListSelection();
    followSelection();
}

RouterSidebar::~RouterSidebar() = default;

// Several devices chosen in the list win over the store's selection. The set is empty only when
// neither holds anything.
QSet<SidebarSelection> RouterSidebar::listSelection() const
{
    if (!multiSelection_.isEmpty())
        return multiSelection_;
    if (store_.selection())
        return {*store_.selection()};
    return {};
}

void RouterSidebar::setListSelection(const QSet<SidebarSelection> &selection)
{
    // Settled before the store is told, because the store's signal may come back through
    // selectionChanged() at once and read it. Choosing A and B keeps both here and leaves the
    // store as it was; choosing A alone then empties this and sends A to the store. An empty set
    // leaves the store's selection alone.
    multiSelection_ = selection.size() >= 2 ? selection : QSet<SidebarSelection>();
    if (selection.size() == 1)
        store_.setSelection(*selection.cbegin());
}

// Only a choice of two or more is considered, so a single selected device gives an empty list. The
// records come in the store's order, not in the order they were picked, and a device that is no
// longer among the loose ones drops out.
QList<RouterConnection> RouterSidebar::selectedConnections() const
{
    QSet<QUuid> ids;
    for (const SidebarSelection &each : multiSelection_) {
        if (const auto *device = std::get_if<SidebarSelection::Device>(&each.value))
            ids.insert(device->id);
    }
    QList<RouterConnection> found;
    if (ids.isEmpty())
        return found;
    for (const RouterConnection &record : store_.looseConnections()) {
        if (ids.contains(record.id))
            found.append(record);
    }
    return found;
}

void RouterSidebar::listSelectionChanged()
{
    if (syncing_)
        return;
    QSet<SidebarSelection> chosen;
    for (const QModelIndex &index : list_->selectionModel()->selectedIndexes()) {
        if (const auto selection = deviceSelection(*model_, index.row()))
            chosen.insert(*selection);
    }
    setListSelection(chosen);
    // A click below the rows (or Ctrl on the one chosen row) empties the list's selection but not
    // the detail's: the list shows again the row the detail shows.
    if (chosen.isEmpty())
        syncListSelection();
    list_->viewport()->update();
}

// Shows the list's selection without hearing it back as the operator's.
void RouterSidebar::syncListSelection()
{
    syncing_ = true;
    QItemSelection wanted;
    // A selected group adds nothing to the list's selection, and deleteSelected() recognises it by
    // that.
    for (const SidebarSelection &each : listSelection()) {
        if (const auto *device = std::get_if<SidebarSelection::Device>(&each.value)) {
            // A device without a row of its own at the moment is skipped here but stays in
            // multiSelection_.
            const int row = model_->deviceRow(device->id);
            if (row >= 0)
                wanted.select(model_->index(row), model_->index(row));
        }
    }
    // The selection signal arrives within this call, so syncing_ has to be up around it; otherwise
    // listSelectionChanged() would write the result back as a new choice.
    list_->selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
}

void RouterSidebar::selectionChanged()
{
    // Opening groups can shift the rows, so it comes before the two calls that look up row
    // numbers.
    reveal(store_.selection());
    syncListSelection();
    followSelection();
    list_->viewport()->update();
}

// Moves just the current row, from which the arrow keys go on. NoUpdate leaves the selected rows
// as they are, so a choice of several survives.
void RouterSidebar::followSelection()
{
    const int row = model_->selectedRow();
    if (row >= 0)
        list_->selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
}

void RouterSidebar::toggleExpansion(const QUuid &id)
{
    QSet<QUuid> open = model_->expanded();
    // remove() reports whether the group was in the set: true means it was open and is now closed,
    // false that it has to be added.
    const bool opening = !open.remove(id);
    if (opening)
        open.insert(id);
    delegate_->turnCaret(id, opening);
    model_->setExpanded(open);
    SidebarTree::save(open);
}

// Opens every group that has the device as a member, so a device in two groups opens both. A
// selected group, or no selection, changes nothing.
void RouterSidebar::reveal(const std::optional<SidebarSelection> &selection)
{
    if (!selection)
        return;
    const auto *device = std::get_if<SidebarSelection::Device>(&selection->value);
    if (!device)
        return;
    QSet<QUuid> open = model_->expanded();
    for (const DeviceGroup &group : store_.groups().groups()) {
        if (group.memberIDs.contains(device->id))
            open.insert(group.id);
    }
    // Not saved here, but the next toggleExpansion() starts from the model's set and saves these
    // groups along with its own change.
    model_->setExpanded(open);
}

void RouterSidebar::newGroup(const RouterConnection &founder, const QList<RouterConnection> &partners)
{
    // The store may return no group; the open groups then stay as they were and nothing is saved.
    const std::optional<DeviceGroup> made = store_.newGroup(founder, partners);
    if (!made)
        return;
    QSet<QUuid> open = model_->expanded();
    open.insert(made->id);
    model_->setExpanded(open);
    SidebarTree::save(open);
}

// The callbacks hold a plain pointer to this sidebar and must not be called after it is gone.
// Whether reporting is available is read afresh with each call.
SidebarHooks RouterSidebar::hooks()
{
    SidebarHooks made;
    made.askDelete = [this](const RouterConnection &device) { askDelete(device); };
    made.askDeleteGroup = [this](const DeviceGroup &group) { askDeleteGroup(group); };
    made.askRename = [this](const DeviceGroup &group) { askRename(group); };
    made.newGroup = [this](const RouterConnection &founder, const QList<RouterConnection> &partners) {
        newGroup(founder, partners);
    };
    made.reportAvailable = bool(ViewServices::shared().reportButton);
    return made;
}

// An empty list means no menu: for a row out of range, for kinds such as headers, and for a row
// whose record or group can no longer be found.
QList<SidebarMenuItem> RouterSidebar::menuItems(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return {};
    const SidebarModel::Row &r = model_->row(row);
    switch (r.kind) {
    case Kind::device:
        if (const RouterConnection *device = model_->record(r.id))
            return SidebarMenus::deviceItems(store_, *device, hooks());
        return {};
    case Kind::group:
        if (const auto group = model_->group(r.id))
            return SidebarMenus::groupItems(store_, *group, hooks());
        return {};
    // A member's menu concerns the device and the group it is shown under, so both must still
    // exist.
    case Kind::member: {
        const RouterConnection *member = model_->record(r.id);
        const auto group = model_->group(r.parent);
        if (member && group)
            return SidebarMenus::memberItems(store_, *member, *group, hooks());
        return {};
    }
    default:
        return {};
    }
}

void RouterSidebar::showContextMenu(const QPoint &at)
{
    // Below the rows indexAt() gives an invalid index with row -1, which menuItems() answers with
    // an empty list.
    showRowMenu(list_->indexAt(at).row(), list_->viewport()->mapToGlobal(at));
}

void RouterSidebar::showRowMenu(int row, const QPoint &globalAt)
{
    const QList<SidebarMenuItem> items = menuItems(row);
    if (items.isEmpty())
        return;
    QMenu *menu = SidebarMenus::build(items, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalAt);
}

void RouterSidebar::showDevicesMenu(const QModelIndex &header)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTip(QStringLiteral("Everything in this list, in one step — and one Undo"));
    QAction *all =
        menu->addAction(SymbolIcon::icon(QStringLiteral("trash")), QStringLiteral("Delete All Devices…"));
    vtDestructiveAction(all);
    // The entries are collected at the click, not when the menu opened.
    connect(all, &QAction::triggered, this,
            [this] { askDeleteMany(ConnectionStore::everythingDeletable(store_.connections())); });
    // Opened from the button, by click or key, the menu hangs from it as a menu button's does and
    // never covers it.
    const QRectF button =
        delegate_->controlRect(list_->visualRect(header), header, SidebarDelegate::Hit::devicesMenu);
    // The button's rectangle is in viewport coordinates, while the menu is placed in global ones.
    const QRect global(list_->viewport()->mapToGlobal(button.topLeft().toPoint()), button.size().toSize());
    // Null when the button's centre lies on no screen; the sidebar's own screen then sets the room
    // for the menu.
    const QScreen *shown = QGuiApplication::screenAt(global.center());
    const QRect room = (shown ? shown : screen())->availableGeometry();
    menu->popup(SidebarMenus::besideButton(menu->sizeHint(), global, room));
}

void RouterSidebar::activate(const QModelIndex &index, SidebarDelegate::Hit hit)
{
    // A copy, so that it stays whole while the branches below change the model's rows.
    const SidebarModel::Row r = model_->row(index.row());
    switch (hit) {
    case SidebarDelegate::Hit::caret:
        toggleExpansion(r.id);
        break;
    case SidebarDelegate::Hit::select:
        // The keyboard goes on from the row chosen, whether by click or by key.
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        // Emptied before the store is told: selectionChanged() may run inside setSelection(), and
        // listSelection() would still give it the old choice of several.
        multiSelection_.clear();
        // Both a device's own row and its row inside a group select the device.
        store_.setSelection(r.kind == Kind::group ? SidebarSelection::group(r.id)
                                                  : SidebarSelection::device(r.id));
        // Needed also when the store already had this selection and reports no change: the list
        // must still go back from several rows to one.
        syncListSelection();
        break;
    case SidebarDelegate::Hit::offline:
        presentOffline();
        break;
    case SidebarDelegate::Hit::devicesMenu:
        showDevicesMenu(index);
        break;
    case SidebarDelegate::Hit::addDevice:
        presentAddDevice();
        break;
    case SidebarDelegate::Hit::notice:
        presentConfirmRack();
        break;
    case SidebarDelegate::Hit::none:
        break;
    }
}

void RouterSidebar::confirm(const QString &identity, const QString &title, const QString &message,
                            const QString &button, std::function<void()> act)
{
    // This function captures by reference, so it has to run within present(). The click handler
    // inside takes its own copy of act, because it may run after confirm() has returned.
    sheet_->present(identity, [&](QWidget *window) {
        auto *box = new QMessageBox(window);
        box->setIcon(QMessageBox::Warning);
        box->setWindowTitle(title);
        box->setText(title);
        box->setInformativeText(message);
        vtPlainMessage(box);
        QPushButton *destroy = box->addButton(button, QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        // Return cancels: a deletion needs the mouse or a deliberate Tab.
        box->setDefaultButton(cancel);
        // Escape and closing the window count as Cancel, so act() runs only after a press on the
        // destructive button.
        box->setEscapeButton(cancel);
        // Heard before the box closes and clears what was asked.
        connect(box, &QMessageBox::buttonClicked, this, [destroy, act](QAbstractButton *clicked) {
            if (clicked == destroy)
                act();
        });
        return box;
    });
}

// Puts the device aside, asks, and removes it only from the answer's handler. The numbers of its
// panels and salvos are counted now, for the wording of the question.
void RouterSidebar::askDelete(const RouterConnection &device)
{
    deleting_ = device;
    const qsizetype panels = store_.panelStore().panels(device.id).size();
    const qsizetype presets = store_.salvoStore().salvos(device.id).size();
    confirm(QStringLiteral("delete-device"), SidebarText::deleteOneTitle(device.name),
            SidebarText::deleteOneMessage(panels, presets), QStringLiteral("Delete"), [this] {
                // Taking the value out empties the member before the store changes, so a second
                // answer would find nothing to remove.
                if (const auto held = std::exchange(deleting_, std::nullopt))
                    store_.remove(*held);
            });
    // Forgets the device when the sheet goes away unanswered. The connection serves once, so
    // repeated questions do not pile up handlers on the presenter, which lives as long as the
    // sidebar.
    connect(
        sheet_, &SheetPresenter::cleared, this, [this] { deleting_.reset(); }, Qt::SingleShotConnection);
}

void RouterSidebar::askDeleteMany(const QList<RouterConnection> &devices)
{
    // Holds the records as they were when asked, so the removal covers the devices named in the
    // question, even if the list's selection changes meanwhile.
    deletingMany_ = devices;
    QStringList names;
    for (const RouterConnection &device : devices)
        names.append(device.name);
    confirm(QStringLiteral("delete-devices"), SidebarText::deleteManyTitle(devices.size()),
            SidebarText::deleteManyMessage(names), SidebarText::deleteManyButton(devices.size()), [this] {
                if (const auto held = std::exchange(deletingMany_, std::nullopt)) {
                    store_.remove(*held);
                    // The choice of several would still name the removed devices, so it is dropped
                    // and the list shows the store's selection again.
                    multiSelection_.clear();
                    syncListSelection();
                }
            });
    connect(
        sheet_, &SheetPresenter::cleared, this, [this] { deletingMany_.reset(); }, Qt::SingleShotConnection);
}

void RouterSidebar::askDeleteGroup(const DeviceGroup &group)
{
    deletingGroup_ = group;
    confirm(QStringLiteral("delete-group"), SidebarText::deleteOneTitle(group.name),
            SidebarText::deleteGroupMessage(group), QStringLiteral("Delete"), [this] {
                // The group's name and members serve the question; the removal needs just its
                // identifier.
                if (const auto held = std::exchange(deletingGroup_, std::nullopt))
                    store_.groups().remove(held->id);
            });
    connect(
        sheet_, &SheetPresenter::cleared, this, [this] { deletingGroup_.reset(); }, Qt::SingleShotConnection);
}

void RouterSidebar::askRename(const DeviceGroup &group)
{
    // Starts with the present name and follows each change of the field, so the accepting handler
    // reads it from here and not from the dialog.
    renameText_ = group.name;
    renamingGroup_ = group;
    sheet_->present(QStringLiteral("rename-group"), [this](QWidget *window) {
        auto *dialog = new QInputDialog(window);
        dialog->setWindowTitle(QStringLiteral("Rename Group"));
        dialog->setLabelText(QStringLiteral("Rename Group"));
        dialog->setTextValue(renameText_);
        dialog->setOkButtonText(QStringLiteral("Rename"));
        dialog->setCancelButtonText(QStringLiteral("Cancel"));
        // QInputDialog offers no access to its line edit, so it is looked up among the children;
        // if there is none, just the placeholder is missing.
        if (auto *field = dialog->findChild<QLineEdit *>())
            field->setPlaceholderText(QStringLiteral("Name"));
        connect(dialog, &QInputDialog::textValueChanged, this,
                [this](const QString &text) { renameText_ = text; });
        connect(dialog, &QDialog::accepted, this, [this] {
            const auto held = std::exchange(renamingGroup_, std::nullopt);
            // Spaces around the name are dropped: "  Studio  " becomes "Studio". A name of spaces
            // alone is empty after that and leaves the group as it is.
            const QString name = renameText_.trimmed();
            if (held && !name.isEmpty())
                store_.groups().rename(held->id, name);
        });
        return dialog;
    });
    connect(
        sheet_, &SheetPresenter::cleared, this, [this] { renamingGroup_.reset(); }, Qt::SingleShotConnection);
}

void RouterSidebar::presentAddDevice()
{
    const auto &make = ViewServices::shared().addDeviceSheet;
    if (!make)
        return;
    sheet_->present(QStringLiteral("AddDevice"), [&](QWidget *window) {
        // The factory may return no dialog, and the tracker is attached only to a real one. The
        // other two sheets below handle this in the same way.
        QDialog *dialog = make(store_, window);
        if (dialog)
            new ScreenTracker(dialog, QStringLiteral("AddDevice"));
        return dialog;
    });
    // Groups the flow opened in the stored set while the sheet was up open here too.
    connect(
        sheet_, &SheetPresenter::cleared, this,
        [this] { model_->setExpanded(model_->expanded() | SidebarTree::load()); }, Qt::SingleShotConnection);
}

void RouterSidebar::presentOffline()
{
    const auto &make = ViewServices::shared().offlineDevicesSheet;
    if (!make)
        return;
    // Handed to the dialog as its way back to this list. It calls reveal() itself, so the groups
    // open even if the device is already selected and the store reports no change.
    const auto show = [this](const RouterConnection &device) {
        reveal(SidebarSelection::device(device.id));
        store_.setSelection(SidebarSelection::device(device.id));
    };
    sheet_->present(QStringLiteral("OfflineDevices"), [&](QWidget *window) {
        QDialog *dialog = make(store_, show, window);
        if (dialog)
            new ScreenTracker(dialog, QStringLiteral("OfflineDevices"));
        return dialog;
    });
}

void RouterSidebar::presentConfirmRack()
{
    const auto &make = ViewServices::shared().confirmRackSheet;
    if (!make)
        return;
    sheet_->present(QStringLiteral("ConfirmRack"), [&](QWidget *window) {
        QDialog *dialog = make(store_, window);
        if (dialog)
            new ScreenTracker(dialog, QStringLiteral("ConfirmRack"));
        return dialog;
    });
}

// Tries three cases in order: two or more chosen devices, then a selected group, then a single
// selected row. Each leads to a question and deletes nothing by itself.
void RouterSidebar::deleteSelected()
{
    const QList<RouterConnection> many = selectedConnections();
    if (many.size() >= 2) {
        askDeleteMany(many);
        return;
    }
    const QModelIndexList rows = list_->selectionModel()->selectedIndexes();
    // A group selected through its own row is the group list's delete.
    if (rows.isEmpty() && store_.selection()) {
        if (const auto *group = std::get_if<SidebarSelection::Group>(&store_.selection()->value)) {
            if (const auto found = store_.groups().group(group->id))
                askDeleteGroup(*found);
        }
        return;
    }
    // No row, or several rows of which fewer than two devices are still found in the store, leads
    // to no question.
    if (rows.size() != 1)
        return;
    if (const RouterConnection *device = model_->record(model_->row(rows.first().row()).id))
        askDelete(*device);
}

// Group rows take their clicks themselves and are never in the list's selection, so the list
// cannot start their drag: it starts here, and the list's drop hands it to the model.
bool RouterSidebar::dragGroup(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // A press on a group row notes the row and the point, and a press elsewhere forgets an earlier
    // one. Returning false lets the list handle the press as usual.
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        const bool group = index.isValid() && model_->row(index.row()).kind == Kind::group;
        groupDrag_ = group
            ? std::optional(std::pair(QPersistentModelIndex(index), mouse->position().toPoint()))
            : std::nullopt;
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        groupDrag_.reset();
        return false;
    }
    if (event->type() != QEvent::MouseMove || !groupDrag_ || !(mouse->buttons() & Qt::LeftButton))
        return false;
    // The distance is the sum of both directions: from (100, 50) to (106, 53) it is 9, which does
    // not yet start a drag when the limit is 10.
    if ((mouse->position().toPoint() - groupDrag_->second).manhattanLength() <
        QApplication::startDragDistance())
        return false;
    const QPersistentModelIndex index = groupDrag_->first;
    // Emptied before exec(), which runs an event loop of its own: a move heard there must not
    // start a second drag.
    groupDrag_.reset();
    // The row may have gone since the press, for instance through a model reset, and the
    // persistent index is then invalid.
    if (!index.isValid())
        return false;
    auto *drag = new QDrag(list_);
    drag->setMimeData(model_->mimeData({index}));
    drag->exec(Qt::MoveAction);
    // The move that became a drag is kept from the list; every other event here is passed on.
    return true;
}

void RouterSidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Groups closed by hand around the selected device open again whenever the sidebar is shown.
    reveal(store_.selection());
}

bool RouterSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // The notice coming or going would move every row under the pointer, where a click may be
    // on its way: it waits until the pointer leaves the list.
    if (watched == list_->viewport() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        model_->setNoticeHeld(event->type() == QEvent::Enter);
    // dragGroup() casts the event to a mouse event without checking, so just these three types may
    // reach it.
    if (watched == list_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease))
        return dragGroup(event);
    return QWidget::eventFilter(watched, event);
}

#include "moc_RouterSidebar.cpp"
