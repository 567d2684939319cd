/*
 * Keeps a timeline of box states whose last entry is the present one, and moves entries between it
 * and a redo stack. Every call that alters either list emits the changed signal.
 */
#include "drivers/switcher/supersource/SuperSourceHistory.h"

SuperSourceHistory::SuperSourceHistory(QObject *parent)
    : QObject(parent)
{ }

void SuperSourceHistory::record(const State &boxes)
{
    if (boxes.isEmpty() || (!timeline_.isEmpty() && timeline_.last() == boxes))
        return;
    undone_.clear();
    timeline_.append(boxes);
    // Drops from the front, so the oldest states go and the present one stays.
    if (timeline_.size() > limit)
        timeline_.remove(0, timeline_.size() - limit);
    Q_EMIT changed();
}

std::optional<SuperSourceHistory::State> SuperSourceHistory::undo()
{
    // One entry must stay behind, as the present state to return.
    if (timeline_.size() < 2)
        return std::nullopt;
    undone_.append(timeline_.takeLast());
    Q_EMIT changed();
    return timeline_.last();
}

std::optional<SuperSourceHistory::State> SuperSourceHistory::redo()
{
    if (undone_.isEmpty())
        return std::nullopt;
    timeline_.append(undone_.takeLast());
    Q_EMIT changed();
    return timeline_.last();
}

void SuperSourceHistory::reset()
{
    if (timeline_.isEmpty() && undone_.isEmpty())
        return;
    timeline_.clear();
    undone_.clear();
    Q_EMIT changed();
}

#include "moc_SuperSourceHistory.cpp"
