#pragma once

#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QList>
#include <QObject>

#include <optional>

// Undo and redo of a SuperSource's box arrangement: the workspace records complete box states
// and applies what undo and redo give back. At most 50 states are kept. Main thread only.
class SuperSourceHistory : public QObject {
    Q_OBJECT
public:
    using State = QList<SuperSourceBox>;
    static constexpr qsizetype limit = 50;

    explicit SuperSourceHistory(QObject *parent = nullptr);

    // Ignored when empty or equal to the present state; otherwise clears what could be redone.
    void record(const State &boxes);
    std::optional<State> undo();
    std::optional<State> redo();
    void reset();

    bool canUndo() const { return timeline_.size() >= 2; }
    bool canRedo() const { return !undone_.isEmpty(); }

Q_SIGNALS:
    void changed();

private:
    QList<State> timeline_; // oldest first; the last is the present state
    QList<State> undone_; // most recently undone last
};
