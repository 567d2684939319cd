#pragma once

#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

// What the switcher's SuperSource reports decode to (see ATEMPacket's decoders).
namespace ATEMPacket {

struct SuperSourceBoxReport {
    int superSource = 0;
    int index = 0;
    SuperSourceBox box;
    bool operator==(const SuperSourceBoxReport &) const = default;
};

struct SuperSourceArtReport {
    int superSource = 0;
    SuperSourceArt art;
    bool operator==(const SuperSourceArtReport &) const = default;
};

struct SuperSourceBorderReport {
    int superSource = 0;
    SuperSourceBorder border;
    bool operator==(const SuperSourceBorderReport &) const = default;
};

} // namespace ATEMPacket
