#include "control/RouterController.h"

#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

#include <QRegularExpression>

void RouterController::reloadPanels()
{
    const QList<SubPanel> panels = m_panelStore ? m_panelStore->panels(m_connection.id) : QList<SubPanel>();
    if (panels == m_panels)
        return;
    m_panels = panels;
    notify();
}

std::optional<SubPanel> RouterController::activePanel() const
{
    if (!m_activePanelID)
        return std::nullopt;
    for (const SubPanel &panel : m_panels) {
        if (panel.id == *m_activePanelID)
            return panel;
    }
    return std::nullopt;
}

void RouterController::setActivePanelID(const std::optional<QUuid> &panelID)
{
    if (panelID == m_activePanelID)
        return;
    m_activePanelID = panelID;
    notify();
    clearPending();
    pruneSelectionsToVisible();
    if (m_panelStore)
        m_panelStore->setActiveID(panelID, m_connection.id);
}

namespace {

QList<Port> visiblePorts(const QList<Port> &ports, const std::optional<QList<int>> &indices)
{
    if (!indices)
        return ports;
    QHash<int, Port> byIndex;
    for (const Port &port : ports)
        byIndex.insert(port.index, port);
    QList<Port> visible;
    for (int index : *indices) {
        const auto it = byIndex.constFind(index);
        if (it != byIndex.cend())
            visible.append(*it);
    }
    return visible;
}

}

QList<Port> RouterController::visibleSources() const
{
    const std::optional<SubPanel> panel = activePanel();
    return visiblePorts(m_state.sources, panel ? std::optional<QList<int>>(panel->sourceIndices) : std::nullopt);
}

QList<Port> RouterController::visibleDestinations() const
{
    const std::optional<SubPanel> panel = activePanel();
    return visiblePorts(m_state.destinations, panel ? std::optional<QList<int>>(panel->destinationIndices) : std::nullopt);
}

void RouterController::setSourceSearch(const QString &text)
{
    if (text == m_sourceSearch)
        return;
    m_sourceSearch = text;
    notify();
}

void RouterController::setDestinationSearch(const QString &text)
{
    if (text == m_destinationSearch)
        return;
    m_destinationSearch = text;
    notify();
}

bool RouterController::isSearching() const
{
    const auto blank = [](const QString &text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
    };
    return !blank(m_sourceSearch) || !blank(m_destinationSearch);
}

QList<Port> RouterController::filter(const QList<Port> &ports, const QString &query)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QStringList tokens = query.split(whiteSpace, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return ports;
    QList<Port> kept;
    for (const Port &port : ports) {
        const bool all = std::all_of(tokens.cbegin(), tokens.cend(), [&](const QString &token) {
            if (port.label.contains(token, Qt::CaseInsensitive))
                return true;
            if (!number.match(token).hasMatch())
                return false;
            bool ok = false;
            const qint64 value = token.toLongLong(&ok);
            return ok && value == port.number();
        });
        if (all)
            kept.append(port);
    }
    return kept;
}

void RouterController::pruneSelectionsToVisible()
{
    QSet<int> destinations;
    for (const Port &port : visibleDestinations())
        destinations.insert(port.index);
    QSet<int> sources;
    for (const Port &port : visibleSources())
        sources.insert(port.index);
    bool changed = false;
    const auto within = [&changed](QSet<int> &set, const QSet<int> &known) {
        const QSet<int> kept = set & known;
        if (kept != set) {
            set = kept;
            changed = true;
        }
    };
    const auto keep = [&changed](std::optional<int> &field, const QSet<int> &known) {
        if (field && !known.contains(*field)) {
            field.reset();
            changed = true;
        }
    };
    within(m_selectedDestinations, destinations);
    within(m_pendingDestinations, destinations);
    keep(m_selectedDestination, destinations);
    keep(m_pendingDestination, destinations);
    keep(m_selectedSource, sources);
    keep(m_pendingSource, sources);
    if (changed)
        notify();
}

void RouterController::savePanel(const SubPanel &panel)
{
    if (!m_panelStore)
        return;
    m_panelStore->upsert(panel, m_connection.id);
    reloadPanels();
    if (m_activePanelID == panel.id) {
        clearPending();
        pruneSelectionsToVisible();
    }
}

void RouterController::duplicatePanel(const SubPanel &panel)
{
    SubPanel copy = panel;
    copy.id = QUuid::createUuid();
    copy.name = panel.name + QStringLiteral(" Copy");
    savePanel(copy);
    if (!m_salvoStore)
        return;
    const QList<Salvo> before = m_salvos;
    for (const Salvo &salvo : before) {
        if (salvo.panelID != panel.id)
            continue;
        Salvo duplicate = salvo;
        duplicate.id = QUuid::createUuid();
        duplicate.panelID = copy.id;
        m_salvoStore->add(duplicate, m_connection.id);
    }
    reloadSalvos();
}

void RouterController::deletePanel(const SubPanel &panel)
{
    if (m_salvoStore) {
        m_salvoStore->removeAll(panel.id, m_connection.id);
        reloadSalvos();
    }
    if (m_panelStore) {
        m_panelStore->remove(panel.id, m_connection.id);
        reloadPanels();
    }
    if (m_activePanelID == panel.id)
        setActivePanelID(std::nullopt);
}

void RouterController::movePanels(const QSet<int> &offsets, int toOffset)
{
    if (!m_panelStore)
        return;
    m_panelStore->move(offsets, toOffset, m_connection.id);
    reloadPanels();
}

SubPanel RouterController::newPanelDraft() const
{
    QSet<QString> names;
    for (const SubPanel &panel : m_panels)
        names.insert(panel.name.toLower());
    qint64 number = m_panels.size() + 1;
    while (names.contains(QStringLiteral("panel ") + QString::number(number)))
        number += 1;
    return SubPanel{QUuid::createUuid(), QStringLiteral("Panel ") + QString::number(number), {}, {}};
}

QString RouterController::levelName(int level) const
{
    for (const RouterLevel &candidate : m_state.levels) {
        if (candidate.index == level)
            return candidate.name;
    }
    return QStringLiteral("L") + QString::number(qint64{level} + 1);
}
