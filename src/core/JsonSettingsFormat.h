#pragma once

#include <QIODevice>
#include <QSettings>

// A QSettings file format that keeps the JSON type of every value, so that a stored text is
// never read back as a flag or a number. The file is one JSON object with a member per key
// (group paths stay in the key: "osc/port"). A file it writes is readable by its owner only.
namespace JsonSettingsFormat {
// The format, registered with QSettings on first use under the extension "json".
QSettings::Format format();

bool read(QIODevice &device, QSettings::SettingsMap &map);
bool write(QIODevice &device, const QSettings::SettingsMap &map);
} // namespace JsonSettingsFormat
