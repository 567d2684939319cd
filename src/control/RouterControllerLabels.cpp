#include "control/RouterController.h"

#include "groups/LabelStore.h"

namespace {

void detach(QCoro::Task<> &&task)
{
    Q_UNUSED(task);
}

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

}

void RouterController::captureBaseLabels(const RouterState &state)
{
    m_baseSourceLabels.clear();
    for (const Port &port : state.sources)
        m_baseSourceLabels.insert(port.index, port.label);
    m_baseDestinationLabels.clear();
    for (const Port &port : state.destinations)
        m_baseDestinationLabels.insert(port.index, port.label);
}

void RouterController::applyLabelOverrides()
{
    const PortLabels overrides = m_labelStore ? m_labelStore->labels(m_connection.id) : PortLabels{};
    bool changed = relabel(m_state.sources, overrides.sources, m_baseSourceLabels);
    changed = relabel(m_state.destinations, overrides.destinations, m_baseDestinationLabels) || changed;
    if (changed)
        notify();
}

void RouterController::setRenameTarget(const std::optional<PortRef> &target)
{
    if (target == m_renameTarget)
        return;
    m_renameTarget = target;
    notify();
}

void RouterController::setRenameDraft(const QString &draft)
{
    if (draft == m_renameDraft)
        return;
    m_renameDraft = draft;
    notify();
}

void RouterController::rename(PortKind kind, int index, const QString &name)
{
    if (m_labelStore)
        m_labelStore->set(name, kind, index, m_connection.id);
    applyLabelOverrides();
    const QString trimmed = name.trimmed();
    if (!isConnected() || trimmed.isEmpty() || !m_driver)
        return;
    // The override is shown whatever the device answers; a device without port names refuses.
    detach([](DriverPtr driver, QString label, int at, PortKind side) -> QCoro::Task<> {
        co_await driver->setLabel(label, at, side);
    }(m_driver, trimmed, index, kind));
}

void RouterController::commitRename()
{
    if (!m_renameTarget)
        return;
    rename(m_renameTarget->kind, int(m_renameTarget->index), m_renameDraft);
    setRenameTarget(std::nullopt);
}

void RouterController::clearLabelOverrides()
{
    if (m_labelStore)
        m_labelStore->clear(m_connection.id);
    applyLabelOverrides();
}

QCoro::Task<std::expected<void, DriverError>> RouterController::resetDeviceNamesToDefaults()
{
    if (!isConnected() || !m_driver)
        co_return std::unexpected(DriverError::notConnected());
    QList<PortLabel> sources;
    for (const Port &port : m_state.sources)
        sources.append(PortLabel{port.index, QStringLiteral("Input ") + QString::number(qint64{port.index} + 1)});
    QList<PortLabel> destinations;
    for (const Port &port : m_state.destinations)
        destinations.append(PortLabel{port.index, QStringLiteral("Output ") + QString::number(qint64{port.index} + 1)});
    const DriverPtr driver = m_driver;
    const QPointer<RouterController> self(this);
    const auto sent = co_await driver->setLabels(sources, PortKind::source);
    if (!sent)
        co_return sent;
    const auto sentDestinations = co_await driver->setLabels(destinations, PortKind::destination);
    if (!sentDestinations)
        co_return sentDestinations;
    if (self)
        clearLabelOverrides();
    co_return {};
}
