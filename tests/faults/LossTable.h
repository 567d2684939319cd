#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>

// How soon each kind of device is shown gone once it goes away mid-session, and how long it takes
// to come up once it answers again. The HTTP kinds' times allow one poll more than the rule, as
// their requests run on a thread of their own. The README's "When a device goes away" shows the same table;
// the back-off between dials is the registry's, the same for every kind.
namespace DeviceLossTable {

struct Entry {
    const char *kind;
    // How the driver notices that the device has gone.
    const char *noticedBy;
    qint64 detectionMs;
    // From the dial that finds the device to its state read in full.
    qint64 connectMs = 2000;
    // A device the session never hears from stays connected while it is away; its sends fail.
    bool staysConnected = false;
};

inline constexpr std::array entries{
    Entry{"Videohub", "the connection closes", 500},
    Entry{"SW-P-08", "the connection closes", 500},
    Entry{"RCP-3", "the connection closes", 500},
    Entry{"LW3", "the connection closes", 500},
    Entry{"Quartz", "the connection closes", 500},
    Entry{"Extron", "the connection closes", 500},
    Entry{"HyperDeck", "the connection closes", 500},
    Entry{"Teranex", "the connection closes", 500},
    Entry{"PJLink", "three polls in a row, one every 5 s, fail", 16000},
    Entry{"KUMO", "the next poll, every 2 s, fails", 4000, 3000},
    Entry{"Ki Pro", "three polls in a row, one a second, fail", 6000, 3000},
    Entry{"ATEM", "8 s without a datagram from the switcher", 10000},
    Entry{"VISCA", "the connection closes", 500},
    Entry{"VISCA over UDP", "what it is sent and two power inquiries go unanswered, each for 1 s", 3500},
    Entry{"Panasonic AW", "the next command finds no camera within its 5 s limit", 5000, 3000},
    Entry{"Image Pro", "the queries of the polls, every 2 s, fail in a row", 8000, 4000},
    Entry{"Panasonic panel", "five polls in a row fail", 6000, 3000},
    Entry{"Sony panel",
          "five heartbeats in a row, one every 3 s, go unanswered (two enquiries of 1.5 s each)", 31000,
          6000},
    Entry{"Canon panel", "10 s of polls that fail, each within 3 s", 16000, 3000},
    Entry{"custom TCP", "the connection closes", 500},
    Entry{"custom UDP", "not at all: UDP is fire-and-forget; each send that fails is logged", 0, 2000, true},
};

inline const Entry *find(const char *kind)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry &entry) { return std::strcmp(entry.kind, kind) == 0; });
    return found == entries.end() ? nullptr : &*found;
}

} // namespace DeviceLossTable
