#pragma once

#include "core/DriverFactory.h"
#include "core/RouterDriverEvent.h"

#include <QString>

#include <array>
#include <optional>

// What one device session may make its controller hold, whatever its driver reports: the
// controller's own bound behind every driver's, so that no device kind can grow the application
// through what it reports. Past a bound the report is cut (settings: the ones reported longest
// ago make room) and the kinds cut so far make one sentence for the device's row and panel.
class ReportBounds {
public:
    // The settings one session holds: keys, and characters of keys and values together (2 bytes
    // each). Each held key costs about 250 bytes of maps beside its text.
    struct Settings {
        qsizetype keys = 0;
        qsizetype chars = 0;
    };

    // Each kind's settings bound is what the largest unit of that kind reports, with room to
    // spare; a device past it is making keys up.
    //
    // A Videohub or a MultiView reports its settings in one configuration block, a few dozen
    // short ones (its reader takes at most 256 settings and 64K characters of a block).
    static constexpr Settings videohubSettings{512, 128 * 1024};
    // A HyperDeck reports a few hundred fields over all its slots (its reader keeps at most
    // 2,048 of 256 + 256 characters), the clip list of the active slot (a reply of at most
    // 1 MiB) and a few replies whole (its commands, the shares and drives it found: 64K
    // characters each at most).
    static constexpr Settings hyperDeckSettings{4096, 3 * 1024 * 1024};
    // A converter reports a few hundred settings, each a short line (its reader keeps at most
    // 2,048 of 256 + 256 characters).
    static constexpr Settings teranexSettings{4096, 2 * 1024 * 1024};
    // An image processor lists at most 1,000 of each of its five lists (their ids run 0 to 999),
    // each entry a few fields of names of at most 256 characters.
    static constexpr Settings imageProSettings{16384, 2 * 1024 * 1024};
    // The offload engine publishes each deck's clip listing as one value, up to some 10 MB a
    // deck: the largest values any driver reports.
    static constexpr Settings offloadSettings{65536, 32 * 1024 * 1024};
    // Every other kind reports settings of its driver's own naming, a fixed set of keys (a
    // switcher's per input, a camera panel's per camera), and values of a line of its protocol.
    static constexpr Settings otherSettings{4096, 512 * 1024};

    static Settings settingsFor(DriverFactory::DriverType type);
    static Settings settingsFor(const RouterConnection &connection)
    {
        return settingsFor(DriverFactory::driverType(connection));
    }

    // Ports per side: no protocol here addresses more. With labels of at most 256 characters the
    // two sides hold at most about 4 MB of names.
    static constexpr qsizetype ports = 4096;
    // Routing levels: the widest protocol here carries 32. A level's crosspoints are a vector of
    // 4 bytes per destination, so the routing holds at most 64 × 4096 × 4 bytes (1 MB) a table.
    static constexpr qsizetype levels = 64;

    // The event with every text its device worded held as the operator reads it: names and
    // labels at `deviceTextLimit` characters, sentences (statuses, errors, refusals, a reason the
    // session ended) at `deviceMessageLimit` with the cut shown. The controller takes every event
    // through it, so that its row, its prompt, the route log, the reports and the answers to OSC
    // all hold the bounded copy. Settings are held within `settingsFor`: a value may be a whole
    // list (a deck's clips), which a cut would spoil, and each driver keeps a field's value
    // within its protocol's own bound.
    static RouterDriverEvent texts(RouterDriverEvent event);
    // Whether every text of the event is within those bounds already, as nearly every one is:
    // then the controller takes it as it came, without a copy.
    static bool textsWithin(const RouterDriverEvent &event);

    // `settings`: older settings made room for newer ones. `longSettings` and `crowdedReports`:
    // settings of a report were not taken, one past the characters bound on its own, or past the
    // key bound within its one report. `unknownParts`: the driver left out reports naming parts
    // the device does not have.
    enum class Kind {
        settings,
        longSettings,
        crowdedReports,
        sources,
        destinations,
        levels,
        unknownPorts,
        crosspoints,
        unknownParts
    };

    explicit ReportBounds(Settings settings)
        : settings_(settings)
    { }

    // Counts `count` items of `kind` cut; true when that kind had not been cut before this session.
    bool cut(Kind kind, qsizetype count);
    qsizetype cutCount(Kind kind) const { return cut_[static_cast<size_t>(kind)]; }
    bool anyCut() const;
    // The operator's sentence naming every kind cut this session; none when nothing was.
    std::optional<QString> sentence() const;
    void clear() { cut_ = {}; }

private:
    QString clause(Kind kind) const;

    Settings settings_;
    std::array<qsizetype, 9> cut_{};
};
