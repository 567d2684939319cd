#pragma once

#include "core/DeviceKind.h"
#include "core/RouterVendor.h"

#include <QHash>
#include <QWidget>

class QLabel;
class TileGrid;
class TypeTile;

// The second section of the add sheet: a tile per device type, grouped by kind and narrowed by
// the search. The tiles are made once; a search only shows and hides them.
class TypeSection : public QWidget {
    Q_OBJECT
public:
    explicit TypeSection(QWidget *parent = nullptr);
    void setSearch(const QString &search);
    QList<TypeTile *> visibleTiles() const;

Q_SIGNALS:
    void typeChosen(RouterVendor type);

private:
    struct Group {
        QLabel *heading;
        TileGrid *grid;
    };

    QWidget *heading_;
    QHash<DeviceKind, Group> groups_;
    QHash<RouterVendor, TypeTile *> tiles_;
    QList<DeviceKind> shownKinds_;
    QLabel *noMatch_;
    std::optional<QString> search_;
};
