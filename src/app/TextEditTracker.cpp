/*
 * Connects the focused text field to TypingUndo in two ways. On request, locate() wraps the field
 * in an adapter through which its own history can be undone; on each focus change, follow() moves
 * the signal links to the new field so that its edits are reported. An event filter on the whole
 * application handles the undo keys and the end of editing in multi-line fields. TypingUndo holds
 * a callback into the tracker, so it must outlive it.
 */
#include "app/TextEditTracker.h"

#include "core/TypingEditor.h"
#include "core/TypingUndo.h"
#include "registry/ConnectionStore.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
// A spin box edits through its own line edit.
QLineEdit *lineEditOf(QWidget *widget)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>();
    return nullptr;
}

// Read-only widgets give nullptr here, whereas lineEditOf() returns read-only fields too and
// leaves that check to its caller.
QTextDocument *documentOf(QWidget *widget)
{
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->isReadOnly() ? nullptr : text->document();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return plain->isReadOnly() ? nullptr : plain->document();
    return nullptr;
}

// Adapts a single-line field. The guarded pointer lets the adapter outlast its field: once that is
// destroyed, it reports no history and its actions do nothing.
class LineEditor final : public TypingEditor {
public:
    explicit LineEditor(QLineEdit *line)
        : line_(line)
    { }
    bool hasUndoHistory() const override { return line_ != nullptr; }
    bool canUndo() const override { return line_ && line_->isUndoAvailable(); }
    bool canRedo() const override { return line_ && line_->isRedoAvailable(); }
    QString undoActionName() const override { return {}; }
    void undo() override
    {
        if (line_)
            line_->undo();
    }
    void redo() override
    {
        if (line_)
            line_->redo();
    }

private:
    QPointer<QLineEdit> line_;
};

// Adapts a document, which unlike a line field can have its history switched off; hasUndoHistory()
// is then false although the document is alive.
class DocumentEditor final : public TypingEditor {
public:
    explicit DocumentEditor(QTextDocument *document)
        : document_(document)
    { }
    bool hasUndoHistory() const override { return document_ && document_->isUndoRedoEnabled(); }
    bool canUndo() const override { return document_ && document_->isUndoAvailable(); }
    bool canRedo() const override { return document_ && document_->isRedoAvailable(); }
    QString undoActionName() const override { return {}; }
    void undo() override
    {
        if (document_)
            document_->undo();
    }
    void redo() override
    {
        if (document_)
            document_->redo();
    }

private:
    QPointer<QTextDocument> document_;
};

bool isUndoKey(const QKeyEvent &key)
{
    const QKeySequence pressed(key.keyCombination());
    // Redo can have several keys on a platform, and QKeySequence(Redo) holds just the first, so
    // the full binding list is searched as well.
    return pressed == QKeySequence(QKeySequence::Undo) || pressed == QKeySequence(QKeySequence::Redo) ||
        QKeySequence::keyBindings(QKeySequence::Redo).contains(pressed);
}
} // namespace

TextEditTracker::TextEditTracker(TypingUndo &typing, ConnectionStore &store, QObject *parent)
    : QObject(parent)
    , typing_(typing)
    , store_(store)
{
    typing_.setEditorLocator([this] { return locate(); });
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

TextEditTracker::~TextEditTracker()
{
    // The locator captures this tracker, so it must be withdrawn before the tracker is gone.
    typing_.setEditorLocator({});
}

QWidget *TextEditTracker::focusedEditor()
{
    QWidget *focus = QApplication::focusWidget();
    // A field that keeps the focus in a window other than the active one does not count.
    if (!focus || focus->window() != QApplication::activeWindow())
        return nullptr;
    if (QLineEdit *line = lineEditOf(focus))
        return line->isReadOnly() ? nullptr : focus;
    return documentOf(focus) ? focus : nullptr;
}

TypingEditor *TextEditTracker::locate()
{
    QWidget *focused = focusedEditor();
    if (!focused)
        return nullptr;
    // The adapter is reused while the same widget has the focus. Moving to another field destroys
    // it, so a pointer returned earlier must not be kept. If the old widget was deleted,
    // editorWidget_ is null and cannot match a new widget at the same address.
    if (focused != editorWidget_) {
        editorWidget_ = focused;
        if (QLineEdit *line = lineEditOf(focused))
            editor_ = std::make_unique<LineEditor>(line);
        else
            editor_ = std::make_unique<DocumentEditor>(documentOf(focused));
    }
    return editor_.get();
}

void TextEditTracker::follow(QWidget *now)
{
    // The previous field is unlinked first, also when nothing takes the focus, so edits are
    // reported from one field at a time.
    for (const QMetaObject::Connection &link : std::as_const(links_))
        disconnect(link);
    links_.clear();
    followed_ = nullptr;
    if (!now)
        return;
    if (QLineEdit *line = lineEditOf(now)) {
        followed_ = line;
        // textEdited leaves out changes made by setText(), so only the operator's edits count.
        links_ = {connect(line, &QLineEdit::textEdited, &typing_, &TypingUndo::editorDidChange),
                  connect(line, &QLineEdit::editingFinished, &typing_, &TypingUndo::editorDidEndEditing)};
    } else if (QTextDocument *document = documentOf(now)) {
        followed_ = now;
        // A document has no editingFinished signal; eventFilter() reports its end of editing
        // instead, which is why followed_ holds the widget here.
        links_ = {connect(document, &QTextDocument::contentsChanged, &typing_, &TypingUndo::editorDidChange)};
    }
}

bool TextEditTracker::eventFilter(QObject *watched, QEvent *event)
{
    // Text widgets claim Ctrl+Z for themselves; the menu takes it back unless a panel owns the
    // keys, in which case they reach the panel untouched.
    if (event->type() == QEvent::ShortcutOverride && store_.panelsOwningUndoKey() == 0 &&
        watched->isWidgetType() &&
        (lineEditOf(static_cast<QWidget *>(watched)) || documentOf(static_cast<QWidget *>(watched))) &&
        isUndoKey(*static_cast<QKeyEvent *>(event))) {
        // Returning true keeps the widget from accepting the override, and the ignored event lets
        // Qt go on to match the key as a shortcut.
        event->ignore();
        return true;
    }
    // Qt delivers FocusOut before focusChanged, so followed_ still names the field being left.
    // Line fields are excluded because editingFinished already reports them. The event then
    // continues to the widget.
    if (event->type() == QEvent::FocusOut && watched == followed_ && documentOf(followed_))
        typing_.editorDidEndEditing();
    return QObject::eventFilter(watched, event);
}

#include "moc_TextEditTracker.cpp"
