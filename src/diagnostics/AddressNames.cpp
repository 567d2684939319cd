#include "diagnostics/AddressNames.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace AddressNames {
namespace {

// Case is ignored as the pattern engine ignores it: ASCII, and the two signs that fold to "k"
// and "s".
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return char16_t(u + 32);
    if (u == 0x212A)
        return u'k';
    if (u == 0x017F)
        return u's';
    return u;
}

bool isLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool isLowerOrDigit(char16_t c)
{
    return isLower(c) || (c >= u'0' && c <= u'9');
}

bool isLabelCharacter(char16_t c)
{
    return isLowerOrDigit(c) || c == u'-';
}

// A word character as "\b" reads it with Unicode properties, surrogate pairs included.
bool isWordAt(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(c, text.at(at + 1));
    else if (c.isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())
        code = QChar::surrogateToUcs4(text.at(at - 1), c);
    return code == U'_' || QChar::isLetterOrNumber(code);
}

bool wordStartsAt(const QString &text, qsizetype at)
{
    return at < text.size() && isWordAt(text, at) && (at == 0 || !isWordAt(text, at - 1));
}

bool wordEndsAt(const QString &text, qsizetype at)
{
    return at == text.size() || !isWordAt(text, at);
}

bool isPatternSpace(QChar c)
{
    const QChar::Category category = c.category();
    return (c.unicode() >= 0x09 && c.unicode() <= 0x0D) || c.unicode() == 0x85 ||
        category == QChar::Separator_Space || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph;
}

// Whether one of the domains, followed by the end of a word, stands at `at`.
bool domainAt(const QString &text, qsizetype at, const QStringList &domains, bool anyCase)
{
    for (const QString &domain : domains) {
        if (domain.isEmpty() || at + domain.size() > text.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; same && i < domain.size(); ++i) {
            const QChar c = text.at(at + i);
            same = (anyCase ? folded(c) : c.unicode()) == domain.at(i).unicode();
        }
        if (same && wordEndsAt(text, at + domain.size()))
            return true;
    }
    return false;
}

// "(?:[a-z0-9-]+\.)*(domains)\b" at `at`: a run of labels, each ending in a dot, then a domain.
bool allowedChainAt(const QString &text, qsizetype at, const QStringList &domains, bool anyCase)
{
    while (at < text.size()) {
        if (domainAt(text, at, domains, anyCase))
            return true;
        qsizetype end = at;
        while (end < text.size() && isLabelCharacter(anyCase ? folded(text.at(end)) : text.at(end).unicode()))
            ++end;
        if (end == at || end == text.size() || text.at(end) != u'.')
            return false;
        at = end + 1;
    }
    return false;
}

QStringList lowered(const QStringList &domains)
{
    QStringList out;
    for (const QString &domain : domains)
        out.append(domain.toLower());
    return out;
}

// Pieces of the text with replacements between them, copied once.
class Rewrite {
public:
    explicit Rewrite(const QString &text)
        : text_(text)
    { }
    void replace(qsizetype start, qsizetype end, QStringView with)
    {
        if (out_.isEmpty())
            out_.reserve(text_.size());
        out_.append(QStringView(text_).sliced(copied_, start - copied_));
        out_.append(with);
        copied_ = end;
    }
    QString result()
    {
        if (copied_ == 0)
            return text_;
        out_.append(QStringView(text_).sliced(copied_));
        return out_;
    }

private:
    const QString &text_;
    QString out_;
    qsizetype copied_ = 0;
};

bool isSchemeCharacter(char16_t c)
{
    return isLowerOrDigit(c) || c == u'+' || c == u'.' || c == u'-';
}

bool endsUrl(QChar c)
{
    return isPatternSpace(c) || c == u'"' || c == u'\'' || c == u'<' || c == u'>';
}

bool isMailLocalCharacter(char16_t c)
{
    return isLowerOrDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

bool isMailDomainCharacter(char16_t c)
{
    return isLowerOrDigit(c) || c == u'.' || c == u'-';
}

// Where the run of characters, folded, that `in` takes ends at or after `from`, and where the
// one that ends at `to` begins.
qsizetype runEnd(const QString &text, qsizetype from, bool (*in)(char16_t))
{
    while (from < text.size() && in(folded(text.at(from))))
        ++from;
    return from;
}

qsizetype runStart(const QString &text, qsizetype to, bool (*in)(char16_t))
{
    while (to > 0 && in(folded(text.at(to - 1))))
        --to;
    return to;
}

// The end of the mail address whose "@" is at `at`: the domain part runs as far as it can while a
// dot and two letters or more still follow it. -1 for none.
qsizetype mailDomainEnd(const QString &text, qsizetype at)
{
    const qsizetype run = runEnd(text, at + 1, isMailDomainCharacter);
    for (qsizetype dot = run - 1; dot >= at + 2; --dot) {
        if (text.at(dot) != u'.' || dot + 2 >= run)
            continue;
        if (!isLower(folded(text.at(dot + 1))) || !isLower(folded(text.at(dot + 2))))
            continue;
        return runEnd(text, dot + 1, isLower);
    }
    return -1;
}

} // namespace

