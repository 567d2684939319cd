#include "core/ServerPassword.h"

#include "core/TextRules.h"

namespace {

bool isSchemeCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
        c == u'-' || c == u'.';
}

// Where the server part begins: after blanks, any scheme and any slashes. None for a path on
// this computer.
std::optional<qsizetype> serverStart(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && isSpaceOrTab(text[at]))
        ++at;
    const QStringView rest = QStringView(text).sliced(at);
    const bool local = (rest.startsWith(u'/') && !rest.startsWith(u"//")) || rest.startsWith(u'~') ||
        rest.startsWith(u"file:", Qt::CaseInsensitive);
    if (local)
        return std::nullopt;
    if (const QStringView name = ServerPassword::scheme(rest); !name.isEmpty())
        at += name.size() + 1;
    while (at < text.size() && text[at] == u'/')
        ++at;
    return at;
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

namespace {

// The server part of an address: from its start to the first "/" after it, or the end.
struct ServerPart {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype at = -1; // the last "@" in it, where the user information ends; -1 for none
};

std::optional<ServerPart> serverPart(const QString &address)
{
    const std::optional<qsizetype> start = serverStart(address);
    if (!start)
        return std::nullopt;
    qsizetype end = address.indexOf(u'/', *start);
    if (end < 0)
        end = address.size();
    const qsizetype at = end == *start ? -1 : address.lastIndexOf(u'@', end - 1);
    return ServerPart{*start, end, at < *start ? -1 : at};
}

} // namespace

ServerPassword::Lifted ServerPassword::lift(const QString &address)
{
    const std::optional<ServerPart> part = serverPart(address);
    if (!part || part->at < 0)
        return {address, std::nullopt};
    const qsizetype colon = address.indexOf(u':', part->start);
    if (colon < 0 || colon > part->at)
        return {address, std::nullopt};
    return {address.left(colon) + address.mid(part->at), address.mid(colon + 1, part->at - colon - 1)};
}

QString ServerPassword::user(const QString &address)
{
    const std::optional<ServerPart> part = serverPart(address);
    if (!part || part->at < 0)
        return {};
    const QString info = address.mid(part->start, part->at - part->start);
    return info.section(u':', 0, 0);
}
