#include "core/TypingUndo.h"

TypingUndo::TypingUndo(QObject *parent)
    : QObject(parent)
{ }

// Lives for the whole process, like the menu items that observe it.
TypingUndo &TypingUndo::shared()
{
    static TypingUndo *const instance = new TypingUndo;
    return *instance;
}

void TypingUndo::setTypedSinceLastRoute(bool typed)
{
    if (typed == typedSinceLastRoute_)
        return;
    typedSinceLastRoute_ = typed;
    Q_EMIT typedSinceLastRouteChanged();
}

void TypingUndo::setRevision(qint64 revision)
{
    if (revision == revision_)
        return;
    revision_ = revision;
    Q_EMIT revisionChanged();
}

void TypingUndo::start()
{
    started_ = true;
}

TypingEditor *TypingUndo::editor() const
{
    if (!typedSinceLastRoute_ || !locator_)
        return nullptr;
    return locator_();
}

std::optional<QString> TypingUndo::editorUndoName() const
{
    const TypingEditor *focused = editor();
    if (!focused)
        return std::nullopt;
    return focused->hasUndoHistory() ? focused->undoActionName() : QString();
}

void TypingUndo::undoTyping()
{
    TypingEditor *focused = editor();
    if (!focused || !focused->hasUndoHistory() || !focused->canUndo())
        return;
    focused->undo();
    noteStack();
}

void TypingUndo::redoTyping()
{
    TypingEditor *focused = editor();
    if (!focused || !focused->hasUndoHistory() || !focused->canRedo())
        return;
    focused->redo();
    noteStack();
}

void TypingUndo::editorDidChange()
{
    if (!started_)
        return;
    setTypedSinceLastRoute(true);
    noteStack();
}

// The bump waits until the work that ended the edit is done, so that the menu re-reads the
// names once the field has settled.
void TypingUndo::editorDidEndEditing()
{
    if (!started_)
        return;
    QMetaObject::invokeMethod(
        this, [this] { setRevision(revision_ + 1); }, Qt::QueuedConnection);
}

void TypingUndo::noteStack()
{
    const TypingEditor *focused = editor();
    Seen snapshot;
    if (focused && focused->hasUndoHistory())
        snapshot = {focused->canUndo(), focused->canRedo(), focused->undoActionName()};
    if (snapshot == seen_)
        return;
    seen_ = snapshot;
    setRevision(revision_ + 1);
}

#include "moc_TypingUndo.cpp"
