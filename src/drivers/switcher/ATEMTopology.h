#pragma once

#include "drivers/switcher/ATEMCommandLayout.h"
#include "drivers/switcher/ATEMModel.h"

#include <QByteArray>

#include <map>
#include <optional>

// What the switcher says it has, part by part: its topology ("_top"), the keyers of each M/E
// ("_MeC") and the boxes of each SuperSource ("_SSC"). Where it has said nothing of a part, its
// model's profile decides, and past that the most any switcher has, so that a report can never
// make the session keep state for more parts than a switcher can have.
struct ATEMTopology {
    static constexpr int mixEffectsAtMost = 4;
    static constexpr int keyersAtMost = 4;
    static constexpr int downstreamKeyersAtMost = 4;
    static constexpr int auxAtMost = 24;
    static constexpr int multiViewersAtMost = 4;
    static constexpr int windowsAtMost = 16;
    static constexpr int superSourcesAtMost = 4;
    static constexpr int boxesAtMost = 4;

    std::optional<int> mixEffects;
    std::optional<int> downstreamKeyers;
    std::optional<int> aux;
    std::optional<int> multiViewers;
    std::optional<int> superSources;
    std::map<int, int> keyersByME;
    std::map<int, int> boxesBySuperSource;

    // The topology block. From protocol 2.30 on it names the multiviewers at byte 6, and every
    // count after it moves one byte on.
    void readTop(const QByteArray &body, bool multiViewersInTop);
    // How many of `part` the switcher has; `owner` is the M/E of a keyer, the SuperSource of a box.
    int count(ATEMNumbering::Part part, int owner, const std::optional<ATEMModel> &model) const;
};
