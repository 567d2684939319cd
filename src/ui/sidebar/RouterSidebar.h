#pragma once

#include "core/RouterConnection.h"
#include "core/SidebarSelection.h"
#include "groups/DeviceGroup.h"
#include "ui/sidebar/SidebarDelegate.h"
#include "ui/sidebar/SidebarMenus.h"

#include <QPersistentModelIndex>
#include <QPoint>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class ClockTimer;
class ConnectionStore;
class QListView;
class SheetPresenter;
class SidebarModel;

// The left column of the main window: every saved device and group with its live state, the
// selection that tells the registry what the detail side shows, and the operator's actions on
// devices and groups. Nothing is deleted, renamed or regrouped on the first click: a menu,
// row or key sets what is asked, and a confirmation does the work.
class RouterSidebar : public QWidget {
    Q_OBJECT

public:
    explicit RouterSidebar(ConnectionStore &store, QWidget *parent = nullptr);
    ~RouterSidebar() override;

    SidebarModel &model() const { return *model_; }
    QListView &list() const { return *list_; }
    SheetPresenter &sheet() const { return *sheet_; }

    // The list's selection: the several rows while two or more are selected, else the
    // registry's one selection.
    QSet<SidebarSelection> listSelection() const;
    void setListSelection(const QSet<SidebarSelection> &selection);
    const QSet<SidebarSelection> &multiSelection() const { return multiSelection_; }
    // The ungrouped devices of the multiple selection, in list order.
    QList<RouterConnection> selectedConnections() const;

    void toggleExpansion(const QUuid &id);
    // Opens every group that holds the selected device; nothing is stored.
    void reveal(const std::optional<SidebarSelection> &selection);
    // Puts the keyboard on the row of the registry's selection, so that the arrows go on from
    // what is selected however it was selected; nothing while that row is not shown.
    void followSelection();
    void newGroup(const RouterConnection &founder, const QList<RouterConnection> &partners);
    // The context menu of a row, as it would open now.
    QList<SidebarMenuItem> menuItems(int row);
    // Opens that menu at a point on the screen; nothing for a row without one.
    void showRowMenu(int row, const QPoint &globalAt);
    // Does what a click on one of a row's controls does (the keyboard's presses come here too).
    void activate(const QModelIndex &index, SidebarDelegate::Hit hit);

    // What the confirmations and sheets react to.
    void askDelete(const RouterConnection &device);
    void askDeleteMany(const QList<RouterConnection> &devices);
    void askDeleteGroup(const DeviceGroup &group);
    void askRename(const DeviceGroup &group);
    void presentAddDevice();
    void presentOffline();
    void presentConfirmRack();
    // The Delete key: one selected device asks for it alone, two or more for all of them, and a
    // group selected through its row asks for the group.
    void deleteSelected();
    const QString &renameText() const { return renameText_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Each time the list comes into view it opens the groups of the selected device.
    void showEvent(QShowEvent *event) override;

private:
    void listSelectionChanged();
    void syncListSelection();
    void selectionChanged();
    void showContextMenu(const QPoint &at);
    bool dragGroup(QEvent *event);
    void showDevicesMenu(const QModelIndex &header);
    SidebarHooks hooks();
    void confirm(const QString &identity, const QString &title, const QString &message, const QString &button,
                 std::function<void()> act);

    ConnectionStore &store_;
    SidebarModel *model_;
    QListView *list_;
    SidebarDelegate *delegate_ = nullptr;
    SheetPresenter *sheet_;
    ClockTimer *clock_;
    QSet<SidebarSelection> multiSelection_;
    std::optional<RouterConnection> deleting_;
    std::optional<QList<RouterConnection>> deletingMany_;
    std::optional<DeviceGroup> deletingGroup_;
    std::optional<DeviceGroup> renamingGroup_;
    QString renameText_;
    bool syncing_ = false;
    std::optional<std::pair<QPersistentModelIndex, QPoint>> groupDrag_;
};
