/*
 * Chooses what Undo and Redo act on and what their menu items say. gather() takes a snapshot of
 * the state, from which undo() and redo() derive title, enabled flag and target without changing
 * anything. The perform functions look the state up afresh and must keep the same order of
 * precedence, or an item would act on something other than its title says.
 */
#include "app/UndoRouting.h"

#include "control/RouterController.h"
#include "core/TypingUndo.h"
#include "core/UndoManager.h"
#include "registry/ConnectionStore.h"

namespace {
// "Undo" with "Rename" gives "Undo Rename"; an empty name leaves the bare verb.
QString titled(const QString &verb, const QString &name)
{
    return name.isEmpty() ? verb : verb + QLatin1Char(' ') + name;
}

RouterController *routeController(ConnectionStore &store)
{
    const std::optional<QUuid> id = store.selectedConnectionID();
    RouterController *controller = id ? store.existingController(*id) : nullptr;
    // The non-empty check also lets gather() call constLast(), which needs an element.
    if (!controller || !controller->status().is<ConnectionStatus::Connected>() ||
        controller->undoStack().isEmpty())
        return nullptr;
    return controller;
}
} // namespace

UndoInputs UndoRouting::gather(ConnectionStore &store, const TypingUndo &typing)
{
    UndoInputs inputs;
    inputs.editor = typing.editor();
    // Presence, not content, marks typing as the target: a field without a name to offer still
    // sets an empty string.
    if (inputs.editor)
        inputs.editorUndoName = inputs.editor->hasUndoHistory() ? inputs.editor->undoActionName() : QString();
    if (RouterController *controller = routeController(store))
        inputs.routeLabel = controller->undoStack().constLast().label;
    inputs.store = store.undoManager();
    inputs.panelsOwningUndoKey = store.panelsOwningUndoKey();
    return inputs;
}

UndoItemState UndoRouting::undo(const UndoInputs &in)
{
    const QString verb = QStringLiteral("Undo");
    const bool keysFree = in.panelsOwningUndoKey == 0;
    // A focused field with nothing to undo gives a disabled item; it does not fall through to the
    // route or the store.
    if (in.editorUndoName) {
        const bool can = in.editor && in.editor->hasUndoHistory() && in.editor->canUndo();
        return {titled(verb, *in.editorUndoName), keysFree && can, UndoTarget::typing};
    }
    if (in.routeLabel)
        return {titled(verb, *in.routeLabel), keysFree, UndoTarget::route};
    if (in.store)
        return {titled(verb, in.store->undoActionName()), keysFree && in.store->canUndo(), UndoTarget::store};
    return {verb, false, UndoTarget::none};
}

UndoItemState UndoRouting::redo(const UndoInputs &in)
{
    const QString verb = QStringLiteral("Redo");
    const bool keysFree = in.panelsOwningUndoKey == 0;
    if (in.editorUndoName) {
        const bool history = in.editor && in.editor->hasUndoHistory();
        // A field without a history of its own leaves the title to the window's history.
        const QString title = history || !in.store ? verb : titled(verb, in.store->redoActionName());
        return {title, keysFree && history && in.editor->canRedo(), UndoTarget::typing};
    }
    // Route undo has no redo: a route taken back is not offered again.
    if (in.store)
        return {titled(verb, in.store->redoActionName()), keysFree && in.store->canRedo(), UndoTarget::store};
    return {verb, false, UndoTarget::none};
}

void UndoRouting::performUndo(ConnectionStore &store, TypingUndo &typing)
{
    // Typing claims the action even when it has nothing to undo, matching the title shown.
    if (typing.editor()) {
        typing.undoTyping();
        return;
    }
    if (RouterController *controller = routeController(store)) {
        controller->undoLastRoute();
        return;
    }
    if (UndoManager *manager = store.undoManager())
        manager->undo();
}

void UndoRouting::performRedo(ConnectionStore &store, TypingUndo &typing)
{
    // Skips the route step, as redo() does.
    if (typing.editor()) {
        typing.redoTyping();
        return;
    }
    if (UndoManager *manager = store.undoManager())
        manager->redo();
}
