#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <variant>

// The named system colours a device type is drawn in. The engine has no GUI library, so a colour
// travels as this name (or as a hue below) and the views turn it into concrete colour values.
enum class Tint {
    blue,
    purple,
    teal,
    indigo,
    mint,
    orange,
    cyan,
    pink,
    yellow,
    red,
    green,
    gray,
    brown,
};

inline size_t qHash(Tint tint, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tint), seed);
}

// A colour given by hue, saturation and brightness, each a fraction from 0 to 1.
struct HsbColor {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;

    bool operator==(const HsbColor &) const = default;
};

// A device's colour: either its type's named tint or an operator-chosen hue.
using AccentColor = std::variant<Tint, HsbColor>;
