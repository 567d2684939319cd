#include "diagnostics/Redactor.h"

#include "ShellConfig.h"
#include "core/Graphemes.h"
#include "diagnostics/AddressNames.h"
#include "diagnostics/MediaFileNames.h"

#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>

namespace {

using Rule = Redactor::Rule;
using Options = QRegularExpression::PatternOptions;

constexpr Options unicode = QRegularExpression::UseUnicodePropertiesOption;
constexpr Options caseless = unicode | QRegularExpression::CaseInsensitiveOption;
constexpr Options multiline = unicode | QRegularExpression::MultilineOption;

Rule rule(const QString &pattern, Options options, const QString &replacement)
{
    QRegularExpression expression(pattern, options);
    expression.optimize();
    return {expression, replacement, !replacement.contains(u'$')};
}

const QStringList genericWords = {
    QStringLiteral("ipad"),  QStringLiteral("iphone"), QStringLiteral("ipod touch"),
    QStringLiteral("mac"),   QStringLiteral("mobile"), QStringLiteral("root"),
    QStringLiteral("admin"), QStringLiteral("user"),   QStringLiteral("guest"),
};

char32_t codePointBefore(const QString &text, qsizetype position)
{
    const QChar last = text.at(position - 1);
    if (last.isLowSurrogate() && position > 1 && text.at(position - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(position - 2), last);
    return last.unicode();
}

bool usable(const QString &value, qsizetype minimumLength)
{
    if (Graphemes::count(value) < minimumLength)
        return false;
    return !genericWords.contains(value.toLower());
}

} // namespace

// Host names may stay when they are ours, our report service's, or the public sites of the
// device makers whose names appear in device messages. A URL may also name the services a
// report or usage event is sent through: they identify nothing of the studio.
Redactor::AllowedDomains Redactor::allowedDomains(const Services &services)
{
    AllowedDomains domains;
    domains.hosts = {services.webDomain, QUrl(services.reportEndpoint).host()};
    domains.hosts += {
        QStringLiteral("blackmagicdesign.com"),
        QStringLiteral("aja.com"),
        QStringLiteral("rossvideo.com"),
        QStringLiteral("lightware.com"),
        QStringLiteral("extron.com"),
        QStringLiteral("evertz.com"),
        QStringLiteral("barco.com"),
        QStringLiteral("sony.com"),
        QStringLiteral("panasonic.com"),
        QStringLiteral("panasonic.net"),
        QStringLiteral("canon.com"),
        QStringLiteral("utahscientific.com"),
    };
    domains.hosts.removeAll(QString());
    domains.urls = domains.hosts;
    // The mail service whose keys the secret rules know.
    domains.urls.append(QStringLiteral("resend.com"));
    for (const QString &endpoint : {services.productAnalyticsEndpoint, services.webAnalyticsEndpoint}) {
        const QString host = QUrl(endpoint).host();
        if (!host.isEmpty())
            domains.urls.append(host);
    }
    return domains;
}

QList<Redactor::Rule> Redactor::personalRules(const AllowedDomains &domains)
{
    const QStringList hostEndings =
        QStringLiteral("lan|localdomain|home|internal|intranet|corp|private|studio|net|com|org|io|tv|co|"
                       "uk|de|fr|eu|us|ca|au|"
                       "nl|be|ch|at|se|no|dk|fi|it|es|jp|nz|ie|biz|info|live|show|media|cloud|app|dev")
            .split(u'|');
    return QList<Rule>{
        Rule{{},
             QStringLiteral("$1://[server]"),
             false,
             [urls = domains.urls](const QString &text) { return AddressNames::hideUrls(text, urls); }},
        Rule{{}, QStringLiteral("[email]"), true, &AddressNames::hideMailAddresses},
        rule(QStringLiteral("\u201C[^\u201D\\n]{1,200}\u201D"), unicode,
             QStringLiteral("\u201C[name]\u201D")),
        rule(QStringLiteral("\u2018[^\u2019\\n]{1,200}\u2019"), unicode,
             QStringLiteral("\u2018[name]\u2019")),
        rule(QStringLiteral("\\b(?:[0-9A-F]{2}[:-]){5}[0-9A-F]{2}\\b"), caseless, QStringLiteral("[mac]")),
        rule(QStringLiteral("/Users/[^/\\s\"']+"), unicode, QStringLiteral("/Users/[user]")),
        rule(QStringLiteral("/private/var/mobile/Containers/Data/Application/[0-9A-F-]+"), caseless,
             QStringLiteral("[app container]")),
        rule(QStringLiteral("/var/mobile/Containers/Data/Application/[0-9A-F-]+"), caseless,
             QStringLiteral("[app container]")),
        rule(QStringLiteral(
                 "(?<![:/\\w.\\]])/(?:Volumes|private|var|tmp|Library|mnt|home|media|srv|Shares?|data|"
                 "share)/[^\\n\"'<>]*?(?=:\\s|[\"'<>]|\\s\u2014|$)"),
             multiline, QStringLiteral("[path]")),
        rule(QStringLiteral("\\b[a-z0-9-]+\\.local\\b"), caseless, QStringLiteral("[local host]")),
        Rule{{},
             QStringLiteral("[host]"),
             true,
             [hosts = domains.hosts, hostEndings](const QString &text) {
                 return AddressNames::hideHostNames(text, hosts, hostEndings);
             }},
        Rule{{}, QStringLiteral("[media file]"), true, &MediaFileNames::hide},
        rule(QStringLiteral("(?<![:/\\w.\\]])/(?:[^\\s/:\"'<>\\[\\]]+/)+[^\\s/:\"'<>\\[\\]]*"), unicode,
             QStringLiteral("[path]")),
    };
}

const QList<Redactor::Rule> &Redactor::configuredPersonalRules()
{
    static const QList<Rule> rules = personalRules(allowedDomains({
        QString::fromUtf8(ShellConfig::webDomain),
        QString::fromUtf8(ShellConfig::reportEndpoint),
        QString::fromUtf8(ShellConfig::productAnalyticsEndpoint),
        QString::fromUtf8(ShellConfig::webAnalyticsEndpoint),
    }));
    return rules;
}

namespace {

const QRegularExpression &ipv4Candidates()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![0-9.])(?:\\d{1,3}\\.){3}\\d{1,3}(?![0-9]|\\.\\d)"));
    return pattern;
}

