/*
 * Works out what the deck panel's status lamps say from a deck's reported settings: a state, a
 * short detail and a help text. The reference lamp takes a value already read, while the disk and
 * media lamps read the settings map through DeckFacts. Each goes through its cases in order of
 * precedence and returns at, or settles on, the first that fits, so reordering the tests changes
 * what the operator sees. Missing data gives an unlit lamp reading "not reported", which keeps
 * silence apart from bad news.
 */
#include "ui/deck/DeckLamps.h"

#include "ui/deck/DeckFacts.h"
#include "ui/deck/DriveCapacity.h"
#include "ui/design/VTColor.h"

namespace DeckLamps {
namespace {
QString key(qint64 slot, const char *name)
{
    return QStringLiteral("slot.") + QString::number(slot) + u'.' + QLatin1String(name);
}
} // namespace

StatusLamp::LampState lit()
{
    return StatusLamp::Lit{SystemColors::current(VTColor::online)};
}

// Three outcomes, not two: an unset value means the deck has said nothing and stays unlit, while a
// reported false calls for attention.
Lamp reference(std::optional<bool> locked)
{
    const QString title = QStringLiteral("REFERENCE");
    if (!locked)
        return {title,
                StatusLamp::Unlit{},
                QStringLiteral("not reported"),
                QStringLiteral("This deck has not said whether its reference is locked."),
                {}};
    if (*locked)
        return {title,
                lit(),
                QStringLiteral("locked"),
                QStringLiteral("The deck reports its reference is locked."),
                {}};
    return {title,
            StatusLamp::Attention{},
            QStringLiteral("not locked"),
            QStringLiteral(
                "The deck reports its reference is not locked. The Reference source is set on the Signal "
                "card."),
            {}};
}

Lamp disk(const QMap<QString, QString> &config)
{
    // Zero stands for no usable active slot, whether the key is missing or not an integer. Status
    // and write protection are then not looked up, and the first branch below leaves the lamp at
    // its defaults.
    const qint64 slot = DeckFacts::integer(config, QStringLiteral("transport.slot id")).value_or(0);
    const auto status = slot >= 1 ? DeckFacts::value(config, key(slot, "status")) : std::nullopt;
    const bool mounted = status == QStringLiteral("mounted");
    const bool blocked = slot >= 1 && DeckFacts::isTrue(config, key(slot, "blocked"));
    const auto timeText =
        HyperDeckConfig::formatRecordingTime(DeckFacts::value(config, key(slot, "recording time")));
    const auto remainingText =
        HyperDeckConfig::formatBytes(DeckFacts::value(config, key(slot, "remaining size")));
    const auto capacity = DriveCapacity::read(DeckFacts::value(config, key(slot, "remaining size")),
                                              DeckFacts::value(config, key(slot, "total size")));
    // Only a reported time of exactly 0 means full; a missing or unreadable time compares unequal
    // to 0. The raw integer is tested because the formatted text is meant for display.
    const bool full = DeckFacts::integer(config, key(slot, "recording time")) == 0;
    const bool nearlyFull = full || (capacity && capacity->isNearlyFull());
    // Shared by the three branches that show a mounted, writable disk, so a nearly full disk draws
    // attention even where the detail does not say so.
    const StatusLamp::LampState measured =
        nearlyFull ? StatusLamp::LampState(StatusLamp::Attention{}) : lit();

    // These defaults are the answer when there is no active slot or no status for it, hence the
    // empty first branch.
    Lamp lamp{QStringLiteral("DISK"), StatusLamp::Unlit{}, QStringLiteral("not reported"), {}, {}};
    if (slot < 1 || !status) {
    } else if (!mounted) {
        // The lamp stays unlit without a mounted disk. A status word the parser does not know is
        // shown as the deck sent it; a known one other than empty or mounting reads as a disk
        // error.
        const auto word = HyperDeckConfig::slotStatus(*status);
        lamp.detail = !word                                  ? *status
            : *word == HyperDeckConfig::SlotStatus::empty    ? QStringLiteral("no disk")
            : *word == HyperDeckConfig::SlotStatus::mounting ? QStringLiteral("mounting…")
                                                             : QStringLiteral("disk error");
    } else if (blocked) {
        // Write protection is tested before space, because free room is of no use on a disk that
        // cannot be recorded to.
        lamp.state = StatusLamp::Attention{};
        lamp.detail = QStringLiteral("write-protected");
    } else if (full) {
        lamp.state = StatusLamp::Attention{};
        lamp.detail = QStringLiteral("full");
    } else if (timeText) {
        // Recording time is preferred to free bytes, and free bytes to the plain word "mounted",
        // so the detail falls back as the deck reports less.
        lamp.state = measured;
        lamp.detail = *timeText + (nearlyFull ? QStringLiteral(" — nearly full") : QString());
    } else if (remainingText) {
        lamp.state = measured;
        lamp.detail = *remainingText;
    } else {
        lamp.state = measured;
        lamp.detail = QStringLiteral("mounted");
    }

    // The help is chosen apart from the detail: protection first, then the used share if both
    // sizes could be read, otherwise a general sentence.
    if (blocked)
        lamp.help =
            QStringLiteral("The disk in the active slot is write-protected — this deck cannot record to it.");
    else if (mounted && capacity)
        lamp.help = QStringLiteral("Slot ") + QString::number(slot) + QStringLiteral(": ") +
            remainingText.value_or(QString()) + QStringLiteral(" free of ") +
            HyperDeckConfig::formatBytes(QString::number(capacity->total)).value_or(QString()) +
            QStringLiteral(", ") + capacity->percentText() + QStringLiteral(" used");
    else
        lamp.help = QStringLiteral("How much the disk in the active slot will still hold");
    // Names the slot only if there is one: "Disk, slot 2, full" as against "Disk, not reported".
    lamp.accessibleLabel = slot < 1
        ? QString(QStringLiteral("Disk, ") + lamp.detail)
        : QString(QStringLiteral("Disk, slot ") + QString::number(slot) + QStringLiteral(", ") + lamp.detail);
    return lamp;
}

// Finds the slot number in the storage path, for families whose name contains "Ultra" only;
// anything else gives none.
std::optional<qint64> kiProSlot(const QMap<QString, QString> &config)
{
    const auto family = DeckFacts::value(config, QStringLiteral("kipro.family"));
    const auto storage = DeckFacts::value(config, QStringLiteral("kipro.storage"));
    if (!family || !storage || !family->contains(QStringLiteral("Ultra")))
        return std::nullopt;
    const qsizetype at = storage->indexOf(QStringLiteral("/mnt/S"));
    if (at < 0)
        return std::nullopt;
    // Six is the length of "/mnt/S". For a path such as "/mnt/S2/clips" the digits run from 6 to
    // 7, giving slot 2; with no digit after the S the text is empty and no slot results.
    qsizetype end = at + 6;
    while (end < storage->size() && storage->at(end).isDigit())
        ++end;
    return HyperDeckConfig::wholeNumber(QStringView(*storage).mid(at + 6, end - at - 6));
}

Lamp media(const QMap<QString, QString> &config)
{
    const QString title = QStringLiteral("MEDIA");
    const QString help = QStringLiteral("The media the Ki Pro is recording to and playing from");
    // Data-LAN mode comes first because it locks play and record whatever the storage, and it is
    // the only case here that draws attention.
    if (DeckFacts::isTrue(config, QStringLiteral("kipro.data lan")))
        return {title,
                StatusLamp::Attention{},
                QStringLiteral("Data-LAN"),
                QStringLiteral("In Data - LAN mode: play and record are locked on the unit"),
                {}};
    if (const auto slot = kiProSlot(config))
        return {title, StatusLamp::Unlit{}, QStringLiteral("slot ") + QString::number(*slot), help, {}};
    // Storage that yields no slot number still shows as in use; a missing and an empty value both
    // fall through to "not reported".
    if (!DeckFacts::value(config, QStringLiteral("kipro.storage")).value_or(QString()).isEmpty())
        return {title, StatusLamp::Unlit{}, QStringLiteral("in use"), help, {}};
    return {title, StatusLamp::Unlit{}, QStringLiteral("not reported"), help, {}};
}

} // namespace DeckLamps
