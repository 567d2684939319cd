/*
 * Compares the controller's present values with those kept from the last update, stores the new
 * ones and then answers questions about rows, columns and sizes. update has to run before any
 * other method, since it sets the state pointer and fills the lists they use. Ports, search and
 * geometry are copies, but routes, locks and mutes are read through that pointer, so the
 * controller's state must outlive its use here.
 */
#include "ui/panel/MatrixModel.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/LevelTint.h"
#include "ui/panel/MatrixMetrics.h"

MatrixModel::Change MatrixModel::update(const RouterController &controller, double cell,
                                        bool showSignalStatus, ColorScheme scheme)
{
    state_ = &controller.state();
    // Runs before the comparisons and whatever their outcome, because the sizes below are taken
    // from the lists it refreshes.
    bool all = updatePorts(controller);

    const auto take = controller.pendingTake();
    QSet<int> pending;
    if (take)
        pending = QSet<int>(take->destinations.cbegin(), take->destinations.cend());
    const std::optional<int> armed = take ? std::optional<int>(take->source) : std::nullopt;
    const QColor tint = SystemColors::value(levelTint(*state_, controller.primaryLevel()), scheme);
    // The column headers show the input signal; a new report of it redraws them all. The kept
    // copy shares the controller's data, so an unchanged table compares in constant time.
    const bool statusSame = state_->inputStatus == inputStatus_;
    // All comparisons come before the assignments that overwrite the old values. The first update
    // has nothing to compare with and counts as a full change.
    all = all || !primed_ || pending != pending_ || armed != armed_ || tint != tint_ ||
        controller.primaryLevel() != level_ || scheme != scheme_ || showSignalStatus != showSignalStatus_ ||
        cell != geometry_.cell || !statusSame;
    pending_ = std::move(pending);
    armed_ = armed;
    tint_ = tint;
    level_ = controller.primaryLevel();
    scheme_ = scheme;
    showSignalStatus_ = showSignalStatus;
    inputStatus_ = state_->inputStatus;
    geometry_.cell = cell;
    // Recomputed on each update because the lock button beside the label grows with the cell; the
    // header height does not depend on the cell and is left to updatePorts.
    geometry_.destWidth = MatrixMetrics::destWidth(destinationText_, cell);
    geometry_.gap = MatrixMetrics::gap;
    geometry_.columns = sources_.size();
    geometry_.rows = destinations_.size();
    primed_ = true;
    // Routes, locks and mutes are not compared here, so `none` is never the answer.
    return all ? Change::all : Change::rows;
}

bool MatrixModel::updatePorts(const RouterController &controller)
{
    QList<Port> visibleSources = controller.visibleSources();
    QList<Port> visibleDestinations = controller.visibleDestinations();
    const bool labelsSame =
        primed_ && visibleSources == visibleSources_ && visibleDestinations == visibleDestinations_;
    const bool searchSame = labelsSame && controller.sourceSearch() == sourceSearch_ &&
        controller.destinationSearch() == destinationSearch_;
    if (searchSame)
        return false;
    if (!labelsSame) {
        // Measured over every port of the shown panel, so a search does not make the headers jump.
        destinationText_ = MatrixMetrics::destinationText(visibleDestinations);
        geometry_.headerHeight = MatrixMetrics::headerHeight(visibleSources);
    }
    visibleSources_ = std::move(visibleSources);
    visibleDestinations_ = std::move(visibleDestinations);
    sourceSearch_ = controller.sourceSearch();
    destinationSearch_ = controller.destinationSearch();
    sources_ = RouterController::filter(visibleSources_, sourceSearch_);
    destinations_ = RouterController::filter(visibleDestinations_, destinationSearch_);
    filtered_ = controller.activePanel().has_value() || controller.isSearching();
    // Positions shift with every filtering, so the map is rebuilt whole. Source index 7 may sit in
    // column 6 and, after a search, in column 0.
    columnOfSource_.clear();
    columnOfSource_.reserve(sources_.size());
    for (int column = 0; column < sources_.size(); ++column)
        columnOfSource_.insert(sources_[column].index, column);
    return true;
}

QSizeF MatrixModel::gridSize() const
{
    return MatrixMetrics::gridSize(geometry_.destWidth, geometry_.headerHeight, geometry_.cell,
                                   geometry_.columns, geometry_.rows);
}

QSizeF MatrixModel::contentSize(double bottomClearance) const
{
    const QSizeF grid = gridSize();
    return {grid.width() + MatrixMetrics::trailingPadding, grid.height() + bottomClearance};
}

bool MatrixModel::isLive() const
{
    // Counts the ports left by the search: 50 sources by 40 destinations make 2000 cells, but a
    // search leaving 10 destinations makes 500 and a live grid.
    return MatrixMetrics::isLive(sources_.size(), destinations_.size());
}

// Takes a position in the filtered list, which must be in range, and looks the state up by port
// index. lockedByOther is never set without locked.
MatrixRow MatrixModel::row(int row) const
{
    const int index = destinations_[row].index;
    MatrixRow shown;
    shown.routed = state_->source(index, level_);
    shown.locked = state_->isLocked(index);
    shown.lockedByOther = shown.locked && state_->isLockedByOther(index);
    shown.muted = state_->isMuted(index);
    shown.pendingDestination = pending_.contains(index);
    return shown;
}

std::optional<int> MatrixModel::columnOf(int sourceIndex) const
{
    const auto found = columnOfSource_.constFind(sourceIndex);
    if (found == columnOfSource_.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> MatrixModel::routedLabel(const MatrixRow &row) const
{
    if (!row.routed)
        return std::nullopt;
    // Searches the router's whole source list rather than the shown columns, so a feed hidden by
    // the search or panel still has its label.
    const Port *port = RouterState::findPort(*row.routed, state_->sources);
    if (!port)
        return std::nullopt;
    return port->label;
}

bool MatrixModel::offPanelFeed(const MatrixRow &row) const
{
    // In an unfiltered grid a route to an unknown source is not called off-panel, since nothing
    // has been hidden.
    return filtered_ && row.routed && !columnOfSource_.contains(*row.routed);
}