const QRegularExpression &ipv6Candidates()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![0-9A-Za-z.])[0-9A-Fa-f]{0,4}(?::[0-9A-Fa-f]{0,4}){2,7}(?![0-9A-Za-z:])"));
    return pattern;
}

// A stored user name or password too short or too common to be redacted like other values
// ("x7", "root", "admin") is still redacted, but only where it stands as a token of its own: not
// joined by ".", "-", "_" or "/" to a letter or number, so "10.0.0.7", "x7-rev" and "/root/bin"
// stay whole. One or two characters match in their exact letter case, as a device quotes what it
// was sent; in any case, a one-letter password would black out every "A" of the text.
QRegularExpression shortCredential(const QString &value)
{
    const QString joined = QStringLiteral("[._/-]");
    const QString pattern = QStringLiteral("(?<![\\p{L}\\p{N}]") + joined + u')' +
        QRegularExpression::escape(value) + QStringLiteral("(?![\\p{L}\\p{N}])(?!") + joined +
        QStringLiteral("[\\p{L}\\p{N}])");
    return QRegularExpression(pattern, Graphemes::count(value) < 3 ? unicode : caseless);
}

} // namespace

Redactor::Redactor(const Secrets &secrets)
{
    QList<std::pair<QString, QString>> entries;
    for (const QString &value : secrets.exact) {
        if (usable(value, 3))
            entries.append({value, QStringLiteral("[redacted]")});
    }
    QList<QString> shortCredentials;
    for (const QString &value : secrets.credentials) {
        if (usable(value, 3))
            entries.append({value, QStringLiteral("[redacted]")});
        else if (!value.trimmed().isEmpty())
            shortCredentials.append(value);
    }
    for (const auto &[value, pseudonym] : secrets.named) {
        if (usable(value, 2))
            entries.append({value, pseudonym});
    }
    // Longest first, so that "Studio A" is replaced before "Studio" can split it.
    std::ranges::stable_sort(entries, std::greater<>(),
                             [](const auto &entry) { return Graphemes::count(entry.first); });
    for (const auto &[value, replacement] : std::as_const(entries)) {
        // The letter-or-number test before the value is made by hand: a pattern that starts with
        // a look-behind cannot be searched for by its first character, and is many times slower.
        addOwnRule(QRegularExpression(
                       QRegularExpression::escape(value) + QStringLiteral("(?![\\p{L}\\p{N}])"), caseless),
                   value, replacement);
    }
    // After every longer value, so that a name holding one of them is replaced whole first.
    for (const QString &value : std::as_const(shortCredentials))
        addOwnRule(shortCredential(value), value, QStringLiteral("[redacted]"));
}

