/*
 * Turns a drive's free and total byte counts, given as text, into a used share and a short
 * percentage, written or spoken. read() rejects unusable input, and both text methods go through
 * band(), so they change wording at the same thresholds.
 */
#include "ui/deck/DriveCapacity.h"

#include "drivers/deck/HyperDeckConfig.h"

#include <algorithm>
#include <cmath>

namespace {
enum class Band { none, tiny, fraction, whole };

Band band(const DriveCapacity &capacity, double &percent)
{
    if (capacity.usedBytes() <= 0)
        return Band::none;
    percent = capacity.usedShare() * 100;
    if (percent >= 0.95)
        return Band::whole;
    return percent < 0.05 ? Band::tiny : Band::fraction;
}
} // namespace

std::optional<DriveCapacity> DriveCapacity::read(const std::optional<QString> &free,
                                                 const std::optional<QString> &total)
{
    const auto freeBytes = free ? HyperDeckConfig::wholeNumber(*free) : std::nullopt;
    const auto totalBytes = total ? HyperDeckConfig::wholeNumber(*total) : std::nullopt;
    // A total of zero is refused because it is the divisor later. A free count above the total
    // still passes.
    if (!freeBytes || !totalBytes || *totalBytes < 1 || *freeBytes < 0)
        return std::nullopt;
    return DriveCapacity{*freeBytes, *totalBytes};
}

double DriveCapacity::usedShare() const
{
    // Covers values that were not made by read().
    if (total < 1)
        return 0;
    return std::clamp(double(std::max<qint64>(usedBytes(), 0)) / double(total), 0.0, 1.0);
}

QString DriveCapacity::percentText(const QLocale &locale) const
{
    double percent = 0;
    switch (band(*this, percent)) {
    case Band::none:
        return QStringLiteral("0%");
    case Band::tiny:
        return QStringLiteral("<0.1%");
    case Band::whole:
        return QString::number(qint64(std::round(percent))) + u'%';
    case Band::fraction:
        break;
    }
    // Only this band has a decimal mark, so only it needs the locale: 0.5 reads "0,5%" in German.
    return locale.toString(percent, 'f', 1) + u'%';
}

QString DriveCapacity::percentSpoken(const QLocale &locale) const
{
    double percent = 0;
    switch (band(*this, percent)) {
    case Band::none:
        return QStringLiteral("0 percent");
    case Band::tiny:
        return QStringLiteral("under a tenth of a percent");
    case Band::whole:
        return QString::number(qint64(std::round(percent))) + QStringLiteral(" percent");
    case Band::fraction:
        break;
    }
    return locale.toString(percent, 'f', 1) + QStringLiteral(" percent");
}
