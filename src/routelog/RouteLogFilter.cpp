#include "routelog/RouteLogFilter.h"

#include "core/Overloaded.h"
#include "core/TextRules.h"

#include <QStringList>

namespace {
// An optional sign and ASCII digits only, within the 64-bit range.
std::optional<qint64> decimalInteger(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.startsWith(u'+') ? digits.toLongLong(&ok) : text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Letters in the Unicode sense, code point by code point.
qsizetype letterPrefixLength(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t point = text.at(i).isHighSurrogate() && i + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
            : char32_t(text.at(i).unicode());
        if (!QChar::isLetter(point))
            break;
        i += QChar::requiresSurrogates(point) ? 2 : 1;
    }
    return i;
}

// `number` is 1-based, as typed.
bool matchesSourceNumber(const RouteLogEntry &entry, qint64 number)
{
    const std::optional<qint64> prior = entry.prior.sourceIndex();
    return (entry.to && *entry.to + 1 == number) || (prior && *prior + 1 == number);
}
} // namespace

RouteLogFilter RouteLogFilter::make(std::optional<RouteLogOrigin> origin, const QString &search,
                                    std::optional<qint64> destination, std::optional<qint64> source)
{
    return RouteLogFilter{origin, search, destination, source, parse(search)};
}

RouteLogFilter RouteLogFilter::everything()
{
    return RouteLogFilter{};
}

RouteLogFilter::Needle RouteLogFilter::parse(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return Needle{};
    if (const std::optional<qint64> number = decimalInteger(t))
        return Needle{Needle::Number{*number}};
    const qsizetype prefixLength = letterPrefixLength(t);
    const QString prefix = t.left(prefixLength);
    const std::optional<qint64> number = decimalInteger(trimSpacesAndTabs(QStringView(t).mid(prefixLength)));
    if (number && (prefix == u"out" || prefix == u"o" || prefix == u"d"))
        return Needle{Needle::Destination{*number}};
    if (number && (prefix == u"in" || prefix == u"i"))
        return Needle{Needle::Source{*number}};
    return Needle{Needle::Text{t}};
}

bool RouteLogFilter::matches(const RouteLogEntry &entry) const
{
    if (origin && entry.origin != origin)
        return false;
    if (destination && entry.destination != *destination)
        return false;
    if (source && !matchesSourceNumber(entry, *source + 1))
        return false;
    return std::visit(Overloaded{
                          [&](const Needle::Destination &n) { return entry.destination + 1 == n.number; },
                          [&](const Needle::Source &n) { return matchesSourceNumber(entry, n.number); },
                          [&](const Needle::Number &n) {
                              return entry.destination + 1 == n.number ||
                                  matchesSourceNumber(entry, n.number);
                          },
                          [&](const Needle::Text &n) { return entry.searchKey().contains(n.text); },
                          [](const Needle::None &) { return true; },
                      },
                      needle.value);
}

QString RouteLogFilter::description() const
{
    QStringList parts;
    if (origin) {
        switch (*origin) {
        case RouteLogOrigin::here:
            parts << QStringLiteral("This computer");
            break;
        case RouteLogOrigin::elsewhere:
            parts << QStringLiteral("Another controller");
            break;
        case RouteLogOrigin::whileAway:
            parts << QStringLiteral("While away");
            break;
        case RouteLogOrigin::osc:
            parts << QStringLiteral("OSC");
            break;
        }
    }
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        parts << QStringLiteral("search “") + trimmed + QStringLiteral("”");
    if (destination)
        parts << QStringLiteral("OUT ") + QString::number(*destination + 1) + QStringLiteral(" only");
    if (source)
        parts << QStringLiteral("IN ") + QString::number(*source + 1) + QStringLiteral(" only");
    return parts.join(QStringLiteral(" · "));
}

bool RouteLogFilter::narrows() const
{
    return origin || destination || source || !std::holds_alternative<Needle::None>(needle.value);
}
