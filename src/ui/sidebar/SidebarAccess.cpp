/*
 * Builds, for one row of the list, the press and the extra controls handed to assistive
 * technology. The row's kind in the model decides what is offered, and the delegate supplies the
 * rectangles, so a control is reported where the delegate hit-tests it. Presses go back through
 * the sidebar's activate(), the route that clicks also take. Rows that do nothing come back with
 * an empty RowAccess.
 */
#include "ui/sidebar/SidebarAccess.h"

#include "ui/sidebar/RouterSidebar.h"
#include "ui/sidebar/SidebarModel.h"
#include "ui/sidebar/SidebarText.h"

#include <QListView>

namespace {

using Hit = SidebarDelegate::Hit;
using Kind = SidebarModel::Kind;

// Bundles what the helpers below need for one row. It holds references and lives only as long as
// one offer() call, so nothing that is kept may point into it.
struct Target {
    RouterSidebar &sidebar;
    const SidebarDelegate &delegate;
    QPersistentModelIndex index;
    QRect rowRect;

    // A press that does what a click on the part does; a menu opens under its control.
    std::function<void()> press(Hit hit) const
    {
        // The press outlives this Target, so it copies the sidebar's address and the persistent
        // index instead of capturing this. The index follows its row when rows move and turns
        // invalid when the row goes, and then the press does nothing. The sidebar itself must
        // still exist.
        return [sidebar = &sidebar, index = index, hit] {
            if (index.isValid())
                sidebar->activate(index, hit);
        };
    }
    // Rounds outwards to whole pixels, so the reported rectangle covers the whole painted area.
    QRect rectOf(Hit part) const { return delegate.controlRect(rowRect, index, part).toAlignedRect(); }
};

RowControl caret(const Target &target, bool expanded, const QString &name)
{
    RowControl made;
    made.key = QStringLiteral("caret");
    made.name = SidebarText::caretLabel(expanded, name);
    made.value = expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
    made.expanded = expanded;
    made.rect = target.rectOf(Hit::caret);
    made.press = target.press(Hit::caret);
    return made;
}

RowControl headerControl(const Target &target, Hit part, const SidebarModel::Counts &counts)
{
    RowControl made;
    made.rect = target.rectOf(part);
    made.press = target.press(part);
    if (part == Hit::offline) {
        made.key = QStringLiteral("offline");
        made.name = counts.summary;
        made.hint = QStringLiteral("Shows which devices are offline");
        made.help = QStringLiteral("Show which devices are offline");
    } else {
        made.key = QStringLiteral("devicesMenu");
        made.role = QAccessible::ButtonMenu;
        made.name = QStringLiteral("Devices menu");
        made.help = QStringLiteral("Everything in this list, in one step — and one Undo");
    }
    return made;
}

} // namespace

RowAccess SidebarAccess::offer(RouterSidebar &sidebar, const SidebarDelegate &delegate,
                               const QModelIndex &index, const QRect &rowRect)
{
    const Target target{sidebar, delegate, index, rowRect};
    const SidebarModel &model = sidebar.model();
    RowAccess access;
    switch (model.row(index.row()).kind) {
    case Kind::device: {
        const SidebarModel::DeviceView view = model.deviceView(index.row());
        access.press = target.press(Hit::select);
        // Offered only with children, the same condition under which hitTest() reports a caret.
        if (view.hasChildren)
            access.controls.append(caret(target, view.expanded, view.record.name));
        break;
    }
    case Kind::group: {
        const SidebarModel::GroupView view = model.groupView(index.row());
        access.press = target.press(Hit::select);
        access.selected = view.selected;
        if (view.hasChildren)
            access.controls.append(caret(target, view.expanded, view.group.name));
        break;
    }
    case Kind::member:
        access.hint = QStringLiteral("Selects this device");
        access.press = target.press(Hit::select);
        access.selected = model.memberView(index.row()).selected;
        break;
    case Kind::devicesHeader: {
        const SidebarModel::Counts counts = model.counts();
        // Taking the parts from the delegate keeps the controls in the order in which the keyboard
        // steps through them, and leaves out a part that cannot be clicked at the moment.
        for (const Hit part : delegate.headerParts())
            access.controls.append(headerControl(target, part, counts));
        break;
    }
    case Kind::addRow:
        access.hint = index.data(Qt::AccessibleDescriptionRole).toString();
        access.press = target.press(Hit::addDevice);
        break;
    case Kind::notice:
        access.press = target.press(Hit::notice);
        break;
    // These rows have no action of their own; hitTest() and keyHit() answer none for them too.
    case Kind::noticeSpace:
    case Kind::cameraHead:
    case Kind::groupsHeader:
        break;
    }
    return access;
}
