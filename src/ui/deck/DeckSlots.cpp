#include "ui/deck/DeckSlots.h"

#include "core/TextRules.h"
#include "ui/deck/DeckFacts.h"
#include "ui/deck/RecordNamePreview.h"

namespace {
QString key(int slot, const char *name)
{
    return QStringLiteral("slot.") + QString::number(slot) + u'.' + QLatin1String(name);
}
} // namespace

DeckSlot DeckSlot::read(const QMap<QString, QString> &config, int number)
{
    DeckSlot slot;
    slot.number = number;
    slot.statusWord = DeckFacts::value(config, key(number, "status"));
    slot.state = slot.statusWord ? HyperDeckConfig::slotStatus(*slot.statusWord) : std::nullopt;
    const auto active = HyperDeckConfig::wholeNumber(
        DeckFacts::value(config, QStringLiteral("transport.slot id")).value_or(QStringLiteral("1")));
    slot.active = active && *active == number;
    const QString volume = DeckFacts::value(config, key(number, "volume name")).value_or(QString());
    if (!volume.isEmpty())
        slot.name = volume;
    else if (slot.isMounted())
        slot.name = trimSpacesAndTabs(DeckFacts::value(config, key(number, "slot name")).value_or(QString()));
    slot.writeProtected = DeckFacts::isTrue(config, key(number, "blocked"));
    slot.timeText =
        HyperDeckConfig::formatRecordingTime(DeckFacts::value(config, key(number, "recording time")));
    slot.freeText = HyperDeckConfig::formatBytes(DeckFacts::value(config, key(number, "remaining size")));
    slot.capacity = DriveCapacity::read(DeckFacts::value(config, key(number, "remaining size")),
                                        DeckFacts::value(config, key(number, "total size")));
    return slot;
}

QString DeckSlot::stateLabel() const
{
    if (!statusWord)
        return QStringLiteral("Not reported");
    if (!state)
        return *statusWord;
    switch (*state) {
    case HyperDeckConfig::SlotStatus::empty:
        return QStringLiteral("No disk");
    case HyperDeckConfig::SlotStatus::mounting:
        return QStringLiteral("Mounting…");
    case HyperDeckConfig::SlotStatus::error:
        return QStringLiteral("Disk error");
    case HyperDeckConfig::SlotStatus::mounted:
        return QStringLiteral("Ready");
    }
    return {};
}

QString DeckSlot::secondLine() const
{
    return name.isEmpty() ? stateLabel() : QString(name + QStringLiteral(" · ") + stateLabel());
}

QString DeckSlot::help() const
{
    return isMounted() ? QStringLiteral("Make slot %1 active").arg(number) : stateLabel();
}

namespace DeckSlots {

QList<int> erasable(const QMap<QString, QString> &config, const QList<int> &known)
{
    QList<int> slots;
    for (int slot : known) {
        const auto word = DeckFacts::value(config, key(slot, "status"));
        if (word == QStringLiteral("mounted") || word == QStringLiteral("error"))
            slots.append(slot);
    }
    return slots;
}

QString eraseTitle(const QMap<QString, QString> &config, int slot)
{
    const QString name =
        trimSpacesAndTabs(DeckFacts::value(config, key(slot, "volume name")).value_or(QString()));
    return name.isEmpty() ? QStringLiteral("Erase Slot %1…").arg(slot)
                          : QStringLiteral("Erase Slot %1 (%2)…").arg(slot).arg(name);
}

QString eraseHelp(bool recording, bool erasing, bool routed)
{
    if (recording)
        return QStringLiteral("The deck is recording — erasing is blocked until the take ends.");
    if (erasing)
        return QStringLiteral("An erase is already running on this deck.");
    if (!routed)
        return QStringLiteral("Erase a disk, choosing exFAT or HFS+ and a volume name");
    return QStringLiteral(
        "Erase every mounted disk in this deck through the offload that tracks it, after it has "
        "checked what is on the server");
}

std::optional<EraseReadout> readout(const std::optional<Job> &job, const QMap<QString, QString> &config)
{
    if (job) {
        if (!job->verdict)
            return EraseReadout{QStringLiteral("Erasing — ") + job->phase, job->transcript, true, false};
        return EraseReadout{*job->verdict, job->transcript, false,
                            job->sent && !job->verdict->startsWith(QLatin1String("done"))};
    }
    const QString outcome = DeckFacts::value(config, QStringLiteral("format.outcome")).value_or(QString());
    if (outcome.isEmpty())
        return std::nullopt;
    bool fault = false;
    for (const char *word : {"refused", "Nothing", "no token", "NOT erased"})
        fault = fault || outcome.contains(QLatin1String(word));
    return EraseReadout{outcome, DeckFacts::value(config, QStringLiteral("format.log")).value_or(QString()),
                        false, fault};
}

} // namespace DeckSlots
