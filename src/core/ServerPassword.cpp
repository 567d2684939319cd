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

// Where a server part that URL readers end too early really ends: "op:S3c#ret@nas/media" is
// read by them as the server "op" with the port "S3c", which is none. The password then runs to
// the first "@" that a server follows. Unreadable when an "@" comes later and no server follows
// any of them.
struct End {
    qsizetype at = 0;
    bool readable = true;
};

End passwordRunsOn(QStringView text, qsizetype from)
{
    bool anyAt = false;
    for (qsizetype at = text.indexOf(u'@', from); at >= 0; at = text.indexOf(u'@', at + 1)) {
        anyAt = true;
        qsizetype end = at + 1;
        while (end < text.size() && !endsPath(text[end]) && text[end] != u'@')
            ++end;
        if ((end == text.size() || text[end] != u'@') && namesServer(text.sliced(at + 1, end - at - 1)))
            return {end};
    }
    return {from, !anyAt};
}

// The one reading of where the server part ends, for the password lifter and the destination
// reader alike. As URL readers have it, at the first "/", "?" or "#"; at a "\" too, the way a
// Windows path is written ("nas\media"), unless an "@" follows it before the server part ends and
// none comes before it: then it is a domain's, as in "CORP\op:pw@nas". And where what URL readers
// take for the server is none, as when a password holds a "/", "?" or "#", past it.
End serverEnd(QStringView text, qsizetype start)
{
    qsizetype urlEnd = start;
    while (urlEnd < text.size() && text[urlEnd] != u'/' && text[urlEnd] != u'?' && text[urlEnd] != u'#')
        ++urlEnd;
    const qsizetype lastAt = text.first(urlEnd).lastIndexOf(u'@');
    qsizetype end = start;
    bool sawAt = false;
    for (; end < urlEnd; ++end) {
        if (text[end] == u'@')
            sawAt = true;
        else if (text[end] == u'\\' && (sawAt || end > lastAt))
            break;
    }
    const QStringView part = text.sliced(start, end - start);
    if (part.contains(u'@') || !part.contains(u':') || namesServer(part))
        return {end};
    return passwordRunsOn(text, end);
}

// The user information of an address, as positions in the text it was read from.
struct UserInfo {
    qsizetype start = 0;
    qsizetype end = 0; // where the server part ends
    qsizetype at = -1; // the "@" that ends it; -1 for none
    qsizetype colon = -1; // the ":" before a password; -1 for none
    bool readable = true;
};

// The user information runs to the last "@" of the server part, so that an "@" in a path, a
// query or a bracketed address's own ":" is never taken for part of a login. A character written
// percent-encoded is that character's data, never a separator: "%2F" or "%40" in a user name ends
// nothing. Where no server part can be read, the user information runs to the last "@", so that
// no password is left behind.
std::optional<UserInfo> userInfo(QStringView text)
{
    const std::optional<qsizetype> start = serverStart(text);
    if (!start)
        return std::nullopt;
    const End end = serverEnd(text, *start);
    const QStringView part = end.readable ? text.sliced(*start, end.at - *start) : text.sliced(*start);
    const qsizetype at = part.lastIndexOf(u'@');
    if (at < 0)
        return UserInfo{*start, end.at};
    const qsizetype colon = part.first(at).indexOf(u':');
    return UserInfo{*start, end.at, *start + at, colon < 0 ? -1 : *start + colon, end.readable};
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
    return UserInfo{typed(info->start), typed(info->end), typed(info->at), typed(info->colon),
                    info->readable};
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
        return {address, std::nullopt, !info || info->readable};
    const QStringView password = QStringView(address).sliced(info->colon + 1, info->at - info->colon - 1);
    return {address.left(info->colon) + address.mid(info->at), decoded(password), info->readable};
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
    if (!info || !info->readable)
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
