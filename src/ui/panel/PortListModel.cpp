#include "ui/panel/PortListModel.h"

#include "control/RouterController.h"
#include "ui/design/ChosenRows.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Prefs.h"
#include "ui/panel/PanelPrefs.h"

PortListModel::PortListModel(RouterController &controller, PortKind side, QObject *parent)
    : QAbstractListModel(parent)
    , controller_(controller)
    , side_(side)
{
    connect(&controller_, &RouterController::changed, this, &PortListModel::refresh);
    connect(&Prefs::shared(), &Prefs::changed, this, [this](const QString &key) {
        if (key == PanelPrefs::signalStatusKey)
            refresh();
    });
    followAppearance(this, [this] { refresh(); });
}

void PortListModel::refresh()
{
    showSignalStatus_ = Prefs::shared().flag(PanelPrefs::signalStatusKey, true);
    QList<Port> visible =
        side_ == PortKind::source ? controller_.visibleSources() : controller_.visibleDestinations();
    const QString &search =
        side_ == PortKind::source ? controller_.sourceSearch() : controller_.destinationSearch();
    if (visible == unfiltered_ && search == search_) {
        // Same rows: their marks may have changed; the view repaints only the rows in sight.
        if (!ports_.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(ports_.size()) - 1));
        return;
    }
    beginResetModel();
    unfiltered_ = std::move(visible);
    search_ = search;
    ports_ = RouterController::filter(unfiltered_, search_);
    endResetModel();
}

int PortListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ports_.size());
}

QVariant PortListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= ports_.size())
        return {};
    const Port &port = ports_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const SelectableRow shown = row(index.row());
        QString text = QString::number(shown.number) + QStringLiteral(", ") + shown.title;
        if (!shown.detailIsReported)
            text += QStringLiteral(", not reported");
        else if (shown.detail)
            text += QStringLiteral(", ") + *shown.detail;
        return text;
    }
    // An item has no parts of its own for assistive technology: the badge is told as the row's
    // description, and Space on the row does what the badge does.
    if (role == Qt::AccessibleDescriptionRole && row(index.row()).hasBadge)
        return QString(QStringLiteral("Toggle ") + port.label + QStringLiteral(" in selection"));
    // The row shown as chosen (the routed or selected port) is where Tab brings the keyboard.
    if (role == ChosenRows::role)
        return row(index.row()).isCurrent;
    if (role == Qt::ToolTipRole && side_ == PortKind::source)
        return signalDetail(port).value_or(QString());
    return {};
}

std::optional<QString> PortListModel::signalDetail(const Port &port) const
{
    const auto &status = controller_.state().inputStatus;
    const auto found = status.constFind(port.index);
    if (!showSignalStatus_ || found == status.cend())
        return std::nullopt;
    if (!found->present)
        return QStringLiteral("No signal");
    return found->format.value_or(QStringLiteral("Signal present"));
}

std::optional<bool> PortListModel::signalPresent(const Port &port) const
{
    const auto &status = controller_.state().inputStatus;
    const auto found = status.constFind(port.index);
    if (!showSignalStatus_ || found == status.cend())
        return std::nullopt;
    return found->present;
}

