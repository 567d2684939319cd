#include "core/ServerPassword.h"

#include "core/HexDigit.h"
#include "core/SeparatorLookalike.h"
#include "core/UrlServerReading.h"

#include <QByteArray>
#include <QHostAddress>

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

// Where readers split an address.
constexpr QStringView separators = u":@/?#[]\\";

// A character that some reader takes for a separator and others keep as it is: the fullwidth
// "＠" and "：", the small "﹫", the ratio sign "∶" and their kind.
bool isLookalike(QChar c)
{
    return SeparatorLookalike::isLookalike(c, separators);
}

// Whether some reader takes the character for the separator.
bool readsAs(QChar c, QChar separator)
{
    return SeparatorLookalike::readsAs(c, separator, separators);
}

// A ":" written percent-encoded in a user's name: a reader that decodes the user before it splits
// it takes what follows for a password.
constexpr QStringView encodedColon = u"%3A";

bool isEncodedColonAt(QStringView text, qsizetype at)
{
    return text.sliced(at).startsWith(encodedColon, Qt::CaseInsensitive);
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

struct ServerStart {
    qsizetype at = 0;
    // What stands before "://" holds no ":" of its own, so it was typed as a scheme, and it is
    // none ("sm[b://", "smb ://", "://"): one reader takes the address for a server and a path,
    // another what follows "://" for the server.
    bool notScheme = false;
};

// Where the server part begins: after any scheme and any slashes. None for a path on this computer.
std::optional<ServerStart> serverStart(QStringView text)
{
    const bool local = (text.startsWith(u'/') && !text.startsWith(u"//")) || text.startsWith(u'~') ||
        text.startsWith(u"file:", Qt::CaseInsensitive);
    if (local)
        return std::nullopt;
    const QStringView name = ServerPassword::scheme(text);
    const qsizetype mark = text.indexOf(u"://");
    const QStringView before = mark < 0 ? QStringView() : text.first(mark);
    // A name no file server goes by, with one "/" after its ":" and an "@" after that, may as well be
    // a user before a password that begins with "/" ("op:/S3cret@nas").
    const bool userBeforePassword = !name.isEmpty() && name.size() != mark &&
        !ServerPassword::isServerScheme(name) && text.indexOf(u'@', name.size()) >= 0;
    const bool notScheme = userBeforePassword ||
        (mark >= 0 && (name.isEmpty() || name.size() != mark) &&
         (!before.contains(u':') || before.startsWith(u':')));
    qsizetype at = notScheme && mark >= 0 ? mark + 1
        : name.isEmpty()                  ? bareSchemeLength(text)
                                          : name.size() + 1;
    while (at < text.size() && text[at] == u'/')
        ++at;
    return ServerStart{at, notScheme};
}

bool isServerNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u'~' || c == u'%';
}

// What a bracket may enclose: an IPv6 address, with its zone after a "%".
bool isAddressLiteral(QStringView inside)
{
    const qsizetype zone = inside.indexOf(u'%');
    const QHostAddress address((zone < 0 ? inside : inside.first(zone)).toString());
    return address.protocol() == QAbstractSocket::IPv6Protocol;
}

// Whether `text` is a server as it follows the user information: a name or a bracketed address,
// with a port, an empty one ("nas:", as URL readers take it) or none.
bool namesServer(QStringView text)
{
    qsizetype end = 0;
    if (text.startsWith(u'[')) {
        end = text.indexOf(u']');
        if (end < 2 || !isAddressLiteral(text.sliced(1, end - 1)))
            return false;
        ++end;
    } else {
        while (end < text.size() && isServerNameCharacter(text[end]))
            ++end;
        if (end == 0)
            return false;
    }
    if (end == text.size())
        return true;
    return text[end] == u':' && (end + 1 == text.size() || isDigits(text.sliced(end + 1)));
}