void Redactor::addOwnRule(QRegularExpression pattern, const QString &value, const QString &replacement)
{
    if (!pattern.isValid())
        return;
    pattern.optimize();
    rules_.append({pattern, value.toCaseFolded(), replacement});
    if (value.contains(u'\n') || value.contains(u'\r'))
        ownValuesSingleLine_ = false;
}

const QList<Rule> &Redactor::secretRules()
{
    static const QList<Rule> rules = [] {
        const QString keyword = QStringLiteral("\\b(password|passwd|pwd|secret|token|api[_-]?key|auth)\\b");
        const QString separator = QStringLiteral("(\"?\\s*[:=]\\s*)");
        return QList<Rule>{
            rule(QStringLiteral("\\b(?:sk|pk|rk)_(?:live|test)_[A-Za-z0-9]{8,}\\b"), unicode,
                 QStringLiteral("[key]")),
            rule(QStringLiteral("\\bwhsec_[A-Za-z0-9]{8,}\\b"), unicode, QStringLiteral("[key]")),
            rule(QStringLiteral("\\bre_[A-Za-z0-9_]{16,}\\b"), unicode, QStringLiteral("[key]")),
            rule(QStringLiteral("\\b(?:ghp|gho|github_pat)_[A-Za-z0-9_]{16,}\\b"), unicode,
                 QStringLiteral("[key]")),
            rule(QStringLiteral("\\bBearer\\s+[A-Za-z0-9._~+/=-]{12,}"), caseless,
                 QStringLiteral("Bearer [token]")),
            rule(keyword + separator + QStringLiteral("\"[^\"]*\""), caseless,
                 QStringLiteral("$1$2\"[redacted]\"")),
            rule(keyword + separator + QStringLiteral("'[^']*'"), caseless,
                 QStringLiteral("$1$2'[redacted]'")),
            rule(keyword + separator + QStringLiteral("(?![\"'\\[])[^\\s,}\"]+"), caseless,
                 QStringLiteral("$1$2[redacted]")),
            rule(QStringLiteral("\\bPASS\\s+\\S+"), unicode, QStringLiteral("PASS [redacted]")),
            rule(QStringLiteral("\\b([a-z][a-z0-9+.-]*://)[^\\s/:@]+:[^\\s/@]+@"), caseless,
                 QStringLiteral("$1[credentials]@")),
        };
    }();
    return rules;
}

QString Redactor::apply(const Rule &rule, const QString &text)
{
    if (rule.rewrite)
        return rule.rewrite(text);
    QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
    if (!matches.hasNext())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out.append(QStringView(text).sliced(copied, match.capturedStart() - copied));
        if (rule.literal) {
            out.append(rule.replacement);
        } else {
            const QString &r = rule.replacement;
            for (qsizetype i = 0; i < r.size(); ++i) {
                if (r.at(i) == u'$' && i + 1 < r.size() && (r.at(i + 1) == u'1' || r.at(i + 1) == u'2')) {
                    out.append(match.capturedView(r.at(i + 1).digitValue()));
                    ++i;
                } else {
                    out.append(r.at(i));
                }
            }
        }
        copied = match.capturedEnd();
    }
    out.append(QStringView(text).sliced(copied));
    return out;
}

QString Redactor::applyOwn(const OwnRule &rule, const QString &text, QString &folded)
{
    // Folding keeps the length of ordinary text; where it did not, the folded text is made afresh.
    const bool inStep = folded.size() == text.size();
    QString out;
    QString outFolded;
    qsizetype copied = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        // The text was checked once in redact(); checking it again on every search would make
        // a long text cost the square of its length.
        QRegularExpressionMatchIterator matches =
            rule.pattern.globalMatch(text, from, QRegularExpression::NormalMatch,
                                     QRegularExpression::DontCheckSubjectStringMatchOption);
        from = text.size();
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const qsizetype start = match.capturedStart();
            if (start > 0 && QChar::isLetterOrNumber(codePointBefore(text, start))) {
                // A value that begins inside this refused one may still stand on its own.
                from = start + (text.at(start).isHighSurrogate() ? 2 : 1);
                break;
            }
            if (out.isEmpty()) {
                out.reserve(text.size() + 64);
                outFolded.reserve(text.size() + 64);
            }
            out.append(QStringView(text).sliced(copied, start - copied));
            out.append(rule.replacement);
            // Folding goes character by character, so the folded text is kept up to date
            // from its own pieces instead of being folded again as a whole.
            if (inStep) {
                outFolded.append(QStringView(folded).sliced(copied, start - copied));
                outFolded.append(rule.replacement.toCaseFolded());
            }
            copied = match.capturedEnd();
        }
    }
    if (copied == 0)
        return text;
    out.append(QStringView(text).sliced(copied));
    if (inStep) {
        outFolded.append(QStringView(folded).sliced(copied));
        folded = std::move(outFolded);
    } else {
        folded = out.toCaseFolded();
    }
    return out;
}

