#pragma once

#include "core/ClockTimer.h"
#include "core/SidebarSelection.h"

#include <QList>
#include <QUuid>

#include <optional>

// The launch auto-selection in progress: the selection it started from, the devices that may
// win in list order, and its pass timer.
struct AutoSelection {
    std::optional<SidebarSelection> launchSelection;
    QList<QUuid> candidates;
    int passes = 0;
    ClockTimer timer;
};
