#include "drivers/devices/PJLinkAnswer.h"

std::optional<PJLinkAnswer> PJLinkAnswer::parse(const QString &line)
{
    if (line.size() < 7 || line.at(0) != QLatin1Char('%') || line.at(6) != QLatin1Char('='))
        return std::nullopt;
    if (line.at(1) != QLatin1Char('1') && line.at(1) != QLatin1Char('2'))
        return std::nullopt;
    return PJLinkAnswer{line.mid(2, 4).toUpper(), line.mid(7), std::nullopt};
}
