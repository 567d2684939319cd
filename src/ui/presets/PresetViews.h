#pragma once

// Fills the view slots of presets, virtual panels and port labels; called once at start-up.
namespace PresetViews {
void install();
} // namespace PresetViews