SelectableRow PortListModel::row(int at) const
{
    const Port &port = ports_[at];
    const RouterState &state = controller_.state();
    const bool sourceLed = controller_.routingDirection() == RoutingDirection::sourceLed;
    const bool confirm = controller_.takeMode() == TakeMode::confirm;
    const int level = controller_.primaryLevel();
    const DesignEnv env = DesignEnv::current();
    SelectableRow shown;
    shown.number = port.number();
    shown.title = port.label;
    if (side_ == PortKind::source) {
        shown.tint = env.color(SystemColor::green);
        shown.detail = signalDetail(port);
        shown.signal = signalPresent(port);
        if (sourceLed) {
            shown.isCurrent = controller_.selectedSource() == port.index;
        } else if (const auto destination = controller_.selectedDestination()) {
            shown.isCurrent = state.source(*destination, level) == port.index;
        }
        shown.isPending = !sourceLed && confirm && controller_.pendingSource() == port.index;
        shown.hasDoubleTap = true;
        return shown;
    }
    shown.tint = env.color(SystemColor::orange);
    const std::optional<int> routed = state.source(port.index, level);
    const std::optional<Port> feeding = routed ? RouterState::port(*routed, state.sources) : std::nullopt;
    shown.detail = state.fedByDetail(port.index, feeding);
    shown.detailIsReported = feeding.has_value() || state.isMuted(port.index);
    if (sourceLed)
        shown.isCurrent = routed && controller_.selectedSource() && *routed == *controller_.selectedSource();
    else
        shown.isCurrent = controller_.xyTargets().contains(port.index);
    if (confirm) {
        shown.isPending = sourceLed ? controller_.pendingDestinations().contains(port.index)
                                    : controller_.pendingDestination() == port.index;
    }
    shown.locked = state.isLocked(port.index);
    shown.hasDoubleTap = true;
    shown.hasBadge = !sourceLed && controller_.multiSelectMode();
    return shown;
}

std::optional<QString> PortListModel::subtitle() const
{
    const RouterState &state = controller_.state();
    const bool sourceLed = controller_.routingDirection() == RoutingDirection::sourceLed;
    const std::optional<int> selected = controller_.selectedSource();
    const Port *selectedPort = selected ? RouterState::findPort(*selected, state.sources) : nullptr;
    if (side_ == PortKind::source) {
        if (sourceLed)
            return selectedPort ? QStringLiteral("Sending ") + selectedPort->label
                                : QStringLiteral("Select a source");
        const QList<int> targets = controller_.xyTargets();
        if (targets.size() >= 2)
            return QStringLiteral("→ %1 destinations").arg(targets.size());
        if (targets.size() == 1) {
            if (const Port *target = RouterState::findPort(targets.front(), state.destinations))
                return QStringLiteral("→ ") + target->label;
        }
        return QStringLiteral("Select a destination");
    }
    if (!sourceLed) {
        const qsizetype ganged = controller_.selectedDestinations().size();
        return ganged >= 2 ? std::optional(QStringLiteral("%1 selected").arg(ganged)) : std::nullopt;
    }
    if (!selectedPort)
        return QStringLiteral("Pick a source first");
    int fed = 0;
    for (const Port &destination : unfiltered_)
        fed += state.source(destination.index, controller_.primaryLevel()) == *selected ? 1 : 0;
    return QStringLiteral("%1 fed").arg(fed);
}

QString PortListModel::subtitleOrEmpty() const
{
    return subtitle().value_or(QString());
}

void PortListModel::click(int at)
{
    if (at < 0 || at >= ports_.size())
        return;
    const int index = ports_[at].index;
    const bool sourceLed = controller_.routingDirection() == RoutingDirection::sourceLed;
    if (side_ == PortKind::source)
        sourceLed ? controller_.focusSource(index) : controller_.chooseSource(index);
    else
        sourceLed ? controller_.assignDestination(index) : controller_.focusDestination(index);
}

void PortListModel::doubleClick(int at)
{
    if (at >= 0 && at < ports_.size())
        rename(ports_[at].index);
}

void PortListModel::rename(int index)
{
    const QList<Port> &ports =
        side_ == PortKind::source ? controller_.state().sources : controller_.state().destinations;
    const Port *port = RouterState::findPort(index, ports);
    controller_.setRenameDraft(port ? port->label : QString());
    controller_.setRenameTarget(PortRef{side_, index});
}

void PortListModel::badgeClick(int at)
{
    if (at < 0 || at >= ports_.size() || !row(at).hasBadge)
        return;
    controller_.toggleDestinationInGang(ports_[at].index);
}

#include "moc_PortListModel.cpp"
