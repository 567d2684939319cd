#include "core/ServerPassword.h"

#include "core/TextRules.h"

namespace {

// Where the server part begins: after blanks, a known scheme and any slashes. None for a path
// on this computer.
std::optional<qsizetype> serverStart(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && isSpaceOrTab(text[at]))
        ++at;
    const QStringView rest = QStringView(text).sliced(at);
    if (rest.startsWith(u'/') || rest.startsWith(u'~') || rest.startsWith(u"file://", Qt::CaseInsensitive))
        return std::nullopt;
    for (const char16_t *scheme :
         {u"smb://", u"cifs://", u"afp://", u"nfs://", u"ftp://", u"https://", u"http://"}) {
        const QStringView prefix(scheme);
        if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
            at += prefix.size();
            break;
        }
    }
    while (at < text.size() && text[at] == u'/')
        ++at;
    return at;
}

} // namespace

ServerPassword::Lifted ServerPassword::lift(const QString &address)
{
    const std::optional<qsizetype> start = serverStart(address);
    if (!start)
        return {address, std::nullopt};
    qsizetype end = address.indexOf(u'/', *start);
    if (end < 0)
        end = address.size();
    if (end == *start)
        return {address, std::nullopt};
    const qsizetype at = address.lastIndexOf(u'@', end - 1);
    if (at < *start)
        return {address, std::nullopt};
    const qsizetype colon = address.indexOf(u':', *start);
    if (colon < 0 || colon > at)
        return {address, std::nullopt};
    return {address.left(colon) + address.mid(at), address.mid(colon + 1, at - colon - 1)};
}
