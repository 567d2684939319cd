#pragma once

#include <QList>

struct SuperSourceAnimation;
struct SuperSourceBox;

// Turns a recall into the box arrays to apply one after another, the first at once and each
// following one an animation interval later. Pure; callable from any thread.
namespace SuperSourceTween {
using Step = QList<SuperSourceBox>;
// No steps when either side has no boxes; one step when not animated; otherwise 12 to 72 steps,
// the last equal to the target except that leaving boxes sit beyond the canvas edge.
QList<Step> steps(const QList<SuperSourceBox> &from, const QList<SuperSourceBox> &to,
                  const SuperSourceAnimation &animation);
} // namespace SuperSourceTween
