/*
 * Turns the text of a WWW-Authenticate header into a Digest answer. The header is cut at commas,
 * the parts are joined back into whole challenges, and each challenge is read into a parameter map
 * that fills a DigestChallenge. firstSupported() repeats this until unsupportedReason() has no
 * objection; authorization() then hashes login, nonce, method and path. The nonce count lives in
 * the object, so a cached copy has to be taken after the answer it should count.
 */
#include "drivers/camera/panel/DigestChallenge.h"

#include "core/TextRules.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringBuilder>

namespace {

// The header cut at every comma outside double quotes; inside quotes a backslash keeps the
// character after it from ending the quote.
QStringList commaParts(const QString &header)
{
    QStringList parts;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QChar c = header[i];
        if (quoted && c == u'\\') {
            // The escaped character is stepped over unread, so a quote after a backslash does not
            // end the quoted value.
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            parts << header.mid(start, i - start);
            start = i + 1;
        }
    }
    parts << header.mid(start);
    return parts;
}

// True when the part opens a challenge: a scheme name alone, or followed by something that is
// not "=" (its first parameter or a token68).
bool startsChallenge(const QString &part)
{
    // In Digest realm="a" the name ends at 6 and an "r" follows the space, so a challenge opens;
    // in realm = "a" an "=" follows the space, so it is a parameter.
    qsizetype end = 0;
    while (end < part.size() && part[end] != u' ' && part[end] != u'=')
        ++end;
    if (end == 0)
        return false;
    qsizetype rest = end;
    while (rest < part.size() && part[rest] == u' ')
        ++rest;
    return rest == part.size() || part[rest] != u'=';
}

// Upper case, because parse() raises the algorithm to upper case before it is looked up here.
const QStringList &acceptedAlgorithms()
{
    static const QStringList accepted{QStringLiteral("MD5"), QStringLiteral("MD5-SESS"),
                                      QStringLiteral("SHA-256"), QStringLiteral("SHA-256-SESS")};
    return accepted;
}

QString escaped(QString text)
{
    // Backslashes go first; done second, this would double the ones just put before the quotes.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'"', QStringLiteral("\\\""));
    return text;
}

QString hashed(const QString &text, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
}

} // namespace

// Commas separate parameters as well as challenges, so parts are joined again here: Digest
// realm="a", nonce="b", Basic realm="c" is three parts but two challenges. Parts ahead of the
// first scheme name are dropped.
QStringList DigestChallenge::challenges(const QString &header)
{
    QStringList found;
    for (const QString &raw : commaParts(header)) {
        const QString part = trimSpacesAndTabs(raw);
        if (part.isEmpty())
            continue;
        if (startsChallenge(part))
            found << part;
        else if (!found.isEmpty())
            found.last() += QStringLiteral(", ") + part;
    }
    return found;
}

std::optional<QMap<QString, QString>> DigestChallenge::parameters(const QString &challenge)
{
    const QString text = trimSpacesAndTabs(challenge);
    if (!text.toLower().startsWith(QStringLiteral("digest ")))
        return std::nullopt;
    QMap<QString, QString> found;
    // Seven characters make up "digest "; only the comparison used lower case, so values keep
    // theirs.
    qsizetype at = 7;
    const qsizetype size = text.size();
    for (;;) {
        while (at < size && (isSpaceOrTab(text[at]) || text[at] == u','))
            ++at;
        const qsizetype equals = text.indexOf(u'=', at);
        if (equals < 0)
            break;
        const QString name = trimSpacesAndTabs(QStringView(text).mid(at, equals - at)).toString().toLower();
        at = equals + 1;
        while (at < size && text[at] == u' ')
            ++at;
        QString value;
        if (at < size && text[at] == u'"') {
            for (++at; at < size && text[at] != u'"'; ++at) {
                if (text[at] == u'\\' && at + 1 < size)
                    ++at;
                value += text[at];
            }
            ++at; // past the closing quote
        } else {
            // An unquoted value runs to the next comma or the end; `at` stays on the comma, which
            // the top of the loop skips.
            qsizetype comma = text.indexOf(u',', at);
            if (comma < 0)
                comma = size;
            value = trimSpacesAndTabs(QStringView(text).mid(at, comma - at)).toString();
            at = comma;
        }
        found.insert(name, value);
    }
    return found;
}