QString Redactor::applyOwnRules(const QString &text) const
{
    // No own value holds a line break, so a value never spans two lines: a long text is worked
    // through in blocks of whole lines, and each replacement copies a block, not the whole text.
    constexpr qsizetype blockSize = 4096;
    if (rules_.isEmpty())
        return text;
    if (!ownValuesSingleLine_ || text.size() <= 2 * blockSize)
        return applyOwnRulesWhole(text);
    QString out;
    out.reserve(text.size() + 256);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + blockSize;
        if (end >= text.size()) {
            end = text.size();
        } else {
            const qsizetype lineEnd = text.indexOf(u'\n', end);
            end = lineEnd < 0 ? text.size() : lineEnd + 1;
        }
        out += applyOwnRulesWhole(text.sliced(start, end - start));
        start = end;
    }
    return out;
}

QString Redactor::applyOwnRulesWhole(const QString &text) const
{
    QString out = text;
    QString folded = out.toCaseFolded();
    for (const OwnRule &rule : rules_) {
        if (!folded.contains(rule.folded))
            continue;
        out = applyOwn(rule, out, folded);
    }
    return out;
}

QString Redactor::applySecretRules(const QString &text)
{
    QString out = text;
    for (const Rule &rule : secretRules())
        out = apply(rule, out);
    return out;
}

QString Redactor::redact(const QString &text) const
{
    if (text.isEmpty())
        return text;
    QString out = text;
    if (!out.isValidUtf16()) {
        // A lone surrogate cannot be matched safely; it stands for no character anyway.
        for (qsizetype i = 0; i < out.size(); ++i) {
            const bool pairStart =
                out.at(i).isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate();
            if (pairStart)
                ++i;
            else if (out.at(i).isSurrogate())
                out[i] = QChar::ReplacementCharacter;
        }
    }
    out = applyOwnRules(out);
    out = applySecretRules(out);
    for (const Rule &rule : configuredPersonalRules())
        out = apply(rule, out);
    out = numberAddresses(std::move(out), ipv4Candidates(), AF_INET);
    return numberAddresses(std::move(out), ipv6Candidates(), AF_INET6);
}

QString Redactor::numberAddresses(QString text, const QRegularExpression &candidates, int family) const
{
    // Labels are given in text order, and the text is rebuilt in one pass.
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = candidates.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString address = match.captured();
        if (!isAddress(address, family))
            continue;
        out.append(QStringView(text).sliced(copied, match.capturedStart() - copied));
        out.append(labelFor(address));
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    out.append(QStringView(text).sliced(copied));
    return out;
}

QString Redactor::labelFor(const QString &address) const
{
    std::lock_guard guard(lock_);
    auto found = addresses_.constFind(address);
    if (found != addresses_.cend())
        return *found;
    const QString label = QStringLiteral("address ") + QString::number(addresses_.size() + 1) +
        QStringLiteral(" (") + addressKind(address) + u')';
    addresses_.insert(address, label);
    return label;
}

bool Redactor::isAddress(const QString &text, int family)
{
    unsigned char scratch[16];
    return ::inet_pton(family, text.toLatin1().constData(), scratch) == 1;
}

QString Redactor::addressKind(const QString &text)
{
    if (text.contains(u':')) {
        const QString lower = text.toLower();
        if (lower == u"::1")
            return QStringLiteral("loopback");
        if (lower.startsWith(u"fe80"))
            return QStringLiteral("link-local");
        if (lower.startsWith(u"fc") || lower.startsWith(u"fd"))
            return QStringLiteral("private");
        return QStringLiteral("public");
    }
    QList<int> numbers;
    for (const QString &piece : text.split(u'.', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = piece.toInt(&ok);
        if (ok)
            numbers.append(value);
    }
    if (numbers.size() != 4 || std::ranges::any_of(numbers, [](int n) { return n < 0 || n > 255; }))
        return QStringLiteral("unknown");
    const int a = numbers[0];
    const int b = numbers[1];
    if (a == 127)
        return QStringLiteral("loopback");
    if (a == 169 && b == 254)
        return QStringLiteral("link-local");
    if (a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168))
        return QStringLiteral("private");
    if (a == 100 && b >= 64 && b <= 127)
        return QStringLiteral("carrier");
    return QStringLiteral("public");
}
