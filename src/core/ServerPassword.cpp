#include "core/ServerPassword.h"

#include "core/HexDigit.h"

#include <QByteArray>

#include <algorithm>

namespace {

bool isSchemeCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
        c == u'-' || c == u'.';
}

// White space of every kind, zero-width and direction characters, byte-order marks and control
// characters: what a paste brings along without showing it.
bool isPastedInvisible(QChar c)
{
    const QChar::Category category = c.category();
    return c.isSpace() || category == QChar::Other_Format || category == QChar::Other_Control;
}

QStringView visiblePart(QStringView text)
{
    while (!text.isEmpty() && isPastedInvisible(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isPastedInvisible(text.back()))
        text.chop(1);
    return text;
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool endsPath(QChar c)
{
    return c == u'/' || c == u'\\' || c == u'?' || c == u'#';
}

// A known file-server scheme typed without its slashes ("smb:nas", "davs:"): the name before the
// ":" is the scheme, never a server or a user of that name. A server with a port ("ftp:21/in")
// is none.
qsizetype bareSchemeLength(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !ServerPassword::isServerScheme(text.first(colon)))
        return 0;
    qsizetype end = colon + 1;
    while (end < text.size() && !endsPath(text[end]))
        ++end;
    return isDigits(text.sliced(colon + 1, end - colon - 1)) ? 0 : colon + 1;
}

// Where the server part begins: after any scheme and any slashes. None for a path on this computer.
std::optional<qsizetype> serverStart(QStringView text)
{
    const bool local = (text.startsWith(u'/') && !text.startsWith(u"//")) || text.startsWith(u'~') ||
        text.startsWith(u"file:", Qt::CaseInsensitive);
    if (local)
        return std::nullopt;
    const QStringView name = ServerPassword::scheme(text);
    qsizetype at = name.isEmpty() ? bareSchemeLength(text) : name.size() + 1;
    while (at < text.size() && text[at] == u'/')
        ++at;
    return at;
}

bool isServerNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u'~' || c == u'%';
}

// Whether `text` is a server as it follows the user information: a name or a bracketed address,
// with a port or without.
bool namesServer(QStringView text)
{
    qsizetype end = 0;
    if (text.startsWith(u'[')) {
        end = text.indexOf(u']');
        if (end < 2)
            return false;
        ++end;
    } else {
        while (end < text.size() && isServerNameCharacter(text[end]))
            ++end;
        if (end == 0)
            return false;
    }
    return end == text.size() || (text[end] == u':' && isDigits(text.sliced(end + 1)));
}

// The user information of an address, as positions in the text it was read from.
struct UserInfo {
    qsizetype start = 0;
    qsizetype end = 0; // where the server part ends
    qsizetype at = -1; // the "@" that ends it; -1 for none
    qsizetype colon = -1; // the ":" before a password; -1 for none
    ServerPassword::Reading reading = ServerPassword::Reading::one;
};

// Where URL readers end the server part: at the first "/", "?" or "#".
qsizetype urlServerEnd(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    return end;
}

// An address in which no password can stand. Its server part ends where URL readers end it, or
// at a "\" before that which writes a Windows path ("nas\media"), unless an "@" follows it and
// none comes before it: then it is a domain's, as in "CORP\op@nas". The user runs to the last
// "@" of the server part.
UserInfo withoutPassword(QStringView text, qsizetype start, qsizetype urlEnd)
{
    const qsizetype lastAt = text.first(urlEnd).lastIndexOf(u'@');
    qsizetype end = start;
    bool sawAt = false;
    for (; end < urlEnd; ++end) {
        if (text[end] == u'@')
            sawAt = true;
        else if (text[end] == u'\\' && (sawAt || end > lastAt))
            break;
    }
    const qsizetype at = text.sliced(start, end - start).lastIndexOf(u'@');
    return UserInfo{start, end, at < 0 ? -1 : start + at};
}

// An address whose ":" is its server's port: the server part ends after the port's digits.
UserInfo withPort(QStringView text, qsizetype start, qsizetype colon)
{
    qsizetype end = colon + 1;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    const qsizetype at = text.sliced(start, colon - start).lastIndexOf(u'@');
    return UserInfo{start, end, at < 0 ? -1 : start + at};
}

