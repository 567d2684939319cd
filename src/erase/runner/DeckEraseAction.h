#pragma once

#include "groups/fanout/GroupAction.h"

#include <QString>

#include <optional>

class RouterController;

// The group action "Erase" and its member refusal, which the device-group panel and the deck
// panel use to tell whether a unit may be erased now. Built here, beside the runner it asks,
// because the group actions sit a layer below the erase runner.
namespace DeckEraseAction {
GroupAction make(const QString &id, const QString &title, const QString &help);
std::optional<QString> memberRefusal(const RouterController &controller);
} // namespace DeckEraseAction
