#pragma once

class QFrame;
class QWidget;

// A settings section's one look, whoever builds it: its rows in a framed group set in from the
// window's edges, with the rest of the section's height left free below.
namespace SettingsGroup {
// Lays `pane` out around a new framed group and returns the group, for the section's rows.
QFrame *frame(QWidget *pane);
} // namespace SettingsGroup
