#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QString>

// Whether an action's meaning destroys something, read from the text it shows: it deletes,
// removes, erases, clears, resets, forgets or unlocks what others hold, it copies again over what
// has already landed, or it cancels a report the outbox holds (the one Cancel that deletes).
namespace DestructiveMeaning {

inline bool destroys(const QString &shown, const QObject *control)
{
    static const QRegularExpression verb(
        QStringLiteral(R"(^(?:Delete|Remove|Erase|Clear|Reset|Forget|Force Unlock|Unlock All — )(?:\b|$))"));
    static const QRegularExpression again(QStringLiteral(R"(^Copy\b.*\bAgain\b)"));
    if (shown.contains(verb) || shown.contains(again))
        return true;
    for (const QObject *at = control; at; at = at->parent()) {
        if (at->inherits("OutboxRow"))
            return shown == u"Cancel";
    }
    return false;
}

} // namespace DestructiveMeaning
