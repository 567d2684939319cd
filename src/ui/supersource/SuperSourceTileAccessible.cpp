/*
 * Presents a tile grid to assistive technology as a list whose children are the tiles, with
 * section headers left out of the count. The list object turns child numbers and screen points
 * into model rows, and hands out one small interface per layout id, remembering its registration
 * so that a repeated question gets the same object. Each tile interface keeps the layout id, not a
 * row, and searches the model again for every answer that depends on it. Its press ends in the
 * grid's activate, the same path the Return key takes.
 */
#include "ui/supersource/SuperSourceTileAccessible.h"

#include "ui/supersource/LayoutTile.h"
#include "ui/supersource/SuperSourceTileGrid.h"

#include <QPointer>

namespace {

// One tile, found again by its layout's id whenever it is asked, since rows move.
class TileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TileAccessible(SuperSourceTileGrid *grid, const QUuid &id)
        : grid_(grid)
        , id_(id)
    { }

    // Turns false once the layout has left the model or the grid is destroyed; the object itself
    // stays registered until the list interface goes.
    bool isValid() const override { return row() >= 0; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int found = row();
        if (found < 0) {
            state.invalid = true;
            return state;
        }
        const SuperSourceTileEntry &entry = grid_->tiles()->entry(found);
        state.disabled = !entry.enabled;
        state.focusable = true;
        // The view runs with NoSelection, so there is no selection to ask: the answer comes from
        // the entry's standing instead.
        state.selected = grid_->style() == SuperSourceTileGrid::Style::live
            ? entry.isLast
            : entry.state == SuperSourceWorkspace::Standing::active;
        return state;
    }
    QRect rect() const override
    {
        const int found = row();
        if (found < 0)
            return {};
        const QRect local = grid_->tileRect(found);
        // tileRect answers in viewport coordinates, which shift as the grid scrolls, while
        // accessibility rectangles are in screen coordinates.
        return QRect(grid_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override
    {
        const int found = row();
        if (found < 0)
            return {};
        const SuperSourceTileEntry &entry = grid_->tiles()->entry(found);
        const bool live = grid_->style() == SuperSourceTileGrid::Style::live;
        switch (t) {
        case QAccessible::Name:
            return LayoutTile::accessibleName(entry.layout);
        case QAccessible::Description:
            return live ? QStringLiteral("Sends this layout to the switcher")
                        : QStringLiteral("Recalls this layout");
        case QAccessible::Help:
            return live ? LayoutTile::liveHelpText(entry.layout, entry.enabled)
                        : LayoutTile::helpText(entry.layout, entry.state, entry.enabled);
        default:
            return {};
        }
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the second base class, so its address differs from that of the
        // object; returning plain `this` as void* would hand the caller the wrong pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // The row is looked up at the moment of the press, so a tile that moved still fires its
        // own layout. A disabled tile is stopped later, in the grid's activate.
        const int found = row();
        if (name == pressAction() && found >= 0)
            grid_->activate(found);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // A linear search for the first tile with this id; -1 stands for both a missing layout and a
    // destroyed grid, so callers need only one check.
    int row() const
    {
        if (!grid_)
            return -1;
        const auto &entries = grid_->tiles()->entries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].kind == SuperSourceTileEntry::Kind::tile && entries[i].layout.id == id_)
                return int(i);
        }
        return -1;
    }

    QPointer<SuperSourceTileGrid> grid_;
    QUuid id_;
};

} // namespace

SuperSourceTileAccessible::SuperSourceTileAccessible(SuperSourceTileGrid *grid)
    : QAccessibleWidget(grid, QAccessible::List)
{ }

SuperSourceTileAccessible::~SuperSourceTileAccessible()
{
    // Qt's accessibility cache owns the registered interfaces, so letting the hash go would not
    // release them.
    for (const QAccessible::Id id : std::as_const(tiles_))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *SuperSourceTileAccessible::factory(const QString &className, QObject *object)
{
    // Returning null for other class names lets Qt try its remaining factories. The name check is
    // what makes the static_cast valid.
    if (className == QLatin1String("SuperSourceTileGrid") && object && object->isWidgetType())
        return new SuperSourceTileAccessible(static_cast<SuperSourceTileGrid *>(object));
    return nullptr;
}

SuperSourceTileGrid *SuperSourceTileAccessible::grid() const
{
    return static_cast<SuperSourceTileGrid *>(widget());
}

int SuperSourceTileAccessible::rowOfChild(int child) const
{
    const auto &entries = grid()->tiles()->entries();
    // Counts tiles and skips headers: with headers in rows 0 and 3 and tiles in rows 1, 2 and 4,
    // child 2 is row 4. A negative or too large child number matches nothing and gives -1.
    for (qsizetype i = 0, seen = 0; i < entries.size(); ++i) {
        if (entries[i].kind == SuperSourceTileEntry::Kind::tile && seen++ == child)
            return int(i);
    }
    return -1;
}

int SuperSourceTileAccessible::childCount() const
{
    const auto &entries = grid()->tiles()->entries();
    return int(std::count_if(entries.cbegin(), entries.cend(), [](const SuperSourceTileEntry &entry) {
        return entry.kind == SuperSourceTileEntry::Kind::tile;
    }));
}

QAccessibleInterface *SuperSourceTileAccessible::child(int index) const
{
    const int row = rowOfChild(index);
    if (row < 0)
        return nullptr;
    const QUuid id = grid()->tiles()->entry(row).layout.id;
    // Reusing the registered interface keeps a tile's identity stable for the client, and
    // indexOfChild relies on there being one id per layout.
    if (const auto found = tiles_.constFind(id); found != tiles_.cend())
        return QAccessible::accessibleInterface(*found);
    auto *element = new TileAccessible(grid(), id);
    tiles_.insert(id, QAccessible::registerAccessibleInterface(element));
    return element;
}

int SuperSourceTileAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (int i = 0; i < childCount(); ++i) {
        // A tile that child() has not handed out yet has no entry here; its 0 matches no
        // registered interface.
        if (tiles_.value(grid()->tiles()->entry(rowOfChild(i)).layout.id, 0) == id)
            return i;
    }
    return -1;
}

QAccessibleInterface *SuperSourceTileAccessible::childAt(int x, int y) const
{
    const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const int row = grid()->indexAt(local).row();
    // Empty space gives row -1, which has to be ruled out before entry() looks up a key for it.
    if (row < 0 || grid()->tiles()->entry(row).kind != SuperSourceTileEntry::Kind::tile)
        return nullptr;
    for (int i = 0; i < childCount(); ++i) {
        if (rowOfChild(i) == row)
            return child(i);
    }
    return nullptr;
}
