#pragma once

#include "core/RouterConnection.h"
#include "core/RouterVendor.h"

#include <variant>

// The device editor sheet to show: a new device of a vendor, or an existing entry.
struct EditorTarget {
    struct New {
        RouterVendor vendor;
        bool operator==(const New &) const = default;
    };
    struct Existing {
        RouterConnection connection;
        bool operator==(const Existing &) const = default;
    };

    std::variant<New, Existing> value;

    bool operator==(const EditorTarget &) const = default;
};
