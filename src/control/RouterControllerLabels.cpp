/*
 * Works out which name each port shows, from the device's own names and the operator's overrides,
 * and sends new names to the device. The base labels are captured from a snapshot, and overrides
 * are laid over them in `state_`, so removing an override brings the device's name back. Renames
 * go to the store first, then to the panel, then to the driver, whose answer arrives later in a
 * coroutine that may outlive the session or the controller.
 */
#include "control/RouterController.h"

#include "control/SessionAnswer.h"
#include "core/AppLog.h"
#include "core/RunDetached.h"
#include "groups/LabelStore.h"

namespace {

// The override wins, then the base label, and a port with neither keeps its name. Overrides are
// keyed by the index as decimal text, so port 7 is looked up as "7".
bool relabel(QList<Port> &ports, const QMap<QString, QString> &overrides, const QHash<int, QString> &base)
{
    bool changed = false;
    for (Port &port : ports) {
        QString label = port.label;
        if (const auto it = overrides.constFind(QString::number(port.index)); it != overrides.cend())
            label = *it;
        else if (const auto known = base.constFind(port.index); known != base.cend())
            label = *known;
        if (label != port.label) {
            port.label = label;
            changed = true;
        }
    }
    return changed;
}

} // namespace

// Needs a state with the device's own names. One that was already relabelled would store the
// overrides as base labels, and clearing them would then change nothing.
void RouterController::captureBaseLabels(const RouterState &state)
{
    baseSourceLabels_.clear();
    for (const Port &port : state.sources)
        baseSourceLabels_.insert(port.index, port.label);
    baseDestinationLabels_.clear();
    for (const Port &port : state.destinations)
        baseDestinationLabels_.insert(port.index, port.label);
}

void RouterController::applyLabelOverrides()
{
    const PortLabels overrides = labelStore_ ? labelStore_->labels(connection_.id) : PortLabels{};
    bool changed = relabel(state_.sources, overrides.sources, baseSourceLabels_);
    // The call stands to the left of `||`, so the destinations are relabelled even when a source
    // has already changed.
    changed = relabel(state_.destinations, overrides.destinations, baseDestinationLabels_) || changed;
    if (changed)
        notify();
}

void RouterController::setRenameTarget(const std::optional<PortRef> &target)
{
    if (target == renameTarget_)
        return;
    renameTarget_ = target;
    notify();
}

void RouterController::setRenameDraft(const QString &draft)
{
    if (draft == renameDraft_)
        return;
    renameDraft_ = draft;
    notify();
}

void RouterController::rename(PortKind kind, int index, const QString &name)
{
    const QList<PortLabel> one{PortLabel{index, name}};
    renameAll(kind == PortKind::source ? one : QList<PortLabel>{},
              kind == PortKind::destination ? one : QList<PortLabel>{});
}

// The store is written first because `applyLabelOverrides` reads the names back from it. All this
// works offline too; only the sending needs a session.
void RouterController::renameAll(const QList<PortLabel> &sources, const QList<PortLabel> &destinations)
{
    if (labelStore_)
        labelStore_->setAll(sources, destinations, connection_.id);
    applyLabelOverrides();
    sendLabels(sources, PortKind::source);
    sendLabels(destinations, PortKind::destination);
}

void RouterController::sendLabels(const QList<PortLabel> &renames, PortKind kind)
{
    // A blank name only removes the override; the device keeps its own.
    QList<PortLabel> labels;
    for (const PortLabel &rename : renames) {
        // "  CAM 1 " is sent as "CAM 1", while a name of nothing but spaces is not sent at all.
        if (const QString name = rename.label.trimmed(); !name.isEmpty())
            labels.append(PortLabel{rename.index, name});
    }
    if (!isConnected() || labels.isEmpty() || !driver_)
        return;
    // The override is shown whatever the device answers. A refusal is the operator's to read,
    // except from a device that keeps no port names: the application's own name is then the point.
    runDetached([](QPointer<RouterController> self, CancelToken session, DriverPtr driver,
                   QList<PortLabel> names, PortKind side) -> QCoro::Task<> {
        // The coroutine gets all it needs as parameters, which live in its frame; captures would
        // go with the lambda object at the first suspension. The call is a statement of its own
        // because `driver` is moved away in the next one.
        DriverResult answer = driver->setLabels(names, side);
        const std::expected<void, DriverError> result =
            co_await answerWithin(session, std::move(driver), std::move(answer));
        // An answer from an ended session must not put its error on the panel of the next.
        if (result || !self || session.isCancelled())
            co_return;
        if (std::holds_alternative<DriverError::Unsupported>(result.error().reason))
            AppLog::info(LogSubsystem::routing,
                         QStringLiteral("The device keeps no port names: ") + result.error().text());
        else
            self->setLastError(result.error().text());
    }(QPointer<RouterController>(this), session_, driver_, labels, kind));
}

// The target is cleared only after the rename has used it, and clearing it notifies observers.
void RouterController::commitRename()
{
    if (!renameTarget_)
        return;
    rename(renameTarget_->kind, int(renameTarget_->index), renameDraft_);
    setRenameTarget(std::nullopt);
}

// With the store emptied, each port falls back to its base label.
void RouterController::clearLabelOverrides()
{
    if (labelStore_)
        labelStore_->clear(connection_.id);
    applyLabelOverrides();
}

// Names are built from the port's index, not its place in the list, so index 0 becomes "Input 1"
// or "Output 1". Sources go first, and a failure there returns before any destination is sent.
QCoro::Task<std::expected<void, DriverError>> RouterController::resetDeviceNamesToDefaults()
{
    if (!isConnected() || !driver_)
        co_return std::unexpected(DriverError::notConnected());
    QList<PortLabel> sources;
    for (const Port &port : state_.sources)
        sources.append(
            PortLabel{port.index, QStringLiteral("Input ") + QString::number(qint64{port.index} + 1)});
    QList<PortLabel> destinations;
    for (const Port &port : state_.destinations)
        destinations.append(
            PortLabel{port.index, QStringLiteral("Output ") + QString::number(qint64{port.index} + 1)});
    // Held locally, because the members may change or the controller may go while an answer is
    // awaited.
    const DriverPtr driver = driver_;
    const QPointer<RouterController> self(this);
    const CancelToken session = session_;
    DriverResult sourcesAnswer = driver->setLabels(sources, PortKind::source);
    const auto sent = co_await answerWithin(session, driver, std::move(sourcesAnswer));
    if (!sent)
        co_return sent;
    DriverResult destinationsAnswer = driver->setLabels(destinations, PortKind::destination);
    const auto sentDestinations = co_await answerWithin(session, driver, std::move(destinationsAnswer));
    if (!sentDestinations)
        co_return sentDestinations;
    // Overrides are dropped only after both answers succeed, and would otherwise go on hiding the
    // new names; after a failure they stay.
    if (self)
        clearLabelOverrides();
    co_return {};
}
