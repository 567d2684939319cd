#pragma once

#include "core/InputSignalStatus.h"
#include "core/Port.h"
#include "ui/design/ColorScheme.h"
#include "ui/design/MatrixChrome.h"
#include "ui/panel/MatrixMetrics.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class RouterController;
struct RouterState;

// What one destination row shows besides its ports; the matrix compares it with what it last
// painted to repaint only the rows that changed.
struct MatrixRow {
    std::optional<int> routed;
    bool locked = false;
    bool lockedByOther = false;
    bool muted = false;
    bool pendingDestination = false;
    bool operator==(const MatrixRow &) const = default;
};

// The values the crosspoint matrix derives from its controller: the shown ports after the
// search, the header sizes, the geometry, the level's tint and the staged take.
class MatrixModel {
public:
    enum class Change { none, rows, all };

    // Reads the controller again. `all` when anything beyond single rows changed (ports, search,
    // level, staging, sizes, colours, signal status); `rows` when only rows may have.
    Change update(const RouterController &controller, double cell, bool showSignalStatus, ColorScheme scheme);

    const QList<Port> &sources() const { return sources_; }
    const QList<Port> &destinations() const { return destinations_; }
    const MatrixGeometry &geometry() const { return geometry_; }
    // The grid plus the trailing padding and the bottom clearance.
    QSizeF contentSize(double bottomClearance) const;
    QSizeF gridSize() const;
    bool isLive() const;
    bool filtered() const { return filtered_; }
    int level() const { return level_; }
    QColor tint() const { return tint_; }
    ColorScheme scheme() const { return scheme_; }
    bool showSignalStatus() const { return showSignalStatus_; }
    std::optional<int> armedSource() const { return armed_; }
    bool hasPendingDestinations() const { return !pending_.isEmpty(); }
    const RouterState &state() const { return *state_; }

    MatrixRow row(int row) const;
    // The column that shows a source index, or none when it is not among the columns.
    std::optional<int> columnOf(int sourceIndex) const;
    // The label of a routed source among the router's sources, or none.
    std::optional<QString> routedLabel(const MatrixRow &row) const;
    bool offPanelFeed(const MatrixRow &row) const;

private:
    bool updatePorts(const RouterController &controller);

    const RouterState *state_ = nullptr;
    QList<Port> visibleSources_;
    QList<Port> visibleDestinations_;
    QString sourceSearch_;
    QString destinationSearch_;
    QList<Port> sources_;
    QList<Port> destinations_;
    QHash<int, int> columnOfSource_;
    bool filtered_ = false;
    MatrixGeometry geometry_;
    MatrixMetrics::DestinationText destinationText_;
    int level_ = 0;
    QColor tint_;
    ColorScheme scheme_ = ColorScheme::light;
    bool showSignalStatus_ = true;
    std::optional<int> armed_;
    QSet<int> pending_;
    QHash<int, InputSignalStatus> inputStatus_;
    bool primed_ = false;
};
