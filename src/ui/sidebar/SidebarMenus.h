#pragma once

#include "core/RouterConnection.h"
#include "groups/DeviceGroup.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <functional>

class ConnectionStore;
class QMenu;
class QWidget;

// One entry of a sidebar context menu, as data: the menus are built each time they open from
// the state of that moment, and their item lists can be read without showing them.
struct SidebarMenuItem {
    enum class Kind { action, separator, submenu, report };
    Kind kind = Kind::action;
    QString title;
    QString symbol;
    bool destructive = false;
    std::function<void()> action;
    QList<SidebarMenuItem> children;
    QVariantMap reportContext; // for the report item
};

// What the menus ask of the sidebar; the confirmations and the open rows are its own.
struct SidebarHooks {
    std::function<void(const RouterConnection &)> askDelete;
    std::function<void(const DeviceGroup &)> askDeleteGroup;
    std::function<void(const DeviceGroup &)> askRename;
    std::function<void(const RouterConnection &, const QList<RouterConnection> &)> newGroup;
    bool reportAvailable = false;
};

namespace SidebarMenus {
QList<SidebarMenuItem> deviceItems(ConnectionStore &store, const RouterConnection &device,
                                   const SidebarHooks &hooks);
QList<SidebarMenuItem> memberItems(ConnectionStore &store, const RouterConnection &member,
                                   const DeviceGroup &group, const SidebarHooks &hooks);
QList<SidebarMenuItem> groupItems(ConnectionStore &store, const DeviceGroup &group,
                                  const SidebarHooks &hooks);
QList<SidebarMenuItem> duplicateItems(ConnectionStore &store, const RouterConnection &device);
QList<SidebarMenuItem> identifyItems(ConnectionStore &store, const RouterConnection &device);
// The report context of a device: its last reportable failure, or the menu's own.
QVariantMap reportContext(ConnectionStore &store, const RouterConnection &device);
bool canGroup(ConnectionStore &store, const RouterConnection &device);
// The titles in order ("-" for a separator, submenus as "title>" followed by their items and "<").
QStringList titles(const QList<SidebarMenuItem> &items);
// Where a menu of `menu` size opens from a button (both on the screen): under it, its leading
// edge on the button's, or above the button when there is no room below, and moved in from the
// side of the screen it would cross. It never covers the button while there is room around it.
QPoint besideButton(const QSize &menu, const QRect &button, const QRect &room);
// The items as a menu, owned by `parent`.
QMenu *build(const QList<SidebarMenuItem> &items, QWidget *parent);
} // namespace SidebarMenus
