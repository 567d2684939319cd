/*
 * Ties each settings section to its stored text, title and symbol name in one constant table.
 * Going from a section to its texts is a plain array index; going from a text back to a section is
 * a search through the rows.
 */
#include "app/SettingsSection.h"

namespace {
struct Row {
    SettingsSection section;
    const char *raw;
    const char *title;
    const char *symbol;
};

// Rows must stand in the enum's order, since rowOf() indexes by the enumerator's value: backup is
// 2 and reads the third row.
const Row rows[] = {
    {SettingsSection::general, "general", "General", "gearshape.fill"},
    {SettingsSection::appearance, "appearance", "Appearance", "paintbrush.fill"},
    {SettingsSection::backup, "backup", "Backup", "arrow.up.arrow.down"},
    {SettingsSection::nearby, "nearby", "Nearby Vantrels", "antenna.radiowaves.left.and.right"},
    {SettingsSection::osc, "osc", "OSC", "dot.radiowaves.left.and.right"},
    {SettingsSection::updates, "updates", "Updates", "arrow.down.circle.fill"},
    {SettingsSection::privacy, "privacy", "Privacy", "hand.raised.fill"},
    {SettingsSection::help, "help", "Help & Feedback", "questionmark.bubble.fill"},
};

const Row &rowOf(SettingsSection section)
{
    return rows[static_cast<int>(section)];
}
} // namespace

const QList<SettingsSection> &SettingsSections::allCases()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<SettingsSection> all = [] {
        QList<SettingsSection> list;
        for (const Row &row : rows)
            list.append(row.section);
        return list;
    }();
    return all;
}

QString SettingsSections::rawValue(SettingsSection section)
{
    return QString::fromLatin1(rowOf(section).raw);
}

QString SettingsSections::title(SettingsSection section)
{
    return QString::fromUtf8(rowOf(section).title);
}

QString SettingsSections::symbol(SettingsSection section)
{
    return QString::fromLatin1(rowOf(section).symbol);
}

std::optional<SettingsSection> SettingsSections::fromRaw(const QString &text)
{
    // Case counts: "osc" finds its row, while "OSC" ends in nullopt.
    for (const Row &row : rows) {
        if (text == QLatin1String(row.raw))
            return row.section;
    }
    return std::nullopt;
}
