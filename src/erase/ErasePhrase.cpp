#include "erase/ErasePhrase.h"

#include "core/TextRules.h"

namespace {

// White space and line breaks go from both ends.
QString trimmedAll(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto loose = [](QChar c) { return c.isSpace() || isLineBreak(c); };
    while (begin < end && loose(text.at(begin)))
        ++begin;
    while (end > begin && loose(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

EraseBlock EraseBlock::read(const QString &reason)
{
    using K = Kind;
    if (reason.startsWith(u"demo"))
        return {K::demo, {}};
    if (reason == u"offline")
        return {K::offline, {}};
    if (reason.startsWith(u"has not said"))
        return {K::notSaying, {}};
    if (reason == u"recording")
        return {K::recording, {}};
    if (reason.startsWith(u"answering as"))
        return {K::wrongUnit, {}};
    if (reason.startsWith(u"already being"))
        return {K::alreadyErasing, {}};
    if (reason.startsWith(u"it came online"))
        return {K::cameOnline, {}};
    return {K::other, reason};
}

QString EraseBlock::sentence() const
{
    switch (kind) {
    case Kind::other:
        return text;
    case Kind::demo:
        return QStringLiteral("a demo deck — there is no box at its address to erase");
    case Kind::offline:
        return QStringLiteral("not connected, so the app cannot tell whether it is recording");
    case Kind::notSaying:
        return QStringLiteral("has not said whether it is recording");
    case Kind::recording:
        return QStringLiteral("recording");
    case Kind::wrongUnit:
        return QStringLiteral("answering as another unit");
    case Kind::alreadyErasing:
        return QStringLiteral("already being erased");
    case Kind::cameOnline:
        return QStringLiteral(
            "came online while this sheet was open, so it is not on the list being confirmed");
    }
    return text;
}

QString ErasePhrase::word(const EraseSubject &subject)
{
    if (const QString host = trimmedAll(subject.host); !host.isEmpty())
        return host;
    if (const QString name = trimmedAll(subject.name); !name.isEmpty())
        return name;
    return QStringLiteral("ERASE");
}

QStringList ErasePhrase::rule(const QList<EraseSubject> &effective, const QString &groupName)
{
    if (effective.isEmpty())
        return {};
    if (effective.size() == 1)
        return {word(effective.first())};
    for (const EraseSubject &subject : effective) {
        if (!subject.verified)
            return {QStringLiteral("DELETE")};
    }
    if (const QString group = trimmedAll(groupName); !group.isEmpty())
        return {group, QStringLiteral("ERASE")};
    return {QStringLiteral("ERASE")};
}

QString ErasePhrase::prompt(const QStringList &rule)
{
    if (rule.isEmpty())
        return QStringLiteral("There is nothing here to erase");
    if (rule.size() == 1)
        return QStringLiteral("Type ") + rule.first() + QStringLiteral(" to confirm");
    return QStringLiteral("Type ") + rule.at(0) + QStringLiteral(" — or the word ") + rule.at(1) +
        QStringLiteral(" — to confirm");
}

bool ErasePhrase::matches(const QString &typed, const QStringList &rule)
{
    const QString text = trimmedAll(typed);
    if (text.isEmpty())
        return false;
    for (const QString &phrase : rule) {
        const QString wanted = trimmedAll(phrase);
        if (!wanted.isEmpty() && wanted.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ErasePhrase::Press ErasePhrase::press(const QString &typed, const QStringList &drawn, const QStringList &live)
{
    if (live.isEmpty())
        return {Press::Kind::refused, QStringLiteral("There is nothing in this press to erase.")};
    if (drawn == live)
        return {matches(typed, live) ? Press::Kind::proceed : Press::Kind::mismatch, {}};
    return {Press::Kind::refused,
            QStringLiteral(
                "What this press would erase changed while you were typing, so the phrase changed with "
                "it: it asked for ") +
                (drawn.isEmpty() ? QStringLiteral("nothing") : drawn.first()) +
                QStringLiteral(" and now asks for ") + live.first() +
                QStringLiteral(". Read the rows again.")};
}
