#pragma once

#include <QString>

// Keys of the view preferences that several of the panel's views read.
namespace PanelPrefs {
// Whether ports show their input-signal lamps.
inline const QString signalStatusKey = QStringLiteral("showSignalStatus");
} // namespace PanelPrefs
