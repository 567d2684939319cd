#pragma once

#include "groups/fanout/GroupAction.h"

#include <QString>

#include <optional>

class HyperDeckEraseRunner;
class RouterController;

// The group action "Erase" and its member refusal, which the device-group panel and the deck
// panel use to tell whether a unit may be erased now. Built here, beside the runner it asks,
// because the group actions sit a layer below the erase runner.
namespace DeckEraseAction {
GroupAction make(const QString &id, const QString &title, const QString &help);
// `runner` answers whether the deck is being erased; the application's own unless a test gives one.
std::optional<QString> memberRefusal(const RouterController &controller,
                                     const HyperDeckEraseRunner *runner = nullptr);
} // namespace DeckEraseAction
