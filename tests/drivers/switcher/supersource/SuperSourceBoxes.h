#pragma once

#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <optional>

// A box with the fields the tests set; the rest keep their defaults.
inline SuperSourceBox box(bool enabled, std::optional<qint64> source, qint64 x, qint64 y, qint64 size)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.source = source;
    b.x = x;
    b.y = y;
    b.size = size;
    return b;
}
