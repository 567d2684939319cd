#pragma once

// The colour of a group control or a member's outcome, named by role; the views map each to
// the palette (accent to the highlight, the label shades to the window text at lower opacity).
enum class GroupTint { accent, label, secondaryLabel, tertiaryLabel, online, present, warning, fault };
