#pragma once

#include "core/RouterConnection.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What the add sheet hands the device editor when it opens it for a new device.
struct AddDeviceSeed {
    // The record the editor starts from; its id is the id the new device will have.
    RouterConnection draft;
    // The record stems from a device that announced itself; its address came from the device.
    bool fromDiscovery = false;
    // Why the announced device is opened by hand: it did not answer.
    std::optional<QString> unreachableNotice;
    // The name the system chose; the editor may replace the name while it still equals this.
    std::optional<QString> autoName;
    // Keyboard focus goes to the address field as the editor opens.
    bool focusAddress = true;

    bool operator==(const AddDeviceSeed &) const = default;
};

// One entry of the add sheet's navigation path (an empty path is the first screen).
namespace AddStages {
struct Details {
    AddDeviceSeed seed;
    bool operator==(const Details &) const = default;
};
struct Receipt {
    bool operator==(const Receipt &) const = default;
};
} // namespace AddStages

using AddStage = std::variant<AddStages::Details, AddStages::Receipt>;

// The commit buttons of the device editor, and which of them it offers in which state.
namespace AddCommit {

enum class Control { cancel, done, addAnother, add, save };

// "Cancel", "Done", "Add Another", "Add", "Save".
QString title(Control control);

// Whether the record's type has a next device of the same kind to add right after it.
bool allowsAnother(const RouterConnection &record);

// The controls, left to right, for an editor of an existing or a new record, embedded in the add
// sheet or standing alone, with or without something landed in its flow.
QList<Control> controls(bool existing, bool embedded, bool somethingLanded, bool typeAllowsAnother);

} // namespace AddCommit
