#pragma once

#include <QString>

#include <array>
#include <optional>

// What one device session may make its controller hold, whatever its driver reports: the
// controller's own bound behind every driver's, so that no device kind can grow the application
// through what it reports. Past a bound the report is cut (settings: the ones reported longest
// ago make room) and the kinds cut so far make one sentence for the device's row and panel.
class ReportBounds {
public:
    // Settings keys held per session. An image processor listing all the 4,096 aux destinations
    // its driver reads reports four keys for each, some 17,000 in all, and most devices a few
    // hundred; each held key costs about 100 bytes of map beside its text (6.5 MB at most).
    static constexpr qsizetype settingKeys = 65536;
    // Characters of all held keys and values together, 2 bytes each (64 MB): the offload
    // engine's clip listings, up to some 10 MB a deck, are the largest values any driver reports.
    static constexpr qsizetype settingChars = 32 * 1024 * 1024;
    // Ports per side: no protocol here addresses more. With labels of at most 256 characters the
    // two sides hold at most about 4 MB of names.
    static constexpr qsizetype ports = 4096;
    // Routing levels: the widest protocol here carries 32. A level's crosspoints are a vector of
    // 4 bytes per destination, so the routing holds at most 64 × 4096 × 4 bytes (1 MB) a table.
    static constexpr qsizetype levels = 64;

    enum class Kind { settings, sources, destinations, levels, unknownPorts, crosspoints };

    // Counts `count` items of `kind` cut; true when that kind had not been cut before this session.
    bool cut(Kind kind, qsizetype count);
    qsizetype cutCount(Kind kind) const { return cut_[static_cast<size_t>(kind)]; }
    bool anyCut() const;
    // The operator's sentence naming every kind cut this session; none when nothing was.
    std::optional<QString> sentence() const;
    void clear() { cut_ = {}; }

private:
    std::array<qsizetype, 6> cut_{};
};
