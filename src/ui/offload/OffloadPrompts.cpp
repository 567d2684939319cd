#include "ui/offload/OffloadTexts.h"

#include "ui/deck/DriveCapacity.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace OffloadTexts {

QString recopyMessage(const OffloadSnapshot &s, const OffloadDeck *deck)
{
    QList<HyperDeckTransferConfig::ClipRow> clips;
    QString label;
    if (deck) {
        clips = deck->rows;
        label = deck->row.name;
    } else {
        for (const OffloadDeck &d : s.decks)
            clips += d.rows;
        label = s.decks.size() == 1 ? QStringLiteral("this deck")
                                    : QStringLiteral("all %1 decks").arg(s.decks.size());
    }
    qint64 size = 0;
    int landed = 0;
    for (const auto &row : clips) {
        size += row.size;
        if (row.state == u"already" || row.state == u"done" || row.state == u"verified")
            ++landed;
    }
    QString text = QStringLiteral("Every clip on ") + label +
        QStringLiteral(" is sent from the deck again — ") +
        plural(clips.size(), QStringLiteral(" clip"), QStringLiteral(" clips")) + QStringLiteral(", ") +
        bytes(size) + u'.';
    if (landed > 0)
        text += QStringLiteral(
                    " %1 %2 already on the server; %3 changed or deleted. Each new copy lands beside the old "
                    "one under the recording's own date and time.")
                    .arg(landed)
                    .arg(landed == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                    .arg(landed == 1 ? QStringLiteral("it is not") : QStringLiteral("none of them are"));
    else
        text += QStringLiteral(
            " Anything already on the server is left exactly as it is — a new copy lands beside it "
            "under the recording's own date and time.");
    return text + QStringLiteral(" The footage on the decks is not touched.");
}

QString confirmAddPhrase(int verified)
{
    return QString::number(verified) +
        (verified == 1 ? QStringLiteral(" clip is") : QStringLiteral(" clips are")) +
        QStringLiteral(
               " verified on the server. Adding a deck restarts the offload, and the verified marks live "
               "only "
               "while it runs — they will be lost. A clip already on the server cannot be re-checked, so the "
               "safe Erase stays locked until those copies are removed and the offload run again. Add the "
               "decks before the next shoot instead, or use Erase Anyway from the deck’s own row in the "
               "HyperDeck group when you are ready to wipe.");
}

QString destinationChangePhrase(int verified)
{
    return QString::number(verified) +
        (verified == 1 ? QStringLiteral(" clip is") : QStringLiteral(" clips are")) +
        QStringLiteral(
               " verified on the server. Changing where clips go restarts the offload, and the verified "
               "marks "
               "live only while it runs — they will be lost. A clip already on the server cannot be "
               "re-checked, so the safe Erase stays locked until those copies are removed and the offload "
               "run again.");
}

std::optional<QString> renameProblem(const QString &draft, const QString &current)
{
    const QString name = draft.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Type a name for the folder.");
    if (name == current)
        return QStringLiteral("That is the folder's name already.");
    if (name == u"." || name == u"..")
        return QStringLiteral("A folder cannot be called “.” or “..”.");
    if (name.startsWith(u'.'))
        return QStringLiteral("A name that begins with a dot would hide the folder.");
    for (const QChar c : draft) {
        if (c == u'/' || c == u':')
            return QStringLiteral("A folder name cannot hold “/” or “:”.");
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return QStringLiteral("A folder name cannot hold tabs, line breaks or other control characters.");
    }
    return std::nullopt;
}

QString queueLabel(int selected)
{
    return selected < 1 ? QStringLiteral("Transfer All")
                        : QStringLiteral("Transfer %1 Selected").arg(selected);
}

QString nothingToQueue()
{
    return QStringLiteral("Nothing to move: no clip read off the decks is waiting to be copied");
}

QString queueHelp(int selected)
{
    if (selected < 1)
        return QStringLiteral("Queue every clip not already on the server, from every deck");
    return QStringLiteral("Queue the ") +
        plural(selected, QStringLiteral(" clip"), QStringLiteral(" clips")) +
        QStringLiteral(" you have selected");
}

std::optional<qint64> daysBefore(const QString &stamp, const QDate &today)
{
    const auto at = HyperDeckTransferConfig::recordedAt(stamp);
    if (!at)
        return std::nullopt;
    return at->toLocalTime().date().daysTo(today);
}

Mark destinationState(const OffloadSnapshot &s)
{
    const QString &status = s.destinationStatus;
    if (s.serverURL.isEmpty())
        return {QStringLiteral("folder.badge.questionmark"), Ink::secondary,
                QStringLiteral("No destination set")};
    if (status == u"reachable")
        return {QStringLiteral("externaldrive.fill.badge.checkmark"), Ink::online,
                QStringLiteral("Connected")};
    if (s.serverMountable && s.serverMount.isEmpty() && status != u"unchecked" && status != u"checking…")
        return {QStringLiteral("externaldrive.badge.xmark"), Ink::fault, QStringLiteral("Not mounted")};
    if (status == u"unchecked")
        return {QStringLiteral("circle.dotted"), Ink::secondary, QStringLiteral("Not checked yet")};
    if (status == u"checking…")
        return {QStringLiteral("circle.dotted"), Ink::secondary, QStringLiteral("Checking the server…")};
    return {QStringLiteral("externaldrive.trianglebadge.exclamationmark"), Ink::fault,
            QStringLiteral("Not connected")};
}

namespace {
bool capacityKnown(const OffloadSnapshot &s)
{
    return s.destinationFree && s.destinationTotal && *s.destinationTotal >= 1 && *s.destinationFree >= 0;
}
} // namespace

QString freeSpaceText(const OffloadSnapshot &s)
{
    if (!s.destinationFree)
        return QStringLiteral("free space unknown");
    return bytes(*s.destinationFree) + QStringLiteral(" free");
}

Ink freeSpaceInk(const OffloadSnapshot &s)
{
    if (!capacityKnown(s))
        return Ink::tertiary;
    const double used =
        double(std::max<qint64>(*s.destinationTotal - *s.destinationFree, 0)) / double(*s.destinationTotal);
    if (used >= 0.9)
        return Ink::fault;
    if (used >= 0.75)
        return Ink::warning;
    return Ink::tertiary;
}

QString freeSpaceTip(const OffloadSnapshot &s)
{
    if (!capacityKnown(s))
        return QStringLiteral("The server did not say how big the volume is");
    return DriveCapacity{*s.destinationFree, *s.destinationTotal}.percentText() + QStringLiteral(" of ") +
        bytes(*s.destinationTotal) + QStringLiteral(" used");
}

} // namespace OffloadTexts
