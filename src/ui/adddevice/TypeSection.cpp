/*
 * Builds a heading and a grid for each kind once, then answers searches by hiding groups and
 * handing the grids subsets of the same tiles. A click on a tile leaves as typeChosen with the
 * tile's type. The constructor finishes by running an empty search, so the first display takes the
 * same path as later ones.
 */
#include "ui/adddevice/TypeSection.h"

#include "ui/adddevice/SheetText.h"
#include "ui/adddevice/TileGrid.h"
#include "ui/adddevice/TypeTile.h"
#include "ui/adddevice/TypeTiles.h"
#include "ui/design/Font.h"

#include <QLabel>
#include <QVBoxLayout>

TypeSection::TypeSection(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    heading_ = SheetText::heading(TypeTiles::sectionTitle(QString()), TypeTiles::note(true), this);
    column->addWidget(heading_);

    // The unfiltered list is used so that each type a search can return already has its tile in
    // the map, and the layout order of the groups is settled here.
    const QList<TypeTiles::Group> all = TypeTiles::groups(RouterVendors::tiled());
    for (const TypeTiles::Group &group : all) {
        QLabel *heading = SheetText::label(TypeTiles::heading(group.kind), Font::vtFootnote(),
                                           SystemColor::secondaryLabel, false, this);
        heading->setAccessibleDescription(QStringLiteral("heading"));
        auto *grid = new TileGrid(this);
        QList<TypeTile *> tiles;
        for (const RouterVendor type : group.types) {
            auto *tile = new TypeTile(type, grid);
            connect(tile, &QAbstractButton::clicked, this, [this, type] { Q_EMIT typeChosen(type); });
            tiles_.insert(type, tile);
            tiles.append(tile);
        }
        grid->setTiles(tiles);
        column->addWidget(heading);
        column->addWidget(grid);
        groups_.insert(group.kind, {heading, grid});
        shownKinds_.append(group.kind);
    }
    noMatch_ = SheetText::label(QString(), Font::vtSupport(), SystemColor::secondaryLabel, true, this);
    noMatch_->setContentsMargins(0, 10, 0, 10);
    column->addWidget(noMatch_);
    column->addWidget(SheetText::label(TypeTiles::captureNote(), Font::vtFootnote(),
                                       SystemColor::secondaryLabel, true, this));
    // Spare height goes below the section, never into its texts.
    column->addStretch(1);
    // The stored search starts as no value, which differs from an empty string, so this call is
    // not skipped by the early return.
    setSearch(QString());
}

void TypeSection::setSearch(const QString &search)
{
    if (search_ == search)
        return;
    search_ = search;
    const QList<RouterVendor> types = TypeTiles::types(search);
    SheetText::setHeading(heading_, TypeTiles::sectionTitle(search), TypeTiles::note(!types.isEmpty()));
    const QList<TypeTiles::Group> shown = TypeTiles::groups(types);
    // The hash runs in no useful order; that is harmless here because the groups keep their places
    // in the layout and only their visibility and tiles change.
    for (auto group = groups_.begin(); group != groups_.end(); ++group) {
        const auto match = std::find_if(shown.cbegin(), shown.cend(),
                                        [&](const TypeTiles::Group &g) { return g.kind == group.key(); });
        const bool present = match != shown.cend();
        group->heading->setVisible(present);
        group->grid->setVisible(present);
        if (present) {
            QList<TypeTile *> tiles;
            for (const RouterVendor type : match->types)
                tiles.append(tiles_.value(type));
            // A group that is absent from the result keeps its former tiles in its hidden grid.
            group->grid->setTiles(tiles);
        }
    }
    shownKinds_.clear();
    for (const TypeTiles::Group &group : shown)
        shownKinds_.append(group.kind);
    noMatch_->setVisible(types.isEmpty());
    noMatch_->setText(TypeTiles::noMatch(search));
}

QList<TypeTile *> TypeSection::visibleTiles() const
{
    QList<TypeTile *> tiles;
    // Going by the shown kinds gives the tiles in display order and leaves out hidden groups,
    // whose grids still list tiles from an earlier search.
    for (const DeviceKind kind : shownKinds_)
        tiles.append(groups_.value(kind).grid->tiles());
    return tiles;
}

#include "moc_TypeSection.cpp"
