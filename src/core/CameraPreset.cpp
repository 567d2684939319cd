#include "core/CameraPreset.h"

#include "core/HashCombine.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

#include <algorithm>
#include <array>

QList<CameraPreset> CameraPreset::defaults(int count)
{
    static constexpr std::array<QStringView, 10> stockNames{
        u"Wide",     u"Presenter", u"Podium", u"Stage Left", u"Stage Right",
        u"Audience", u"Close Up",  u"Guest",  u"Empty",      u"Master",
    };
    QList<CameraPreset> presets;
    const int slots = std::max(count, 1);
    presets.reserve(slots);
    for (int slot = 1; slot <= slots; ++slot) {
        const QString name = slot <= int(stockNames.size())
            ? stockNames[slot - 1].toString()
            : QStringLiteral("Preset ") + QString::number(slot);
        presets.append(CameraPreset{slot, name});
    }
    return presets;
}

Json::Result<CameraPreset> CameraPreset::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    const auto id = fields(Json::requiredInt(object, QLatin1StringView("id")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    if (!fields)
        return fields.failure();
    return CameraPreset{id, name};
}

QJsonObject CameraPreset::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

size_t qHash(const CameraPreset &preset, size_t seed) noexcept
{
    return HashCombine(seed).add(preset.id).add(preset.name).value();
}
