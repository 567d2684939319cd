#pragma once

#include "ui/design/SystemColor.h"

#include <QList>
#include <QString>

#include <optional>

class RouterController;
struct RouterState;

// What the compact take dock shows, read from the controller; `offerShown` is whether the dock
// holds an undo offer. Computed afresh at every change of the controller.
namespace PhoneDockRules {
struct Text {
    QString text;
    SystemColor color = SystemColor::label;
    bool operator==(const Text &) const = default;
};

enum class Row { staged, undo, idle, none };

struct Dock {
    bool directLine = false; // also the orange bar at the leading edge
    Row row = Row::none;
    Text first; // staged row
    Text second;
    bool takeEnabled = false;
    QString takeLabel;
    SystemColor takeTint = SystemColor::accent;
    QString idleHint;
    QString undoLabel; // the newest entry's label; empty with an empty stack
    int minimumHeight = 56;
    bool operator==(const Dock &) const = default;
};

// The controller is connected and has something to undo.
bool undoAvailable(const RouterController &controller);
// The newest take has settled on the device: nothing of it in flight, every crosspoint showing
// what it applied.
bool landed(const RouterController &controller);
std::optional<QString> targetText(const RouterState &state, const QList<int> &destinations);
std::optional<QString> armedDestinationText(const RouterController &controller);
QString takeAccessibilityLabel(const RouterController &controller);
QString idleHint(const RouterController &controller);
// "Undo " and the newest entry's label, or "Undo" with an empty stack.
QString undoTitle(const RouterController &controller);
Dock dock(const RouterController &controller, bool offerShown);
} // namespace PhoneDockRules
