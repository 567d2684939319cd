#pragma once

#include "core/DeviceKind.h"

#include <QString>

#include <optional>

// The supported device types, in declaration order; saved by case name.
enum class RouterVendor {
    simulator,
    blackmagicVideohub,
    rossUltrix,
    ajaKumo,
    genericSWP08,
    lightware,
    extronXTP,
    evertzQuartz,
    blackmagicMultiView,
    blackmagicTeranex,
    blackmagicCapture,
    blackmagicHyperDeck,
    blackmagicATEM,
    custom,
    viscaCamera,
    panasonicCamera,
    panasonicController,
    deckGroup,
    barcoImagePro,
    sonyController,
    hyperDeckTransport,
    atemSuperSource,
    blackmagicMediaPlayer,
    ajaKiPro,
    utahScientific,
    pjlinkProjector,
    canonController,
};
