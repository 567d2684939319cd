#include "core/DeckRoster.h"

#include "core/TextRules.h"

#include <QSet>

QList<DeckRoster::Gap> DeckRoster::gaps(const QList<Member> &members, const QStringList &sources)
{
    QSet<QString> listed;
    for (const QString &source : sources) {
        const QString address = trimBlanks(source);
        if (!address.isEmpty())
            listed.insert(address);
    }
    QSet<QString> seen;
    QList<Gap> result;
    for (const Member &member : members) {
        const QString address = trimBlanks(member.host);
        if (address.isEmpty()) {
            result.append({member.id, Absence::hasNoAddress});
        } else if (seen.contains(address)) {
            result.append({member.id, Absence::addressSharedWithAnotherMember});
        } else {
            seen.insert(address);
            if (!listed.contains(address))
                result.append({member.id, Absence::notOnTheList});
        }
    }
    return result;
}

QList<DeckRoster::Gap> DeckRoster::unread(const QList<Member> &members, const QStringList &sources)
{
    QList<Gap> result = gaps(members, sources);
    result.removeIf([](const Gap &gap) { return gap.reason != Absence::notOnTheList; });
    return result;
}
