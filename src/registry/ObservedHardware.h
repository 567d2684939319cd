#pragma once

#include <QString>

#include <optional>

// The unit that answered over an entry's present connection: its namespaced identity and the
// name it reported for itself (trimmed; none when it reported none or an empty one).
struct ObservedHardware {
    QString hardwareID;
    std::optional<QString> name;

    bool operator==(const ObservedHardware &) const = default;
};