QString hideUrls(const QString &text, const QStringList &allowedDomains)
{
    const QStringList domains = lowered(allowedDomains);
    Rewrite rewrite(text);
    qsizetype from = 0;
    for (qsizetype mark = text.indexOf(u"://"); mark >= 0; mark = text.indexOf(u"://", from)) {
        from = mark + 1;
        qsizetype scheme = -1;
        for (qsizetype at = runStart(text, mark, isSchemeCharacter); at < mark && scheme < 0; ++at) {
            if (isLower(folded(text.at(at))) && wordStartsAt(text, at))
                scheme = at;
        }
        if (scheme < 0 || allowedChainAt(text, mark + 3, domains, true))
            continue;
        qsizetype end = mark + 3;
        while (end < text.size() && !endsUrl(text.at(end)))
            ++end;
        if (end == mark + 3)
            continue;
        rewrite.replace(scheme, end,
                        QString(text.sliced(scheme, mark - scheme) + QStringLiteral("://[server]")));
        from = end;
    }
    return rewrite.result();
}

QString hideMailAddresses(const QString &text)
{
    Rewrite rewrite(text);
    qsizetype from = 0;
    // The pattern engine goes on after a match from where it ended: what a replacement took is
    // never the start of the next address ("x@y.com.z@w.org" is two of them).
    qsizetype matchedTo = 0;
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', from)) {
        from = at + 1;
        const qsizetype start = std::max(runStart(text, at, isMailLocalCharacter), matchedTo);
        const qsizetype end = start < at ? mailDomainEnd(text, at) : -1;
        if (end < 0)
            continue;
        rewrite.replace(start, end, u"[email]");
        from = end;
        matchedTo = end;
    }
    return rewrite.result();
}

QString hideHostNames(const QString &text, const QStringList &allowedDomains, const QStringList &endings)
{
    const QStringList domains = lowered(allowedDomains);
    const QSet<QString> endingSet(endings.begin(), endings.end());
    qsizetype longestEnding = 0;
    for (const QString &ending : endings)
        longestEnding = std::max(longestEnding, ending.size());
    const qsizetype n = text.size();
    const auto label = [&](qsizetype at) { return at < n && isLabelCharacter(text.at(at).unicode()); };
    // Read from the right, each position's answer rests on one further right: where the run of
    // label characters from it ends (only the next position's is ever read), how far the host
    // name that begins there reaches (-1 for none), and whether an allowed domain follows a run of
    // labels from it. Five bytes a character: a text's positions fit in 32 bits, as no text the
    // redactor is given comes near 2^31 characters.
    qsizetype runEnd = 0;
    std::vector<qint32> reach(n + 1, -1);
    std::vector<char> allowed(n + 1, 0);
    const auto endingAt = [&](qsizetype at) -> qsizetype {
        qsizetype end = at;
        while (end < n && end - at <= longestEnding && isWordAt(text, end))
            ++end;
        if (end == at || !wordEndsAt(text, end))
            return -1;
        return endingSet.contains(text.sliced(at, end - at)) ? end : -1;
    };
    for (qsizetype at = n - 1; at >= 0; --at) {
        if (!label(at))
            continue;
        runEnd = label(at + 1) ? runEnd : at + 1;
        const qsizetype end = runEnd;
        const bool dotted = end < n && text.at(end) == u'.';
        allowed[at] = (wordStartsAt(text, at) && domainAt(text, at, domains, false)) ||
            (dotted && label(end + 1) && allowed[end + 1]);
        const char16_t first = text.at(at).unicode();
        const bool validLabel =
            dotted && first != u'-' && end - at <= 63 && isLowerOrDigit(text.at(end - 1).unicode());
        if (!validLabel)
            continue;
        const bool more = end + 1 < n && isLowerOrDigit(text.at(end + 1).unicode()) && reach[end + 1] >= 0;
        reach[at] = more ? reach[end + 1] : qint32(endingAt(end + 1));
    }
    Rewrite rewrite(text);
    for (qsizetype at = 0; at < n;) {
        const bool starts = isLowerOrDigit(text.at(at).unicode()) && wordStartsAt(text, at);
        if (starts && reach[at] >= 0 && !allowed[at]) {
            rewrite.replace(at, reach[at], u"[host]");
            at = reach[at];
        } else {
            ++at;
        }
    }
    return rewrite.result();
}

} // namespace AddressNames
