#include "control/RouterController.h"

#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

#include <QRegularExpression>

void RouterController::reloadPanels()
{
    const QList<SubPanel> panels = panelStore_ ? panelStore_->panels(connection_.id) : QList<SubPanel>();
    if (panels == panels_)
        return;
    panels_ = panels;
    notify();
}

std::optional<SubPanel> RouterController::activePanel() const
{
    noteRead(ViewRead::Fact::panels);
    if (!activePanelID_)
        return std::nullopt;
    for (const SubPanel &panel : panels_) {
        if (panel.id == *activePanelID_)
            return panel;
    }
    return std::nullopt;
}

void RouterController::setActivePanelID(const std::optional<QUuid> &panelID)
{
    if (panelID == activePanelID_)
        return;
    activePanelID_ = panelID;
    notify();
    clearPending();
    pruneSelectionsToVisible();
    if (panelStore_)
        panelStore_->setActiveID(panelID, connection_.id);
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

} // namespace

QList<Port> RouterController::visibleSources() const
{
    const std::optional<SubPanel> panel = activePanel();
    noteRead(ViewRead::Fact::ports);
    return visiblePorts(state_.sources,
                        panel ? std::optional<QList<int>>(panel->sourceIndices) : std::nullopt);
}

QList<Port> RouterController::visibleDestinations() const
{
    const std::optional<SubPanel> panel = activePanel();
    noteRead(ViewRead::Fact::ports);
    return visiblePorts(state_.destinations,
                        panel ? std::optional<QList<int>>(panel->destinationIndices) : std::nullopt);
}

void RouterController::setSourceSearch(const QString &text)
{
    if (text == sourceSearch_)
        return;
    sourceSearch_ = text;
    notify();
}

void RouterController::setDestinationSearch(const QString &text)
{
    if (text == destinationSearch_)
        return;
    destinationSearch_ = text;
    notify();
}

bool RouterController::isSearching() const
{
    const auto blank = [](const QString &text) {
        return std::all_of(text.cbegin(), text.cend(),
                           [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
    };
    return !blank(sourceSearch_) || !blank(destinationSearch_);
}

QList<Port> RouterController::filter(const QList<Port> &ports, const QString &query)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QStringList words = query.split(whiteSpace, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return ports;
    // Each word is read once, not once a port: a panel of thousands of ports is filtered again
    // whenever a device renames them.
    struct Token {
        QString text;
        std::optional<qint64> number;
    };
    QList<Token> tokens;
    for (const QString &word : words) {
        bool ok = false;
        const qint64 value = word.toLongLong(&ok);
        tokens.append({word, number.match(word).hasMatch() && ok ? std::optional(value) : std::nullopt});
    }
    QList<Port> kept;
    for (const Port &port : ports) {
        const bool all = std::all_of(tokens.cbegin(), tokens.cend(), [&](const Token &token) {
            return port.label.contains(token.text, Qt::CaseInsensitive) || token.number == port.number();
        });
        if (all)
            kept.append(port);
    }
    return kept;
}

void RouterController::pruneSelectionsToVisible()
{
    selection_.pruneTo(visibleSources(), visibleDestinations());
}

void RouterController::savePanel(const SubPanel &panel)
{
    if (!panelStore_)
        return;
    panelStore_->upsert(panel, connection_.id);
    reloadPanels();
    if (activePanelID_ == panel.id) {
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
    if (!salvoStore_)
        return;
    const QList<Salvo> before = salvos_;
    for (const Salvo &salvo : before) {
        if (salvo.panelID != panel.id)
            continue;
        Salvo duplicate = salvo;
        duplicate.id = QUuid::createUuid();
        duplicate.panelID = copy.id;
        salvoStore_->add(duplicate, connection_.id);
    }
    reloadSalvos();
}

void RouterController::deletePanel(const SubPanel &panel)
{
    if (salvoStore_) {
        salvoStore_->removeAll(panel.id, connection_.id);
        reloadSalvos();
    }
    if (panelStore_) {
        panelStore_->remove(panel.id, connection_.id);
        reloadPanels();
    }
    if (activePanelID_ == panel.id)
        setActivePanelID(std::nullopt);
}

void RouterController::movePanels(const QSet<int> &offsets, int toOffset)
{
    if (!panelStore_)
        return;
    panelStore_->move(offsets, toOffset, connection_.id);
    reloadPanels();
}

SubPanel RouterController::newPanelDraft() const
{
    QSet<QString> names;
    for (const SubPanel &panel : panels_)
        names.insert(panel.name.toLower());
    qint64 number = panels_.size() + 1;
    while (names.contains(QStringLiteral("panel ") + QString::number(number)))
        number += 1;
    return SubPanel{QUuid::createUuid(), QStringLiteral("Panel ") + QString::number(number), {}, {}};
}

QString RouterController::levelName(int level) const
{
    for (const RouterLevel &candidate : state_.levels) {
        if (candidate.index == level)
            return candidate.name;
    }
    return QStringLiteral("L") + QString::number(qint64{level} + 1);
}
