#pragma once

#include <cstdint>

// How one crosspoint looks, decided from its state alone, so that cells of one style can share
// one prepared image.
struct CellInputs {
    bool connected = false; // this source feeds this destination
    bool pending = false; // the staged crosspoint
    bool highlighted = false; // in the staged row or the staged source's column
    bool locked = false; // the row's destination is locked
};

struct CellStyle {
    // Connected cells take the tint (a gradient of it in the live form), highlighted ones the tint
    // at 0.16, the rest the quaternary label colour at 0.35.
    enum class Fill : std::uint8_t { tint, tintWash, quiet };
    // Pending: the tint, 2.5 wide; connected: white at 0.4; else the separator at 0.42.
    enum class Border : std::uint8_t { tint, white, separator };
    // Connected: the connection light; locked: the small lock; else nothing.
    enum class Glyph : std::uint8_t { none, light, lock };

    Fill fill = Fill::quiet;
    Border border = Border::separator;
    double borderWidth = 1;
    Glyph glyph = Glyph::none;

    // A small number per distinct look, for image caches: 0 ..< count.
    int key() const;
    static constexpr int count = 3 * 3 * 3;

    bool operator==(const CellStyle &) const = default;
};

// The look of a crosspoint; the same for the live and the drawn grid, which differ only in how
// a style is rendered.
CellStyle cellStyle(const CellInputs &cell);
