#pragma once

#include <QString>

#include <optional>

// The device families; saved by case name.
enum class DeviceKind {
    router,
    multiView,
    converter,
    captureCard,
    deck,
    switcher,
    custom,
    camera,
    controller,
    superSource,
    deckGroup,
    transfer,
    mediaPlayer,
    projector,
};