std::optional<DigestChallenge> DigestChallenge::parse(const QString &challenge)
{
    const std::optional<QMap<QString, QString>> parameters = DigestChallenge::parameters(challenge);
    // value() is empty for a missing name too, so an absent nonce and an empty one are turned away
    // alike.
    if (!parameters || parameters->value(QStringLiteral("nonce")).isEmpty())
        return std::nullopt;
    DigestChallenge parsed;
    parsed.realm = parameters->value(QStringLiteral("realm"));
    parsed.nonce = parameters->value(QStringLiteral("nonce"));
    // A missing qop splits into one empty token, which is skipped, so qopOffered stays empty and
    // stands for the older form. With "auth,auth-int" both are listed and qop becomes "auth".
    for (const QString &token : parameters->value(QStringLiteral("qop")).split(u',')) {
        const QString offered = trimSpacesAndTabs(token).toLower();
        if (!offered.isEmpty())
            parsed.qopOffered << offered;
    }
    if (parsed.qopOffered.contains(QStringLiteral("auth")))
        parsed.qop = QStringLiteral("auth");
    // Tested by presence, not content, so that an opaque sent empty is still sent back.
    if (parameters->contains(QStringLiteral("opaque")))
        parsed.opaque = parameters->value(QStringLiteral("opaque"));
    if (parameters->contains(QStringLiteral("algorithm")))
        parsed.algorithm = parameters->value(QStringLiteral("algorithm")).toUpper();
    return parsed;
}

std::optional<DigestChallenge> DigestChallenge::firstSupported(const QString &header)
{
    for (const QString &challenge : challenges(header)) {
        const std::optional<DigestChallenge> parsed = parse(challenge);
        if (parsed && !parsed->unsupportedReason())
            return parsed;
    }
    return std::nullopt;
}

std::optional<QString> DigestChallenge::unsupportedReason() const
{
    if (!acceptedAlgorithms().contains(algorithm))
        return QStringLiteral("Digest ") + algorithm;
    if (!qopOffered.isEmpty() && !qop)
        return QStringLiteral("Digest qop ") + qopOffered.join(QStringLiteral(", "));
    // A session algorithm without qop puts a client nonce into HA1 that is never sent, so no
    // server could check the answer.
    if (algorithm.endsWith(QStringLiteral("-SESS")) && !qop)
        return QStringLiteral("Digest ") + algorithm + QStringLiteral(" without qop");
    return std::nullopt;
}

// The first challenge that parses as Digest gives the reason. Without one the scheme names are
// listed, so Basic realm="a" yields "Basic"; a header with no recognisable challenge is returned
// whole.
QString DigestChallenge::unsupportedReason(const QString &header)
{
    const QStringList all = challenges(header);
    for (const QString &challenge : all) {
        if (const std::optional<DigestChallenge> parsed = parse(challenge)) {
            if (const std::optional<QString> reason = parsed->unsupportedReason())
                return *reason;
            break;
        }
    }
    QStringList schemes;
    for (const QString &challenge : all)
        schemes << challenge.section(u' ', 0, 0);
    return schemes.isEmpty() ? header : schemes.join(QStringLiteral(", "));
}

QString DigestChallenge::authorization(const QString &user, const QString &password, const QString &method,
                                       const QString &uri, std::optional<QString> cnonce)
{
    // Raised before use: the first answer to a nonce carries nc=00000001 and the tenth, in hex,
    // 0000000a.
    ++nonceCount;
    const QString nc = QString::number(uint(nonceCount), 16).rightJustified(8, u'0');
    const QString clientNonce = cnonce ? *cnonce : randomClientNonce();
    const auto H = [this](const QString &text) {
        return algorithm.startsWith(QStringLiteral("SHA-256")) ? sha256(text) : md5(text);
    };
    QString ha1 = H(user + u':' + realm + u':' + password);
    // The client nonce mixed in here has to be the one sent below, or the server arrives at
    // another HA1.
    if (algorithm.endsWith(QStringLiteral("-SESS")))
        ha1 = H(ha1 + u':' + nonce + u':' + clientNonce);
    const QString ha2 = H(method + u':' + uri);
    // Without qop the older form leaves out the count and the client nonce, in the hash as in the
    // header.
    const QString response = qop
        ? H(ha1 + u':' + nonce + u':' + nc + u':' + clientNonce + u':' + *qop + u':' + ha2)
        : H(ha1 + u':' + nonce + u':' + ha2);
    // Escaping is for the quoted header strings only; the hashes above were taken over the plain
    // values.
    QString value = QStringLiteral("Digest username=\"") % escaped(user) % QStringLiteral("\", realm=\"") %
        escaped(realm) % QStringLiteral("\", nonce=\"") % escaped(nonce) % QStringLiteral("\", uri=\"") %
        escaped(uri) % QStringLiteral("\", response=\"") % response % QStringLiteral("\", algorithm=") %
        algorithm;
    if (qop)
        value += QStringLiteral(", qop=") % *qop % QStringLiteral(", nc=") % nc %
            QStringLiteral(", cnonce=\"") % clientNonce % u'"';
    if (opaque)
        value += QStringLiteral(", opaque=\"") % escaped(*opaque) % u'"';
    return value;
}

QString DigestChallenge::randomClientNonce()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes, which become 32 hex digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

QString DigestChallenge::md5(const QString &text)
{
    return hashed(text, QCryptographicHash::Md5);
}

QString DigestChallenge::sha256(const QString &text)
{
    return hashed(text, QCryptographicHash::Sha256);
}
