#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// Signal presence and format of one device input.
struct InputSignalStatus {
    bool present = false;
    std::optional<QString> format;

    bool operator==(const InputSignalStatus &) const = default;
};

inline size_t qHash(const InputSignalStatus &status, size_t seed = 0) noexcept
{
    return qHashMulti(seed, status.present, status.format.has_value(), status.format.value_or(QString()));
}
