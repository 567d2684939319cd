#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The curves that map elapsed time to progress in an animated recall.
enum class SuperSourceEasing { linear, easeIn, easeOut, easeInOut };

inline constexpr std::array<SuperSourceEasing, 4> allSuperSourceEasings{
    SuperSourceEasing::linear, SuperSourceEasing::easeIn, SuperSourceEasing::easeOut,
    SuperSourceEasing::easeInOut};

QString rawValue(SuperSourceEasing easing);
std::optional<SuperSourceEasing> superSourceEasingFromRaw(QStringView name);
// Eased progress for t in 0…1.
double eased(SuperSourceEasing easing, double t);
