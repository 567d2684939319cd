#include "erase/EraseLedger.h"

namespace {

using Kind = EraseState::Kind;

QString plural(qint64 n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

void addPart(QStringList &parts, qint64 count, const QString &words)
{
    if (count > 0)
        parts << QString::number(count) + words;
}

} // namespace

QList<EraseEntry> EraseRun::rows() const
{
    QList<EraseEntry> found;
    for (const QUuid &id : order) {
        const auto entry = entries.constFind(id);
        if (entry != entries.cend())
            found << *entry;
    }
    return found;
}

EraseRun::Census EraseRun::census() const
{
    Census counted;
    for (const EraseEntry &entry : rows()) {
        switch (entry.state.kind) {
        case Kind::erasedConfirmed:
        case Kind::erasedUnchecked:
            ++counted.erased;
            break;
        case Kind::refused:
            ++counted.refused;
            break;
        case Kind::noAnswer:
            ++counted.noAnswer;
            break;
        case Kind::notSent:
            ++counted.notSent;
            break;
        default:
            ++counted.pending;
        }
    }
    return counted;
}

QStringList EraseRun::stillHoldingFootage() const
{
    QStringList holding;
    for (const EraseEntry &entry : rows()) {
        // A deck never sent still holds all its media.
        if (entry.state.isErased())
            continue;
        holding << (entry.host.isEmpty() ? entry.name : entry.host);
    }
    return holding;
}

QString EraseRun::headline() const
{
    const Census c = census();
    const qint64 total = c.erased + c.refused + c.noAnswer + c.notSent + c.pending;
    QStringList parts;
    addPart(parts, c.erased, QStringLiteral(" erased"));
    addPart(parts, c.refused, QStringLiteral(" refused"));
    addPart(parts, c.noAnswer, QStringLiteral(" in doubt"));
    addPart(parts, c.notSent, QStringLiteral(" never sent"));
    const QString dot = QStringLiteral(" · ");
    if (c.pending > 0) {
        qint64 erasing = 0;
        qint64 waiting = 0;
        for (const EraseEntry &entry : rows()) {
            erasing += entry.state.kind == Kind::erasing ? 1 : 0;
            waiting += entry.state.kind == Kind::waiting ? 1 : 0;
        }
        addPart(parts, erasing, QStringLiteral(" erasing"));
        addPart(parts, c.pending - erasing - waiting, QStringLiteral(" being checked"));
        addPart(parts, waiting, QStringLiteral(" waiting"));
        return QStringLiteral("Erasing ") + QString::number(total) + QStringLiteral(" deck") + plural(total) +
            QStringLiteral(" — ") + parts.join(dot);
    }
    if (parts.isEmpty())
        parts << QStringLiteral("nothing to report");
    return parts.join(dot) + QStringLiteral(" — of ") + QString::number(total);
}

EraseTense::Kind EraseTense::kind(const QString &sentence)
{
    const QString lower = sentence.toLower();
    for (const QString &mark : {QStringLiteral("erasing"), QStringLiteral("reading the card back"),
                                QStringLiteral("checking the deck")}) {
        if (lower.contains(mark))
            return Kind::erasing;
    }
    return Kind::preflight;
}

EraseVerdict::Resolved EraseVerdict::resolve(const QString &said, std::optional<qint64> clipsAfter)
{
    if (!said.startsWith(u"done"))
        return {said, false};
    if (!clipsAfter)
        return {said + QStringLiteral(" — the deck said so, nothing re-checked"), true};
    if (*clipsAfter == 0)
        return {said + QStringLiteral(" · the deck now lists no clips"), true};
    return {QStringLiteral("the deck answered “") + said + QStringLiteral("” and still lists ") +
                QString::number(*clipsAfter) + QStringLiteral(" clip") + plural(*clipsAfter) +
                QStringLiteral(" — the media was NOT erased"),
            false};
}

QString EraseRoute::sentence(const std::optional<QString> &transport)
{
    if (!transport)
        return QStringLiteral(
            "direct — nothing will re-check the card afterwards; the deck's own answer is the "
            "only word there is");
    return QStringLiteral("via ") + *transport +
        QStringLiteral(
               " — it will re-check the card still holds what was listed, refuse if a copy is in flight, "
               "and list it again afterwards");
}
