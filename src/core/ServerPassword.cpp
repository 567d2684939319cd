#include "core/ServerPassword.h"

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

// Where the server part begins: after any scheme and any slashes. None for a path on this computer.
std::optional<qsizetype> serverStart(QStringView text)
{
    const bool local = (text.startsWith(u'/') && !text.startsWith(u"//")) || text.startsWith(u'~') ||
        text.startsWith(u"file:", Qt::CaseInsensitive);
    if (local)
        return std::nullopt;
    qsizetype at = 0;
    if (const QStringView name = ServerPassword::scheme(text); !name.isEmpty())
        at = name.size() + 1;
    while (at < text.size() && text[at] == u'/')
        ++at;
    return at;
}

bool isPort(QStringView text)
{
    return !text.isEmpty() && text.size() <= 5 &&
        std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isServerNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_';
}

// Whether `text`, up to the next "/", is a server as it can follow the user information: a name
// or address, or an IPv6 address in brackets, with an optional port. It stops at the first
// character no server name holds, so that a run of "@" costs what it is long.
bool namesServer(QStringView text)
{
    qsizetype end = 0;
    if (text.startsWith(u'[')) {
        while (end < text.size() && text[end] != u']' && text[end] != u'/' && text[end] != u'@')
            ++end;
        if (end < 2 || end == text.size() || text[end] != u']')
            return false;
        ++end;
    } else {
        while (end < text.size() && isServerNameCharacter(text[end]))
            ++end;
        if (end == 0)
            return false;
    }
    if (end == text.size() || text[end] == u'/')
        return true;
    if (text[end] != u':')
        return false;
    qsizetype portEnd = end + 1;
    while (portEnd < text.size() && portEnd - end <= 6 && text[portEnd] != u'/')
        ++portEnd;
    return isPort(text.sliced(end + 1, portEnd - end - 1)) &&
        (portEnd == text.size() || text[portEnd] == u'/');
}

// The last "@" after `from` that a server follows, or -1.
qsizetype lastServerAt(QStringView text, qsizetype from)
{
    for (qsizetype at = text.lastIndexOf(u'@'); at > from; at = text.lastIndexOf(u'@', at - 1)) {
        if (namesServer(text.sliced(at + 1)))
            return at;
    }
    return -1;
}

// The user information of an address, as positions in the text it was read from.
struct UserInfo {
    qsizetype start = 0;
    qsizetype at = -1; // the "@" that ends it; -1 for none
    qsizetype colon = -1; // the ":" before a password; -1 for none
};

std::optional<UserInfo> userInfo(QStringView text)
{
    const std::optional<qsizetype> start = serverStart(text);
    if (!start)
        return std::nullopt;
    qsizetype slash = text.indexOf(u'/', *start);
    if (slash < 0)
        slash = text.size();
    // A user name holds no "/": the user, and a ":" that may begin a password, are in the first part.
    const QStringView first = text.sliced(*start, slash - *start);
    const qsizetype firstAt = first.lastIndexOf(u'@');
    const qsizetype colon = first.indexOf(u':');
    UserInfo info{*start, firstAt < 0 ? -1 : *start + firstAt, -1};
    if (colon < 0 || (firstAt >= 0 && colon > firstAt))
        return info; // no password, or a port after the server
    if (firstAt < 0 && isPort(first.sliced(colon + 1)))
        return info;
    // The password runs to the last "@" a server follows, whatever it holds; failing one, to the
    // last "@" of the first part, and failing that to the last "@" at all: what follows may be no
    // server this reader knows, but the password before it must not be kept.
    qsizetype at = lastServerAt(text, *start + colon);
    if (at < 0)
        at = firstAt >= 0 ? *start + firstAt : text.lastIndexOf(u'@');
    if (at <= *start + colon)
        return info;
    info.at = at;
    info.colon = *start + colon;
    return info;
}

// The address as it is read: ":", "@" and "/" written as "%3A", "%40" and "%2F" are the
// separators they stand for. `origin` maps each read position to the typed one.
struct Decoded {
    QString text;
    QList<qsizetype> origin; // one more entry than text, for the end
};

Decoded decodedSeparators(QStringView typed)
{
    Decoded decoded;
    decoded.text.reserve(typed.size());
    decoded.origin.reserve(typed.size() + 1);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        decoded.origin.append(i);
        if (typed[i] == u'%' && i + 2 < typed.size()) {
            const QString code = typed.sliced(i + 1, 2).toString().toUpper();
            const QChar separator = code == u"3A" ? u':'
                : code == u"40"                   ? u'@'
                : code == u"2F"                   ? u'/'
                                                  : QChar();
            if (!separator.isNull()) {
                decoded.text.append(separator);
                i += 2;
                continue;
            }
        }
        decoded.text.append(typed[i]);
    }
    decoded.origin.append(typed.size());
    return decoded;
}

// The user information in positions of `address` itself: the ":" and "@" found in the decoded
// text, each at the start of what was typed for it.
std::optional<UserInfo> typedUserInfo(const QString &address)
{
    const QStringView visible = visiblePart(address);
    const qsizetype offset = visible.isEmpty() ? 0 : visible.data() - address.data();
    const Decoded decoded = decodedSeparators(visible);
    std::optional<UserInfo> info = userInfo(decoded.text);
    if (!info)
        return std::nullopt;
    const auto typed = [&](qsizetype at) { return at < 0 ? at : offset + decoded.origin[at]; };
    return UserInfo{typed(info->start), typed(info->at), typed(info->colon)};
}

// How many characters of `address` the separator at `at` was typed with.
qsizetype separatorLength(const QString &address, qsizetype at)
{
    return address.at(at) == u'%' ? 3 : 1;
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
        return {address, std::nullopt};
    const qsizetype passwordStart = info->colon + separatorLength(address, info->colon);
    return {address.left(info->colon) + address.mid(info->at),
            address.mid(passwordStart, info->at - passwordStart)};
}

QString ServerPassword::user(const QString &address)
{
    const std::optional<UserInfo> info = typedUserInfo(address);
    if (!info || info->at < 0)
        return {};
    const qsizetype end = info->colon >= 0 ? info->colon : info->at;
    return address.mid(info->start, end - info->start);
}

QString ServerPassword::trimmed(const QString &address)
{
    const QStringView visible = visiblePart(address);
    return visible.size() == address.size() ? address : visible.toString();
}
