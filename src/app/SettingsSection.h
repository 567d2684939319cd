#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sections of the settings window, top to bottom.
enum class SettingsSection { general, appearance, backup, nearby, osc, updates, privacy, help };

namespace SettingsSections {
const QList<SettingsSection> &allCases();
QString rawValue(SettingsSection section);
QString title(SettingsSection section);
QString symbol(SettingsSection section);
// Exact match of the raw value only.
std::optional<SettingsSection> fromRaw(const QString &text);
} // namespace SettingsSections
