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

// Where readers split an address.
constexpr QStringView separators = u":@/?#[]\\";

// What a reader that maps compatibility characters before it splits an address (as the rules for
// international host names do) reads the character as.
QString compatible(QChar c)
{
    return QString(c).normalized(QString::NormalizationForm_KC);
}

// A character that such a reader takes for a separator and others keep as it is: the fullwidth
// "＠" and "：", the small "﹫", the fullwidth "／" and their kind.
bool isLookalike(QChar c)
{
    if (c.unicode() < 0x80)
        return false;
    const QString mapped = compatible(c);
    return mapped != QString(c) &&
        std::ranges::any_of(mapped, [](QChar m) { return separators.contains(m); });
}

// Whether some reader takes the character for the separator.
bool readsAs(QChar c, QChar separator)
{
    return c == separator || (isLookalike(c) && compatible(c).contains(separator));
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
    const bool notScheme =
        mark >= 0 && (name.isEmpty() || name.size() != mark) && !text.first(mark).contains(u':');
    qsizetype at = notScheme ? mark + 1 : name.isEmpty() ? bareSchemeLength(text) : name.size() + 1;
    while (at < text.size() && text[at] == u'/')
        ++at;
    return ServerStart{at, notScheme};
}

bool isServerNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u'~' || c == u'%';
}

// Whether `text` is a server as it follows the user information: a name or a bracketed address,
// with a port, an empty one ("nas:", as URL readers take it) or none.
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
    if (!std::ranges::any_of(part, [](QChar c) { return readsAs(c, u':'); }))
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
    while (colon < end && !readsAs(text[colon], u':'))
        ++colon;
    qsizetype at = end - 1;
    while (at > colon && !readsAs(text[at], u'@'))
        --at;
    if (colon >= end || at <= colon)
        return UserInfo{start, end, -1, -1, reading};
    return UserInfo{start, end, at, colon, reading};
}

// Whether every "[" of the server part as URL readers end it opens a server's address, at the
// start or right after the user's "@", and its "]" closes it before a port or the end.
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
        if (close < 0 || text.sliced(i + 1, close - i - 1).contains(u'['))
            return false;
        if (close + 1 < urlEnd && text[close + 1] != u':')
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
        return refused(text, s, end, Reading::notScheme);
    if (std::ranges::any_of(text.sliced(s, end - s), isLookalike))
        return refused(text, s, end, Reading::lookalike);
    if (!bracketsEnclose(text, s, urlEnd))
        return refused(text, s, end, Reading::bracket);
    const qsizetype colon = firstColon(text, s, urlEnd);
    if (colon < 0)
        return withoutPassword(text, s, urlEnd);
    const std::optional<qsizetype> port = portEnd(text, s, colon);
    const auto passwords = mayBeUser(text.sliced(s, colon - s)) ? passwordEnds(text, colon, urlEnd)
                                                                : QList<std::pair<qsizetype, qsizetype>>{};
    const qsizetype readings = (port ? 1 : 0) + passwords.size();
    if (readings == 1 && port)
        return withPort(text, s, colon, *port);
    if (readings == 1)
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
std::optional<UserInfo> userInfo(QStringView text)
{
    const std::optional<ServerStart> start = serverStart(text);
    if (!start)
        return std::nullopt;
    return readUserInfo(text, *start);
}

// What stands for a run of characters that may be a password's in an address that is refused:
// the same for every reading, so the address is refused again for the same reason. Digits stay a
// port's, a name stays a server's, blanks stay nothing.
QStringView placeholder(QStringView run)
{
    if (isDigits(run))
        return u"0";
    if (std::ranges::all_of(run, isServerNameCharacter))
        return u"x";
    if (std::ranges::all_of(run, [](QChar c) { return c.isSpace(); }))
        return u" ";
    return u"*";
}

// The text with every run between separators of any kind replaced by its placeholder.
QString masked(QStringView text)
{
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i < text.size() && (separators.contains(text[i]) || isLookalike(text[i]));
        if (i < text.size() && !separator)
            continue;
        if (i > run)
            out += placeholder(text.sliced(run, i - run));
        if (i < text.size())
            out += text[i];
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
    if (info->reading != Reading::one)
        return {address.left(info->colon + 1) + masked(password) + address.mid(info->at), std::nullopt,
                info->reading};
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
        const auto found = std::ranges::find_if(address, isLookalike);
        const QString mapped = found == address.end() ? QString() : compatible(*found);
        return QStringLiteral("This address holds \"%1\", which some programs read as \"%2\" and others "
                              "don't, so it can be read two ways. Type a plain \"%2\" instead.")
                   .arg(found == address.end() ? QString() : QString(*found), mapped) +
            usePasswordField;
    }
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
