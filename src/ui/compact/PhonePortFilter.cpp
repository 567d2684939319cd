#include "ui/compact/PhonePortFilter.h"

#include <charconv>
#include <cstdint>

namespace {
// The query's value when it is ASCII digits only and fits 64 bits; letters, signs, spaces and
// digits of other scripts make it a name query.
std::optional<qint64> numericValue(const QString &query)
{
    QByteArray digits;
    digits.reserve(query.size());
    for (const QChar c : query) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
        digits.append(char(c.unicode()));
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (error != std::errc() || end != digits.constData() + digits.size())
        return std::nullopt;
    return qint64(value);
}
} // namespace

namespace PhonePortFilter {
std::optional<int> rank(const QString &query, qint64 number, const QStringList &names)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return 0;
    if (const auto value = numericValue(q)) {
        if (*value == number)
            return 0;
        if (QString::number(number).startsWith(q))
            return 1;
    }
    // Case is folded, marks are not: "cafe" does not find "Café".
    for (const QString &name : names) {
        if (name.contains(q, Qt::CaseInsensitive))
            return 2;
    }
    return std::nullopt;
}
} // namespace PhonePortFilter
