#include "ui/deck/DeckSettingsRules.h"

#include "drivers/deck/HyperDeckConfig.h"

namespace DeckSettingsRules {

QList<Option> pickerOptions(const QString &current, const QStringList &choices)
{
    QList<Option> options;
    if (!current.isEmpty() && !choices.contains(current))
        options << Option{current + QStringLiteral(" — set on this deck"), current};
    for (const QString &choice : choices)
        options << Option{choice, choice};
    return options;
}

bool pickerEnabled(bool connected, const QString &current)
{
    return connected && !current.isEmpty();
}

FormatPicker formatPicker(const QMap<QString, QString> &settings, bool connected, bool recording)
{
    FormatPicker picker;
    const QString current = settings.value(QStringLiteral("config.file format"));
    const auto model = settings.contains(QStringLiteral("device.model"))
        ? std::optional(settings.value(QStringLiteral("device.model")))
        : std::nullopt;
    const HyperDeckConfig::FileFormatChoices choices = HyperDeckConfig::fileFormatChoices(model);
    const auto entry = [](const QString &format) {
        return FormatPicker::Entry{HyperDeckConfig::fileFormatLabel(format), format};
    };
    if (!current.isEmpty() && !choices.listed.contains(current) && !choices.unlisted.contains(current))
        picker.setOnDeck = current + QStringLiteral(" — set on this deck");
    for (const HyperDeckConfig::FileFormatFamily &family : choices.families()) {
        FormatPicker::Section section{family.name, {}};
        for (const QString &format : family.formats)
            section.entries << entry(format);
        picker.families << section;
    }
    for (const QString &format : choices.unlisted)
        picker.notListed << entry(format);
    picker.enabled = connected && !current.isEmpty() && !recording;
    return picker;
}

std::optional<Storage> storage(const QMap<QString, QString> &settings)
{
    const auto text = [&](const char *key) -> std::optional<QString> {
        const auto it = settings.constFind(QLatin1String(key));
        return it == settings.cend() ? std::nullopt : std::optional(*it);
    };
    Storage made;
    made.shares = HyperDeckConfig::lines(text("storage.nas discovered"));
    made.shareSelected = text("storage.nas selected").value_or(QString());
    made.drives = HyperDeckConfig::lines(text("storage.external drive list"));
    made.driveSelected = text("storage.external drive selected").value_or(QString());
    if (made.shares.isEmpty() && made.drives.isEmpty() && made.shareSelected.isEmpty() &&
        made.driveSelected.isEmpty())
        return std::nullopt;
    return made;
}

int height(double windowHeight)
{
    return int(std::clamp(windowHeight - 80, 360.0, 640.0));
}

} // namespace DeckSettingsRules
