#include "core/ServerPassword.h"

#include "core/HexDigit.h"

#include <QByteArray>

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

// The user information of an address, as positions in the text it was read from.
struct UserInfo {
    qsizetype start = 0;
    qsizetype at = -1; // the "@" that ends it; -1 for none
    qsizetype colon = -1; // the ":" before a password; -1 for none
};

// Read as every URL reader reads it: the server part runs to the first "/", "?" or "#", and
// its user information to the last "@" in it, so an "@" in a path, a query or a bracketed
// address's own ":" is never taken for part of a login. A character written percent-encoded is
// that character's data, never a separator: "%2F" or "%40" in a user name ends nothing.
std::optional<UserInfo> userInfo(QStringView text)
{
    const std::optional<qsizetype> start = serverStart(text);
    if (!start)
        return std::nullopt;
    qsizetype end = *start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    const QStringView authority = text.sliced(*start, end - *start);
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at < 0)
        return UserInfo{*start};
    const qsizetype colon = authority.first(at).indexOf(u':');
    return UserInfo{*start, *start + at, colon < 0 ? -1 : *start + colon};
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
    return UserInfo{typed(info->start), typed(info->at), typed(info->colon)};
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
    const QStringView password = QStringView(address).sliced(info->colon + 1, info->at - info->colon - 1);
    return {address.left(info->colon) + address.mid(info->at), decoded(password)};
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
