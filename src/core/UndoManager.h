#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// The window's undo history. An edit registers the action that reverses it and names it for
// the Edit menu. Running an undo records what its action registers as the redo step (and a
// redo records onto the undo stack), so every edit that registers its own inverse is redoable
// with no extra work; the step recorded keeps the name of the edit, so Undo and Redo name the
// same edit. Each registration made outside a group is one step; a group makes one step of
// everything registered while it is open, and a group opened inside another folds into it. A
// new registration outside undo and redo clears the redo stack.
class UndoManager : public QObject {
    Q_OBJECT
public:
    explicit UndoManager(QObject *parent = nullptr);

    void registerUndo(std::function<void()> action);
    // The action is skipped when `target` no longer exists by the time it would run.
    void registerUndo(QObject *target, std::function<void()> action);
    // Names the open group; with none open, the step just registered. While undoing or redoing
    // the step being recorded keeps the name of the one it reverses.
    void setActionName(const QString &name);

    void beginUndoGrouping();
    void endUndoGrouping(); // without a matching begin, nothing happens
    int groupingLevel() const { return int(open_.size()); }

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    QString undoActionName() const;
    QString redoActionName() const;
    bool isUndoing() const { return mode_ == Mode::undoing; }
    bool isRedoing() const { return mode_ == Mode::redoing; }

    // Refused while a group is open or another undo or redo runs.
    void undo();
    void redo();
    void removeAllActions();

Q_SIGNALS:
    void changed(); // what can be undone or redone, or its name, may have changed

private:
    enum class Mode { idle, undoing, redoing };

    struct Step {
        QString name;
        std::vector<std::function<void()>> actions;
    };

    void replay(std::vector<Step> &from, std::vector<Step> &to, Mode mode);
    void notify();

    std::vector<Step> undoStack_;
    std::vector<Step> redoStack_;
    std::vector<Step> open_; // open groups, innermost last
    Mode mode_ = Mode::idle;
};
