#pragma once

#include "ui/design/DesignEnv.h"
#include "ui/design/SystemColor.h"

#include <QColor>

#include <variant>

// A colour kept by its recipe rather than its value: a system colour (or a fixed one), optionally
// darkened toward black, turned into its status ink and faded. Looks and palettes that keep it
// resolve it in the scheme they paint in, so a theme switch never leaves a stale value behind.
struct ThemedColor {
    ThemedColor(SystemColor name = SystemColor::label, double alpha = 1)
        : base(name)
        , alpha(alpha)
    { }
    // A colour that is the same in every scheme (white text on a tinted fill).
    static ThemedColor fixed(const QColor &color);
    // The readable ink of a status hue: its ink (VTColor::ink), taken far enough from the window
    // and a faint fill over it that it reads as text on either.
    static ThemedColor ink(SystemColor hue);
    // The hue mixed toward black by `fraction`, in Oklab.
    static ThemedColor shaded(SystemColor hue, double fraction);

    ThemedColor faded(double opacity) const;
    QColor resolve(const DesignEnv &env) const;
    // In the application's current scheme and contrast.
    QColor current() const;
    bool operator==(const ThemedColor &) const = default;

    std::variant<SystemColor, QRgb> base;
    double alpha = 1;
    double shade = 0;
    bool asInk = false;
};
