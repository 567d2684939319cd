#include "core/UndoManager.h"

#include <QPointer>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <utility>

UndoManager::UndoManager(QObject *parent)
    : QObject(parent)
{ }

void UndoManager::registerUndo(std::function<void()> action)
{
    if (mode_ == Mode::idle)
        redoStack_.clear();
    if (open_.empty())
        undoStack_.push_back({QString(), {std::move(action)}});
    else
        open_.back().actions.push_back(std::move(action));
    notify();
}

void UndoManager::registerUndo(QObject *target, std::function<void()> action)
{
    registerUndo([target = QPointer<QObject>(target), action = std::move(action)] {
        if (target)
            action();
    });
}

void UndoManager::setActionName(const QString &name)
{
    if (!open_.empty())
        open_.back().name = name;
    else if (!undoStack_.empty())
        undoStack_.back().name = name;
    notify();
}

void UndoManager::beginUndoGrouping()
{
    open_.push_back({});
}

// An inner group's actions join the outer group in order; its name stands in only for an
// outer group that has none of its own.
void UndoManager::endUndoGrouping()
{
    if (open_.empty() || (mode_ != Mode::idle && open_.size() == 1))
        return;
    Step closed = std::move(open_.back());
    open_.pop_back();
    if (closed.actions.empty())
        return;
    if (open_.empty()) {
        undoStack_.push_back(std::move(closed));
        notify();
        return;
    }
    Step &outer = open_.back();
    if (outer.name.isEmpty())
        outer.name = closed.name;
    std::ranges::move(closed.actions, std::back_inserter(outer.actions));
}

QString UndoManager::undoActionName() const
{
    return undoStack_.empty() ? QString() : undoStack_.back().name;
}

QString UndoManager::redoActionName() const
{
    return redoStack_.empty() ? QString() : redoStack_.back().name;
}

void UndoManager::undo()
{
    if (mode_ == Mode::idle && open_.empty() && canUndo())
        replay(undoStack_, redoStack_, Mode::undoing);
}

void UndoManager::redo()
{
    if (mode_ == Mode::idle && open_.empty() && canRedo())
        replay(redoStack_, undoStack_, Mode::redoing);
}

// Runs the top step of `from` last action first, collecting what the actions register as
// one step on `to`. The step keeps the name of the one it reverses, whatever the actions call
// their inverses: a redo is named by the edit it makes again ("Redo Group Rack" after undoing
// "Group Rack", not the "Delete Rack" that undoing it registered), as its undo was.
void UndoManager::replay(std::vector<Step> &from, std::vector<Step> &to, Mode mode)
{
    Step step = std::move(from.back());
    from.pop_back();
    mode_ = mode;
    open_.push_back({step.name, {}});
    for (std::function<void()> &action : std::views::reverse(step.actions))
        action();
    while (open_.size() > 1) // a group an action left open
        endUndoGrouping();
    Step recorded = std::move(open_.back());
    recorded.name = step.name;
    open_.clear();
    mode_ = Mode::idle;
    if (!recorded.actions.empty())
        to.push_back(std::move(recorded));
    notify();
}

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    for (Step &group : open_)
        group.actions.clear();
    notify();
}

void UndoManager::notify()
{
    if (mode_ == Mode::idle)
        Q_EMIT changed();
}

#include "moc_UndoManager.cpp"