// Whether the text before a ":" can be a user a password follows: a colon inside brackets is a
// bracketed address's own ("[fd00::5]"), and a "\" after an "@" is a Windows path after a server
// ("op@nas\media\a:b").
bool mayBeUser(QStringView user)
{
    if (user.lastIndexOf(u'[') > user.lastIndexOf(u']'))
        return false;
    const qsizetype at = user.indexOf(u'@');
    return at < 0 || !user.sliced(at).contains(u'\\');
}

// Where the password that begins after `colon` ends: at the first "@" that a server follows,
// and the end of that server. Before the end URL readers find, a server with no port will do as
// they take it ("op:pw@host "); past it, where the password holds a "/", "?" or "#", only a name
// or an address a server can have. Where none follows, the last "@" before that end, as URL
// readers have it ("op:pw@nas:abc").
std::optional<std::pair<qsizetype, qsizetype>> passwordEnd(QStringView text, qsizetype colon,
                                                           qsizetype urlEnd)
{
    std::optional<std::pair<qsizetype, qsizetype>> urlReaders;
    for (qsizetype at = text.indexOf(u'@', colon + 1); at >= 0; at = text.indexOf(u'@', at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && !endsPath(text[end]) && text[end] != u'@')
            ++end;
        if (end < text.size() && text[end] == u'@')
            continue;
        const QStringView server = text.sliced(at + 1, end - at - 1);
        if (namesServer(server) || (at < urlEnd && !server.contains(u':')))
            return std::pair{at, end};
        if (at < urlEnd)
            urlReaders = std::pair{at, end};
    }
    // Only where nothing after it could end the password instead.
    if (urlReaders && text.indexOf(u'@', urlReaders->first + 1) >= 0)
        return std::nullopt;
    return urlReaders;
}

// How a ":" may be read as a server's port, as URL readers read "nas:445/media" and "nas:/media":
// digits or none after it, then the path or the end, or a query or a fragment, which name no
// folder. A "\" before it would have ended the server first.
enum class PortReading {
    none,
    noServer, // what stands before it is no server, as a scheme typed with a space ("smb ://op:pw@nas")
    beforePath,
    beforeQuery,
};

PortReading portAt(QStringView text, qsizetype start, qsizetype colon)
{
    const QStringView before = text.sliced(start, colon - start);
    const QStringView host = before.sliced(before.lastIndexOf(u'@') + 1);
    if (host.isEmpty() || host.contains(u'\\'))
        return PortReading::none;
    qsizetype end = colon + 1;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    const bool query = end < text.size() && (text[end] == u'?' || text[end] == u'#');
    if (end < text.size() && !query && text[end] != u'/' && text[end] != u'\\')
        return PortReading::none;
    if (!namesServer(host))
        return query ? PortReading::none : PortReading::noServer;
    return query ? PortReading::beforeQuery : PortReading::beforePath;
}

// The one reading of an address's user information, for the password lifter and the destination
// reader alike. A password begins at the first ":" of the server part as URL readers end it and
// runs to the first "@" that a server follows, wherever that is. The ":" is a port's instead
// when digits or nothing follow it up to the path: where a user is typed before the server
// ("op@nas:445/Day@2") that is the only reading, and with no "@" a server follows it is too;
// otherwise ("nas:2121/Day@2/clips") the address reads two ways, as a server and its port or as a
// user whose password holds a "/", and is not readable. A port with a query or a fragment after
// it names no destination, so there the password runs on ("op:1234#5678@nas"). Where no reading
// finds the password's end, the address is not readable either.
UserInfo readUserInfo(QStringView text, qsizetype start)
{
    using ServerPassword::Reading;
    const qsizetype authorityEnd = urlServerEnd(text, start);
    const qsizetype colon = text.first(authorityEnd).indexOf(u':', start);
    if (colon < 0 || !mayBeUser(text.sliced(start, colon - start)))
        return withoutPassword(text, start, authorityEnd);
    const auto password = passwordEnd(text, colon, authorityEnd);
    const PortReading port = portAt(text, start, colon);
    const bool isPort = port == PortReading::beforePath || port == PortReading::beforeQuery;
    const bool userTyped = text.sliced(start, colon - start).contains(u'@');
    if (isPort && (userTyped || !password))
        return withPort(text, start, colon);
    if (password && (port == PortReading::none || port == PortReading::beforeQuery))
        return UserInfo{start, password->second, password->first, colon};
    const qsizetype lastAt = text.lastIndexOf(u'@');
    if (lastAt < colon)
        return withoutPassword(text, start, authorityEnd);
    // Nothing from the ":" to the last "@" is kept, so that no part of a password is left.
    const Reading reading = password && port == PortReading::beforePath ? Reading::twoWays : Reading::noEnd;
    return UserInfo{start, text.size(), lastAt, colon, reading};
}

