#pragma once

#include "drivers/switcher/supersource/SuperSourceAnimation.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

// A tile's recall fires when the pointer goes down, not when it comes up: a shot is called on
// the beat. The press sets the latch and fires; the click that completes the press finds the
// latch set and does nothing; the latch clears on the next turn of the event loop, so a press
// dragged off the tile still fires once. Keys and assistive technology activate without a press
// and fire through `activate`.
namespace FireOnPress {
struct Latch {
    bool pressFired = false;
};
// The pointer went down on an enabled tile.
void press(Latch &latch, const std::function<void()> &fire);
// The pointer came up, on the tile or elsewhere. The latch is shared so that the queued clear
// never outlives it.
void release(const std::shared_ptr<Latch> &latch);
// The tile's own action: a completed click, Return or Space, a shortcut, an accessible press.
void activate(Latch &latch, const std::function<void()> &fire);
} // namespace FireOnPress

// Return presses the button unless a take would go to air.
void defaultUnlessLive(QPushButton *button, bool isLive);

// The recall card's summary of what a recall sends.
QString recallSummary(const SuperSourceAnimation &animation);
