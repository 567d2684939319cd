#pragma once

#include <QString>

#include <optional>

class ConnectionStore;
class TypingEditor;
class TypingUndo;
class UndoManager;

// Where Edit ▸ Undo and Redo act: the text being typed, the selected device's last route, or the
// window's undo history of device and group edits.
enum class UndoTarget { none, typing, route, store };

// What the routing reads, gathered once per recomputation.
struct UndoInputs {
    TypingEditor *editor = nullptr; // the focused field, only while typing counts
    std::optional<QString> editorUndoName;
    std::optional<QString> routeLabel; // present while route undo is available
    UndoManager *store = nullptr;
    int panelsOwningUndoKey = 0;
};

struct UndoItemState {
    QString title;
    bool enabled = false;
    UndoTarget target = UndoTarget::none;
    bool operator==(const UndoItemState &) const = default;
};

namespace UndoRouting {
UndoInputs gather(ConnectionStore &store, const TypingUndo &typing);
UndoItemState undo(const UndoInputs &inputs);
UndoItemState redo(const UndoInputs &inputs);
// Runs the item's action; a panel owning the keys does not stop a menu click.
void performUndo(ConnectionStore &store, TypingUndo &typing);
void performRedo(ConnectionStore &store, TypingUndo &typing);
} // namespace UndoRouting
