/*
 * Turns easing curves into their text names and back, and computes progress along them. The lookup
 * by name goes through the same switch that writes the names, so both directions agree.
 */
#include "drivers/switcher/supersource/SuperSourceEasing.h"

QString rawValue(SuperSourceEasing easing)
{
    switch (easing) {
    case SuperSourceEasing::linear:
        return QStringLiteral("linear");
    case SuperSourceEasing::easeIn:
        return QStringLiteral("easeIn");
    case SuperSourceEasing::easeOut:
        return QStringLiteral("easeOut");
    case SuperSourceEasing::easeInOut:
        return QStringLiteral("easeInOut");
    }
    return {};
}

std::optional<SuperSourceEasing> superSourceEasingFromRaw(QStringView name)
{
    for (const SuperSourceEasing easing : allSuperSourceEasings) {
        if (name == rawValue(easing))
            return easing;
    }
    return std::nullopt;
}

double eased(SuperSourceEasing easing, double t)
{
    switch (easing) {
    case SuperSourceEasing::linear:
        return t;
    case SuperSourceEasing::easeIn:
        return t * t;
    case SuperSourceEasing::easeOut:
        return t * (2 - t);
    case SuperSourceEasing::easeInOut:
        // The halves meet at t = 0.5, where the second gives 0.5 * (4 - 1) - 1 = 0.5, and t = 1
        // gives 1.
        return t < 0.5 ? 2 * t * t : t * (4 - 2 * t) - 1;
    }
    return t;
}
