#include "core/MultiViewConfig.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace {

QStringList layoutPieces(const QMap<QString, QString> &raw)
{
    return raw.value(QStringLiteral("Layout"), QStringLiteral("2x2"))
        .toLower()
        .split(QLatin1Char('x'), Qt::SkipEmptyParts);
}

// A plain decimal: an optional sign and ASCII digits, nothing else (no blanks), within 64 bits.
std::optional<qint64> decimal(const QString &text)
{
    qsizetype at = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value))
            return std::nullopt;
    }
    return value;
}

bool fitsInt(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

bool MultiViewConfig::boolValue(const QString &key) const
{
    const auto it = raw.constFind(key);
    return it != raw.cend() && it->toLower() == QLatin1StringView("true");
}

bool MultiViewConfig::layoutRefused() const
{
    // The columns and rows are the first two pieces; what follows them is never read.
    const QStringList pieces = layoutPieces(raw).mid(0, 2);
    return std::any_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) {
        const auto number = decimal(piece);
        return number && *number > layoutSideLimit;
    });
}

int MultiViewConfig::viewCount() const
{
    if (layoutRefused())
        return 4;
    QList<qint64> numbers;
    for (const QString &piece : layoutPieces(raw)) {
        if (const auto number = decimal(piece))
            numbers.append(*number);
    }
    qint64 product = 0;
    // A layout too large to count is no layout this application can show.
    if (numbers.size() != 2 || __builtin_mul_overflow(numbers[0], numbers[1], &product) || !fitsInt(product))
        return 4;
    return static_cast<int>(product);
}

int MultiViewConfig::columns() const
{
    if (layoutRefused())
        return 2;
    const QStringList pieces = layoutPieces(raw);
    const auto first = pieces.isEmpty() ? std::nullopt : decimal(pieces.first());
    return first && fitsInt(*first) ? static_cast<int>(*first) : 2;
}
