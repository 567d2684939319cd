/*
 * Compares names by a reduced key and words the confirm button's count.
 */
#include "ui/adddevice/RackLines.h"

namespace {

// Spaces and punctuation drop out, and digits move behind the letters: "Deck 2-A" becomes
// "decka2".
QString key(const QString &name)
{
    QString letters;
    QString digits;
    for (const QChar c : name) {
        if (c.isLetter())
            letters.append(c.toLower());
        else if (c.isNumber())
            digits.append(c);
    }
    return letters + digits;
}

} // namespace

bool RackLines::namesDiverge(const QString &entryName, const std::optional<QString> &answered)
{
    // No answer, or a name without letters or numbers, gives nothing to compare.
    if (!answered)
        return false;
    const QString entry = key(entryName);
    const QString unit = key(*answered);
    if (entry.isEmpty() || unit.isEmpty())
        return false;
    // "Studio Deck 1" and "Deck" agree, since "studiodeck1" contains "deck"; "Deck 1" and "Deck 2"
    // diverge.
    return !entry.contains(unit) && !unit.contains(entry);
}

QString RackLines::confirmTitle(qsizetype chosen)
{
    return chosen == 1 ? QStringLiteral("Confirm 1 Entry") : QStringLiteral("Confirm %1 Entries").arg(chosen);
}
