#include "ui/presets/PresetText.h"

#include "control/RouterController.h"

#include <QObject>
#include <QSet>

#include <algorithm>

namespace {

QString pluralS(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

QString lockedSentence(const RouterController &controller, const SalvoDiff &diff)
{
    const QList<int> destinations = PresetText::lockedDestinations(diff);
    if (destinations.isEmpty())
        return {};
    QStringList names;
    for (int i = 0; i < std::min<qsizetype>(3, destinations.size()); ++i)
        names.append(PresetText::destinationName(controller, destinations[i]));
    QString more;
    if (destinations.size() > 3)
        more = QStringLiteral(" +%1 more").arg(destinations.size() - 3);
    return QStringLiteral("Skipping ") + names.join(QStringLiteral(", ")) + more +
        QStringLiteral(" (locked).");
}

QString panelNote(const RouterController &controller, const Salvo &salvo)
{
    if (salvo.panelID) {
        for (const SubPanel &panel : controller.panels()) {
            if (panel.id == *salvo.panelID)
                return QStringLiteral("Changes only destinations captured from ") +
                    PresetText::quoted(panel.name) + QStringLiteral(".");
        }
    }
    if (const std::optional<SubPanel> active = controller.activePanel())
        return QStringLiteral("Fires on the full router, including ports hidden by ") +
            PresetText::quoted(active->name) + QStringLiteral(".");
    return {};
}

} // namespace

namespace PresetText {

bool isLive(const SalvoDiff &diff)
{
    return diff.changes.isEmpty() && diff.lockedDiffering == 0 && diff.alreadyMatching >= 1;
}

bool hasSomethingToFire(const SalvoDiff &diff)
{
    return !diff.changes.isEmpty() || diff.alreadyMatching >= 1;
}

QList<int> lockedDestinations(const SalvoDiff &diff)
{
    QList<int> destinations;
    for (const Route &route : diff.locked)
        destinations.append(route.destination);
    std::sort(destinations.begin(), destinations.end());
    destinations.erase(std::unique(destinations.begin(), destinations.end()), destinations.end());
    return destinations;
}

QString quoted(const QString &name)
{
    return QStringLiteral("“") + name + QStringLiteral("”");
}

QString fireTitle(const std::optional<Salvo> &salvo)
{
    return salvo ? QStringLiteral("Fire ") + quoted(salvo->name) + QStringLiteral("?") : QString();
}

QString fireButtonTitle(const std::optional<SalvoDiff> &diff)
{
    if (!diff)
        return QStringLiteral("Fire");
    if (const qsizetype n = diff->changes.size(); n > 0)
        return QStringLiteral("Fire — %1 Change").arg(n) + pluralS(n);
    const int m = diff->alreadyMatching;
    return QStringLiteral("Fire — Re-assert %1 Route").arg(m) + pluralS(m);
}

QString fireMessage(const RouterController &controller, const Salvo &salvo, const SalvoDiff &diff)
{
    QStringList sentences;
    const qsizetype n = diff.changes.size();
    const int m = diff.alreadyMatching;
    if (n > 0) {
        QString first = QStringLiteral("Changes %1 crosspoint").arg(n) + pluralS(n);
        if (m > 0)
            first += QStringLiteral(" (%1 already match").arg(m) +
                (m == 1 ? QStringLiteral("es)") : QStringLiteral(")"));
        sentences.append(first + QStringLiteral("."));
    } else if (m > 0) {
        sentences.append(QStringLiteral("Routing already matches — firing re-asserts %1 crosspoint").arg(m) +
                         pluralS(m) + QStringLiteral("."));
    } else {
        sentences.append(QStringLiteral("Nothing to fire — no route in this preset applies right now."));
    }
    if (const QString locked = lockedSentence(controller, diff); !locked.isEmpty())
        sentences.append(locked);
    if (const qsizetype out = diff.outOfRange.size(); out > 0)
        sentences.append(QStringLiteral("%1 out-of-range route").arg(out) + pluralS(out) +
                         QStringLiteral(" ignored."));
    if (const QString note = panelNote(controller, salvo); !note.isEmpty())
        sentences.append(note);
    return sentences.join(QLatin1Char(' '));
}

QString proposedName(const QList<Salvo> &scopeSalvos)
{
    QSet<QString> taken;
    for (const Salvo &salvo : scopeSalvos)
        taken.insert(salvo.name.toLower());
    qsizetype n = scopeSalvos.size() + 1;
    while (taken.contains(QStringLiteral("preset %1").arg(n)))
        ++n;
    return QStringLiteral("Preset %1").arg(n);
}

QList<Salvo> savedIn(const QList<Salvo> &salvos, const std::optional<QUuid> &scope)
{
    QList<Salvo> found;
    for (const Salvo &salvo : salvos) {
        if (salvo.panelID == scope)
            found.append(salvo);
    }
    return found;
}

std::optional<QString> nameToSave(const QList<Salvo> &salvos, const std::optional<QUuid> &scope,
                                  const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    for (const Salvo &salvo : salvos) {
        if (salvo.panelID == scope && salvo.name.compare(name, Qt::CaseInsensitive) == 0)
            return salvo.name;
    }
    return name;
}

QString newPresetMessage(const RouterController &controller, const std::optional<QUuid> &scope,
                         bool withCount)
{
    for (const SubPanel &panel : controller.panels()) {
        if (!scope || panel.id != *scope)
            continue;
        QString count;
        if (withCount) {
            const auto existing = std::count_if(
                panel.destinationIndices.cbegin(), panel.destinationIndices.cend(),
                [&](int index) { return RouterState::findPort(index, controller.state().destinations); });
            count = QStringLiteral(" %1").arg(existing);
        }
        return QStringLiteral("Captures the current source for each of ") + quoted(panel.name) +
            QStringLiteral("'s") + count +
            QStringLiteral(
                   " destinations, on all levels. Firing changes only those destinations. Saving with a "
                   "name already used on this panel updates that preset.");
    }
    return QStringLiteral(
        "Captures every destination's current source on all levels. Saving with an existing "
        "name updates that preset.");
}

QString sourceName(const RouterController &controller, int index)
{
    if (const Port *port = RouterState::findPort(index, controller.state().sources))
        return port->label;
    return QStringLiteral("Src %1").arg(index + 1);
}

QString destinationName(const RouterController &controller, int index)
{
    if (const Port *port = RouterState::findPort(index, controller.state().destinations))
        return port->label;
    return QStringLiteral("Dst %1").arg(index + 1);
}

} // namespace PresetText
