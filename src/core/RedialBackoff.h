#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>

// How long to wait before dialling a dropped device, or one connection of it, again: twice as
// long after each failed attempt, from 2 s up to 30 s.
namespace RedialBackoff {

inline constexpr std::array<qint64, 5> seconds{2, 4, 8, 16, 30};

constexpr qint64 afterFailures(int failures)
{
    return seconds[std::min<std::size_t>(std::size_t(std::max(failures, 0)), seconds.size() - 1)];
}

} // namespace RedialBackoff