// The user information of the visible part of an address; none for a path on this computer. A
// character written percent-encoded is that character's data, never a separator: "%2F" or "%40"
// in a user name ends nothing.
std::optional<UserInfo> userInfo(QStringView text)
{
    const std::optional<qsizetype> start = serverStart(text);
    if (!start)
        return std::nullopt;
    return readUserInfo(text, *start);
}

// The password as the server is to receive it: each "%" and two hex digits is the byte it
// stands for, read as UTF-8; a "%" without them is itself, as URL readers take it.
QString decoded(QStringView typed)
{
    const QByteArray bytes = typed.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = bytes[i] == '%' && i + 2 < bytes.size() ? hexDigit(bytes[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(bytes[i + 2]) : -1;
        if (low >= 0) {
            out.append(char(high * 16 + low));
            i += 2;
        } else {
            out.append(bytes[i]);
        }
    }
    return QString::fromUtf8(out);
}

std::optional<UserInfo> typedUserInfo(const QString &address)
{
    const QStringView visible = visiblePart(address);
    const qsizetype offset = visible.isEmpty() ? 0 : visible.data() - address.data();
    std::optional<UserInfo> info = userInfo(visible);
    if (!info)
        return std::nullopt;
    const auto typed = [&](qsizetype at) { return at < 0 ? at : offset + at; };
    return UserInfo{typed(info->start), typed(info->end), typed(info->at), typed(info->colon), info->reading};
}

} // namespace

QStringView ServerPassword::scheme(QStringView text)
{
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 0x7f)
        return {};
    qsizetype end = 1;
    while (end < text.size() && isSchemeCharacter(text[end]))
        ++end;
    if (end + 1 >= text.size() || text[end] != u':' || text[end + 1] != u'/')
        return {};
    return text.first(end);
}

ServerPassword::Lifted ServerPassword::lift(const QString &address)
{
    const std::optional<UserInfo> info = typedUserInfo(address);
    if (!info || info->at < 0 || info->colon < 0)
        return {address, std::nullopt, info ? info->reading : Reading::one};
    const QStringView password = QStringView(address).sliced(info->colon + 1, info->at - info->colon - 1);
    return {address.left(info->colon) + address.mid(info->at), decoded(password), info->reading};
}

QString ServerPassword::user(const QString &address)
{
    const std::optional<UserInfo> info = typedUserInfo(address);
    if (!info || info->at < 0)
        return {};
    const qsizetype end = info->colon >= 0 ? info->colon : info->at;
    return address.mid(info->start, end - info->start);
}

std::optional<ServerPassword::ServerPart> ServerPassword::serverPart(const QString &address)
{
    const std::optional<UserInfo> info = typedUserInfo(address);
    if (!info || info->reading != Reading::one)
        return std::nullopt;
    return ServerPart{info->start, info->end};
}

bool ServerPassword::isServerScheme(QStringView name)
{
    static const char16_t *const names[] = {u"smb",    u"cifs",    u"afp",  u"nfs",   u"ftp",
                                            u"ftps",   u"sftp",    u"ssh",  u"dav",   u"davs",
                                            u"webdav", u"webdavs", u"http", u"https", u"file"};
    return std::ranges::any_of(names, [&](const char16_t *known) {
        return name.compare(QStringView(known), Qt::CaseInsensitive) == 0;
    });
}

bool ServerPassword::namesBareScheme(QStringView text)
{
    return scheme(text).isEmpty() && bareSchemeLength(text) > 0;
}

QString ServerPassword::trimmed(const QString &address)
{
    const QStringView visible = visiblePart(address);
    return visible.size() == address.size() ? address : visible.toString();
}

std::optional<QString> ServerPassword::refusal(const QString &address)
{
    switch (lift(address).reading) {
    case Reading::one:
        return std::nullopt;
    case Reading::twoWays:
        return QStringLiteral("This address can be read two ways: what follows its first \":\" may be a "
                              "port or the start of a password. Type the password in the Password field, "
                              "and the address without it; for a port, type the user name before the "
                              "server (user@server:port).");
    case Reading::noEnd:
        break;
    }
    return QStringLiteral("This address can't be read: it is unclear where its password ends and the "
                          "server begins. Type the password in the Password field, and the address "
                          "without it.");
}
