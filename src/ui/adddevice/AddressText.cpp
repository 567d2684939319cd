/*
 * Reads address text into a host and port, judges whether a host is usable, and matches search
 * text against device types. Both parse() and isCompleteIPv4() leave number reading to
 * readDecimal(), which is stricter than QChar::isNumber() because that also accepts digits outside
 * ASCII. No function keeps state, and input that does not fit comes back as an empty optional,
 * false or the unsplit host.
 */
#include "ui/adddevice/AddressText.h"

#include "core/DeviceKind.h"
#include "core/TextRules.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

template <typename Pred>
QString trimmed(const QString &text, Pred trims)
{
    // The kept range is [begin, end). Text made up wholly of trimmed characters ends with begin
    // equal to end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trims(text.at(begin)))
        ++begin;
    while (end > begin && trims(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool onlyNumbers(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isNumber(); });
}

} // namespace

std::optional<qint64> AddressText::readDecimal(const QString &text)
{
    QStringView digits(text);
    // The sign is skipped for the digit check alone; the conversion below reads the full text,
    // sign included. A lone "+" is refused.
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    // This check is needed because toLongLong() would also accept surrounding whitespace. Its ok
    // flag then catches values beyond 64 bits.
    if (!std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

AddressText::Parsed AddressText::parse(const QString &text)
{
    QString rest = trimmed(text, [](QChar c) { return isBlank(c) || isLineBreak(c); });
    for (const QLatin1StringView prefix :
         {QLatin1StringView("http://"), QLatin1StringView("https://"), QLatin1StringView("tcp://")}) {
        if (rest.startsWith(prefix, Qt::CaseInsensitive))
            rest = rest.mid(prefix.size());
    }
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0)
        rest.truncate(slash);
    const QStringList pieces = rest.split(QLatin1Char(':'));
    // Exactly one colon marks a port. "::1" splits into three pieces and is left alone, and
    // "host:70000" fails the range and keeps its colon.
    if (pieces.size() == 2 && !pieces.at(1).isEmpty()) {
        const std::optional<qint64> port = readDecimal(pieces.at(1));
        if (port && *port >= 1 && *port <= 65535)
            return {trimBlanks(pieces.at(0)), int(*port)};
    }
    return {rest, std::nullopt};
}

bool AddressText::isCompleteIPv4(const QString &text)
{
    const QStringList pieces = trimBlanks(text).split(QLatin1Char('.'));
    if (pieces.size() != 4)
        return false;
    return std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) {
        // Both checks matter: onlyNumbers() refuses the sign that readDecimal() would allow, and
        // readDecimal() refuses non-ASCII digits. Leading zeros pass, so "010" reads as 10.
        if (piece.isEmpty() || piece.size() > 3 || !onlyNumbers(piece))
            return false;
        const std::optional<qint64> value = readDecimal(piece);
        return value && *value < 256;
    });
}

bool AddressText::isUsableHost(const QString &text)
{
    const QString host = trimBlanks(text);
    if (host.isEmpty())
        return false;
    // Text of numbers and dots alone is not taken for a host name, so an unfinished "10.0.0" is
    // refused.
    const bool hostName = std::any_of(host.cbegin(), host.cend(),
                                      [](QChar c) { return !c.isNumber() && c != QLatin1Char('.'); });
    return hostName || isCompleteIPv4(host);
}

bool AddDeviceSearch::contains(const QString &text, const QString &query)
{
    return text.contains(query, Qt::CaseInsensitive);
}

bool AddDeviceSearch::matches(RouterVendor vendor, const QString &query)
{
    const QString needle = trimBlanks(query);
    if (needle.isEmpty())
        return true;
    const std::array names = {RouterVendors::displayName(vendor), RouterVendors::subtitle(vendor),
                              RouterVendors::shortName(vendor),
                              DeviceKinds::groupNoun(RouterVendors::kind(vendor))};
    if (std::any_of(names.cbegin(), names.cend(),
                    [&](const QString &name) { return contains(name, needle); }))
        return true;
    const QStringList terms = RouterVendors::searchTerms(vendor);
    return std::any_of(terms.cbegin(), terms.cend(), [&](const QString &term) {
        // The second test lets a longer query match a term inside it. Terms under three characters
        // are left out of it, since they would turn up inside unrelated words.
        return contains(term, needle) || (term.size() >= 3 && contains(needle, term));
    });
}