// The user information of an address, as positions in the text it was read from.
struct UserInfo {
    qsizetype start = 0;
    qsizetype end = 0; // where the server part ends
    qsizetype at = -1; // the "@" that ends it; -1 for none
    qsizetype colon = -1; // the ":" before a password; -1 for none
    qsizetype colonSize = 1; // 3 for a ":" written "%3A"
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

// An address whose ":" is its server's port, which ends at `end`.
UserInfo withPort(QStringView text, qsizetype start, qsizetype colon, qsizetype end)
{
    const qsizetype at = text.sliced(start, colon - start).lastIndexOf(u'@');
    return UserInfo{start, end, at < 0 ? -1 : start + at};
}

// Where the text some reading takes for the server part ends: where URL readers end it, or, when
// a password may begin in that, at the end of the server after the last "@" of any kind.
qsizetype readEnd(QStringView text, qsizetype start, qsizetype urlEnd)
{
    const QStringView part = text.sliced(start, urlEnd - start);
    if (!std::ranges::any_of(part, [](QChar c) { return readsAs(c, u':'); }) &&
        !part.contains(encodedColon, Qt::CaseInsensitive))
        return urlEnd;
    qsizetype last = text.size() - 1;
    while (last >= urlEnd && !readsAs(text[last], u'@'))
        --last;
    if (last < urlEnd)
        return urlEnd;
    qsizetype end = last + 1;
    while (end < text.size() && !endsPath(text[end]))
        ++end;
    return end;
}

// An address not read one way only, with what may be its password: from the first ":" of any
// kind to the last "@" of any kind before `end`.
UserInfo refused(QStringView text, qsizetype start, qsizetype end, ServerPassword::Reading reading)
{
    qsizetype colon = start;
    while (colon < end && !readsAs(text[colon], u':') && !isEncodedColonAt(text, colon))
        ++colon;
    const qsizetype colonSize = colon < end && isEncodedColonAt(text, colon) ? encodedColon.size() : 1;
    qsizetype at = end - 1;
    while (at >= colon + colonSize && !readsAs(text[at], u'@'))
        --at;
    if (colon >= end || at < colon + colonSize)
        return UserInfo{start, end, -1, -1, 1, reading};
    return UserInfo{start, end, at, colon, colonSize, reading};
}

// An address whose "://" follows no scheme: the password may be where the server part begins
// after it, or where it begins at the start, for the reader that takes the address for a server.
UserInfo notSchemeRefused(QStringView text, qsizetype start, qsizetype end)
{
    const UserInfo after = refused(text, start, end, ServerPassword::Reading::notScheme);
    qsizetype first = 0;
    while (first < text.size() && text[first] == u'/')
        ++first;
    const qsizetype firstEnd = readEnd(text, first, urlServerEnd(text, first));
    const UserInfo before = refused(text, first, firstEnd, ServerPassword::Reading::notScheme);
    if (after.colon < 0 || before.colon < 0)
        return after.colon >= 0 ? after : before.colon >= 0 ? before : after;
    // Both readings may hold a password: keep neither, from the first one's ":" on.
    const bool atBefore = std::ranges::any_of(text.sliced(before.colon, start - before.colon),
                                              [](QChar c) { return readsAs(c, u'@'); });
    if (!atBefore || before.colon >= after.colon)
        return after;
    return UserInfo{before.start, after.end,        std::max(after.at, before.at),
                    before.colon, before.colonSize, ServerPassword::Reading::notScheme};
}

// Whether every "[" of the server part as URL readers end it opens a server's address, at the
// start or right after the user's "@", and its "]" closes it before a port, the path or the end.
bool bracketsEnclose(QStringView text, qsizetype start, qsizetype urlEnd)
{
    for (qsizetype i = start; i < urlEnd; ++i) {
        if (text[i] == u']')
            return false;
        if (text[i] != u'[')
            continue;
        if (i != start && text[i - 1] != u'@')
            return false;
        const qsizetype close = text.first(urlEnd).indexOf(u']', i + 1);
        if (close < 0 || !isAddressLiteral(text.sliced(i + 1, close - i - 1)))
            return false;
        if (close + 1 < urlEnd && text[close + 1] != u':' && !endsPath(text[close + 1]))
            return false;
        i = close;
    }
    return true;
}

// The first ":" of the server part outside a bracketed address; -1 for none.
qsizetype firstColon(QStringView text, qsizetype start, qsizetype urlEnd)
{
    bool bracketed = false;
    for (qsizetype i = start; i < urlEnd; ++i) {
        if (text[i] == u'[' || text[i] == u']')
            bracketed = text[i] == u'[';
        else if (text[i] == u':' && !bracketed)
            return i;
    }
    return -1;
}

// Whether the text before a ":" can be a user a password follows: never one holding a bracket,
// and a "\" after an "@" is a Windows path after a server ("op@nas\media\a:b").
bool mayBeUser(QStringView user)
{
    if (user.contains(u'[') || user.contains(u']'))
        return false;
    const qsizetype at = user.indexOf(u'@');
    return at < 0 || !user.sliced(at).contains(u'\\');
}

// Every "@" after the ":" at `colon` that a server follows, with the end of that server: each one
// may end a password. Before the end URL readers find, a server will do as they take it
// ("op:pw@host "); past it, where the password would hold a "/", "?" or "#", only a name or an
// address a server can have.
QList<std::pair<qsizetype, qsizetype>> passwordEnds(QStringView text, qsizetype colon, qsizetype urlEnd)
{
    QList<std::pair<qsizetype, qsizetype>> ends;
    for (qsizetype at = text.indexOf(u'@', colon + 1); at >= 0; at = text.indexOf(u'@', at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && !endsPath(text[end]) && text[end] != u'@')
            ++end;
        if (end < text.size() && text[end] == u'@')
            continue;
        const QStringView server = text.sliced(at + 1, end - at - 1);
        const bool asUrlReadersTakeIt = at < urlEnd && !server.trimmed().isEmpty() &&
            !server.contains(u':') && !server.contains(u'[') && !server.contains(u']');
        if (namesServer(server) || asUrlReadersTakeIt)
            ends.append({at, end});
    }
    return ends;
}

// Where the server's port ends when the ":" at `colon` begins one, as URL readers read
// "nas:445/media" and "nas:/media": a server before it, digits or none after it, then the path or
// the end. A port before a query or a fragment names no destination, which has neither.
std::optional<qsizetype> portEnd(QStringView text, qsizetype start, qsizetype colon)
{
    const QStringView before = text.sliced(start, colon - start);
    if (!namesServer(before.sliced(before.lastIndexOf(u'@') + 1)))
        return std::nullopt;
    qsizetype end = colon + 1;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    if (end < text.size() && text[end] != u'/' && text[end] != u'\\')
        return std::nullopt;
    return end;
}

// Whether what may be a user's name, before `end`, holds a ":" written percent-encoded that an
// "@" of any kind follows.
bool encodesColonInUser(QStringView text, qsizetype start, qsizetype end)
{
    const qsizetype colon = text.sliced(start, end - start).indexOf(encodedColon, 0, Qt::CaseInsensitive);
    return colon >= 0 &&
        std::ranges::any_of(text.sliced(start + colon), [](QChar c) { return readsAs(c, u'@'); });
}

// Whether every server after an "@" past the ":" at `colon`, where a password holding a "/", "?"
// or "#" would end, is without brackets or a bracketed address: "op:1234/5678@nas]/share" and
// "op:1234/5678@[nas/share" hold a mistyped server's address, and a reading that stops at the
// first "/" would take "1234" for a port.
bool serversAfterAtsEnclose(QStringView text, qsizetype colon)
{
    for (qsizetype at = text.indexOf(u'@', colon + 1); at >= 0; at = text.indexOf(u'@', at + 1)) {
        qsizetype end = at + 1;
        while (end < text.size() && !endsPath(text[end]) && text[end] != u'@')
            ++end;
        const QStringView server = text.sliced(at + 1, end - at - 1);
        if ((server.contains(u'[') || server.contains(u']')) && !namesServer(server))
            return false;
    }
    return true;
}

// The one reading of an address's user information, for the password lifter and the destination
// reader alike. Every reading a reader may give is tried: the ":" as a port's, and a password
// from it to each "@" a server follows. Exactly one must name a server; with none, there is no
// password only where no "@" follows. Before that, an address holding a character some readers
// take for a separator, a bracket that encloses no server, or a scheme that is none reads two
// ways whatever follows.
UserInfo readUserInfo(QStringView text, ServerStart start)
{
    using ServerPassword::Reading;
    const qsizetype s = start.at;
    const qsizetype urlEnd = urlServerEnd(text, s);
    const qsizetype end = readEnd(text, s, urlEnd);
    if (start.notScheme)
        return notSchemeRefused(text, s, end);
    if (std::ranges::any_of(text.sliced(s, end - s), isLookalike))
        return refused(text, s, end, Reading::lookalike);
    const qsizetype colon = firstColon(text, s, urlEnd);
    if (!bracketsEnclose(text, s, urlEnd) || (colon >= 0 && !serversAfterAtsEnclose(text, colon)))
        return refused(text, s, end, Reading::bracket);
    if (encodesColonInUser(text, s, colon < 0 ? urlEnd : colon))
        return refused(text, s, end, Reading::lookalike);
    if (colon < 0)
        return withoutPassword(text, s, urlEnd);
    const std::optional<qsizetype> port = portEnd(text, s, colon);
    const auto passwords = mayBeUser(text.sliced(s, colon - s)) ? passwordEnds(text, colon, urlEnd)
                                                                : QList<std::pair<qsizetype, qsizetype>>{};
    const qsizetype readings = (port ? 1 : 0) + passwords.size();
    // After a port, any "@" a user's password could end at, even one before a mistyped server
    // ("op:1234/5678@nas:x/share"), leaves what may be a password in the path.
    const bool atAfterPort = port && mayBeUser(text.sliced(s, colon - s)) && text.indexOf(u'@', *port) >= 0;
    if (readings == 1 && port && !atAfterPort)
        return withPort(text, s, colon, *port);
    if (readings == 1 && !port)
        return UserInfo{s, passwords.front().second, passwords.front().first, colon};
    if (readings == 0 && text.indexOf(u'@', colon + 1) < 0)
        return withoutPassword(text, s, urlEnd);
    return refused(text, s, end,
                   readings == 0 ? Reading::noEnd
                       : port    ? Reading::twoWays
                                 : Reading::manyEnds);
}

// The user information of the visible part of an address; none for a path on this computer. A
// character written percent-encoded is that character's data, never a separator: "%2F" or "%40"
// in a user name ends nothing.
QString decoded(QStringView typed);

// The scheme the server part is handed on with: the one typed, with its slashes or without, and
// for an address without one the share's.
QString schemeOf(QStringView text)
{
    const QStringView typed = ServerPassword::scheme(text);
    if (!typed.isEmpty())
        return typed.toString().toLower();
    const qsizetype bare = bareSchemeLength(text);
    return bare > 0 ? text.first(bare - 1).toString().toLower() : QStringLiteral("smb");
}

// The user, host and port as a reading of the user information takes them; none when the server
// part names no host.
std::optional<UrlServerReading::Server> ownServer(QStringView text, const UserInfo &info)
{
    const qsizetype hostStart = info.at < 0 ? info.start : info.at + 1;
    const QStringView server = text.sliced(hostStart, info.end - hostStart).trimmed();
    const qsizetype hostEnd = server.startsWith(u'[') ? server.indexOf(u']') + 1 : server.indexOf(u':');
    const QStringView host = hostEnd < 0 ? server : server.first(hostEnd);
    if (host.isEmpty())
        return std::nullopt;
    const QStringView port = server.sliced(host.size()).sliced(server.size() > host.size() ? 1 : 0);
    const qsizetype userEnd = info.colon >= 0 ? info.colon : info.at;
    return UrlServerReading::Server{
        info.at < 0 ? QString() : decoded(text.sliced(info.start, userEnd - info.start)), host.toString(),
        isDigits(port) ? std::optional<int>(port.toInt()) : std::nullopt};
}

std::optional<UserInfo> userInfo(QStringView text, bool relifting = false);

// Why a reading of the user information is not the one every reader gives, or none when it is.
// Qt's and libcurl's URL readers, where they read the address at all, must name the same user,
// host and port; a server part must name a host; and what is kept once the password is lifted must
// read the same way again, with no password left in it.
std::optional<ServerPassword::Reading> disagreement(QStringView text, const UserInfo &info, bool relifting)
{
    using ServerPassword::Reading;
    if (info.end == info.start)
        return std::nullopt;
    const std::optional<UrlServerReading::Server> own = ownServer(text, info);
    if (!own)
        return Reading::noServer;
    const QString url = schemeOf(text) + QStringLiteral("://") + text.sliced(info.start);
    for (const auto &other : {UrlServerReading::byQt(url), UrlServerReading::byCurl(url)}) {
        if (other && !UrlServerReading::sameServer(*own, *other))
            return info.colon >= 0 && other->port ? Reading::twoWays : Reading::readersDiffer;
    }
    if (info.colon < 0 || relifting)
        return std::nullopt;
    const QString kept = text.first(info.colon).toString() + text.sliced(info.at);
    const std::optional<UserInfo> again = userInfo(kept, true);
    if (!again || again->reading != Reading::one)
        return again ? again->reading : Reading::manyEnds;
    const QString server = text.sliced(info.start, info.colon - info.start).toString() +
        text.sliced(info.at, info.end - info.at);
    if (again->colon >= 0 || QStringView(kept).sliced(again->start, again->end - again->start) != server)
        return Reading::manyEnds;
    return std::nullopt;
}

// The user information every reader agrees on, or the address refused for the reason they don't.
// `relifting` reads what is kept of an address once its password is lifted.
std::optional<UserInfo> userInfo(QStringView text, bool relifting)
{
    const std::optional<ServerStart> start = serverStart(text);
    if (!start)
        return std::nullopt;
    const UserInfo info = readUserInfo(text, *start);
    if (info.reading != ServerPassword::Reading::one)
        return info;
    const std::optional<ServerPassword::Reading> differs = disagreement(text, info, relifting);
    if (!differs)
        return info;
    const qsizetype urlEnd = urlServerEnd(text, start->at);
    return refused(text, start->at, std::max(info.end, readEnd(text, start->at, urlEnd)), *differs);
}

// What stands for a run of characters that may be a password's in an address that is refused:
// the same for every reading, so the address is refused again for the same reason. Digits stay a
// port's, a name stays a server's (and hex digits in brackets an address's), blanks stay nothing.
QStringView placeholder(QStringView run, bool bracketed)
{
    const bool hex = std::ranges::all_of(run, [](QChar c) { return hexDigit(c.unicode()) >= 0; });
    if (isDigits(run) || (bracketed && hex))
        return u"0";
    if (std::ranges::all_of(run, isServerNameCharacter))
        return u"x";
    if (std::ranges::all_of(run, [](QChar c) { return c.isSpace(); }))
        return u" ";
    return u"*";
}

// The text with every run between separators of any kind replaced by its placeholder.
QString masked(QStringView text, bool bracketed)
{
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // A bracketed address keeps the "%" before its zone, and a ":" written "%3A" stays one.
        const qsizetype width = i < text.size() && isEncodedColonAt(text, i) ? encodedColon.size() : 1;
        const bool separator = i < text.size() &&
            (separators.contains(text[i]) || isLookalike(text[i]) || (bracketed && text[i] == u'%') ||
             width > 1);
        if (i < text.size() && !separator)
            continue;
        if (i > run)
            out += placeholder(text.sliced(run, i - run), bracketed);
        if (i < text.size()) {
            out += text.sliced(i, width);
            bracketed = text[i] == u'[' || (bracketed && text[i] != u']');
        }
        i += width - 1;
        run = i + 1;
    }
    return out;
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
    return UserInfo{typed(info->start), typed(info->end), typed(info->at),
                    typed(info->colon), info->colonSize,  info->reading};
}

