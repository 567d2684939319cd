#include "groups/MultiViewPreset.h"

#include "core/JsonFields.h"
#include "groups/LabelImport.h"
#include "groups/ReferenceDate.h"

namespace {

Json::Result<QMap<qint64, qint64>> readWindows(const QJsonObject &object)
{
    constexpr QLatin1StringView key("windows");
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::unexpected(Json::missingKey(key));
    if (!value.isObject())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("an object of windows")));
    const QJsonObject windows = value.toObject();
    QMap<qint64, qint64> map;
    for (auto member = windows.begin(); member != windows.end(); ++member) {
        const std::optional<qint64> window = LabelImport::number(member.key());
        const std::optional<qint64> source = Json::integer(member.value());
        if (!window || !source)
            return std::unexpected(
                QStringLiteral("The window \"%1\" is not a window number with a whole-number source.")
                    .arg(member.key()));
        map.insert(*window, *source);
    }
    return map;
}

Json::Result<std::optional<QDateTime>> readSavedAt(const QJsonObject &object)
{
    constexpr QLatin1StringView key("savedAt");
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QDateTime>();
    const std::optional<QDateTime> at =
        value.isDouble() ? ReferenceDate::date(value.toDouble()) : std::nullopt;
    if (!at)
        return std::unexpected(Json::wrongType(key, QLatin1StringView("a number of seconds")));
    return at;
}

} // namespace

QString MultiViewPreset::summary() const
{
    QString text = windows.size() == 1 ? QStringLiteral("1 window")
                                       : QString::number(windows.size()) + QStringLiteral(" windows");
    if (layout)
        text += QStringLiteral(" and the layout");
    return text;
}

Json::Result<MultiViewPreset> MultiViewPreset::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    auto multiViewer = fields(Json::requiredInteger(object, QLatin1StringView("multiViewer")));
    auto layout = fields(Json::optionalInteger(object, QLatin1StringView("layout")));
    auto windows = fields(readWindows(object));
    auto savedAt = fields(readSavedAt(object));
    if (!fields)
        return fields.failure();
    return MultiViewPreset{id, name, multiViewer, layout, std::move(windows), savedAt};
}

QJsonObject MultiViewPreset::toJson() const
{
    QJsonObject windowObject;
    for (auto window = windows.begin(); window != windows.end(); ++window)
        windowObject.insert(QString::number(window.key()), window.value());
    QJsonObject object{
        {QLatin1StringView("id"), Json::uuidText(id)},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("multiViewer"), multiViewer},
        {QLatin1StringView("windows"), windowObject},
    };
    if (layout)
        object.insert(QLatin1StringView("layout"), *layout);
    if (savedAt)
        object.insert(QLatin1StringView("savedAt"), ReferenceDate::seconds(*savedAt));
    return object;
}

size_t qHash(const MultiViewPreset &preset, size_t seed) noexcept
{
    seed = qHashMulti(seed, preset.id, preset.name, preset.multiViewer, preset.layout.has_value(),
                      preset.layout.value_or(0));
    for (auto window = preset.windows.begin(); window != preset.windows.end(); ++window)
        seed = qHashMulti(seed, window.key(), window.value());
    return qHashMulti(seed, preset.savedAt.has_value(), preset.savedAt.value_or(QDateTime()));
}
