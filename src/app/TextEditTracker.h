#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class ConnectionStore;
class TypingEditor;
class TypingUndo;
class QWidget;

// Feeds the typing tracker from the text widgets: it finds the editable field that has the focus
// in the active window, reports each of its edits and its end of editing, and keeps the Undo and
// Redo keys away from text widgets so that every Ctrl+Z goes through the Edit menu's routing
// (unless a panel owns the keys).
class TextEditTracker : public QObject {
    Q_OBJECT
public:
    TextEditTracker(TypingUndo &typing, ConnectionStore &store, QObject *parent = nullptr);
    ~TextEditTracker() override;

    // The editable text widget with the focus in the active window, or nullptr.
    static QWidget *focusedEditor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *now);
    TypingEditor *locate();

    TypingUndo &typing_;
    ConnectionStore &store_;
    QPointer<QWidget> followed_;
    QList<QMetaObject::Connection> links_;
    std::unique_ptr<TypingEditor> editor_;
    QPointer<QWidget> editorWidget_;
};