// The first character of an address that some readers take for a separator, and the separator
// they read: a look-alike, or a ":" written percent-encoded.
std::pair<QString, QString> lookalikeIn(const QString &address)
{
    const auto found = std::ranges::find_if(address, isLookalike);
    if (found == address.end())
        return {encodedColon.toString(), QStringLiteral(":")};
    const QString read = SeparatorLookalike::readings(*found);
    const auto separator = std::ranges::find_if(read, [](QChar c) { return separators.contains(c); });
    return {QString(*found), separator == read.end() ? read : QString(*separator)};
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
    const qsizetype passwordStart = info->colon + info->colonSize;
    const QStringView password = QStringView(address).sliced(passwordStart, info->at - passwordStart);
    if (info->reading != Reading::one) {
        // What is masked may begin inside a bracketed address, whose colons are its own.
        const QStringView before = QStringView(address).sliced(info->start, passwordStart - info->start);
        const bool bracketed = before.lastIndexOf(u'[') > before.lastIndexOf(u']');
        return {address.left(passwordStart) + masked(password, bracketed) + address.mid(info->at),
                std::nullopt, info->reading};
    }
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
    const QString usePasswordField =
        QStringLiteral(" Type the password in the Password field, and the address "
                       "without it.");
    switch (lift(address).reading) {
    case Reading::one:
        return std::nullopt;
    case Reading::twoWays:
        return QStringLiteral("This address can be read two ways: what follows its first \":\" may be a port "
                              "or the start of a password.") +
            usePasswordField + QStringLiteral(" After a port, no folder name can hold an \"@\".");
    case Reading::manyEnds:
        return QStringLiteral("This address can be read two ways: its password may end at more than one "
                              "\"@\".") +
            usePasswordField;
    case Reading::lookalike: {
        const auto [held, read] = lookalikeIn(address);
        return QStringLiteral("This address holds \"%1\", which some programs read as \"%2\" and others "
                              "don't, so it can be read two ways. Type a plain \"%2\" instead.")
                   .arg(held, read) +
            usePasswordField;
    }
    case Reading::readersDiffer:
        return QStringLiteral("This address can be read two ways: programs don't agree on the server or "
                              "the user it names.") +
            usePasswordField;
    case Reading::noServer:
        return QStringLiteral("This address names no server. Type the server's name or address after "
                              "\"//\" and any user's \"@\", as in smb://nas/Media.");
    case Reading::bracket:
        return QStringLiteral("This address has a \"[\" or \"]\" that doesn't enclose a server's address "
                              "(as in [fd00::5]), so it can be read two ways.") +
            usePasswordField;
    case Reading::notScheme:
        return QStringLiteral(
                   "What comes before \"://\" in this address is no kind of server (smb, ftp, davs "
                   "and the like), so it can be read two ways. Type the kind of server before it.") +
            usePasswordField;
    case Reading::noEnd:
        break;
    }
    return QStringLiteral("This address can't be read: it is unclear where its password ends and the "
                          "server begins.") +
        usePasswordField;
}
