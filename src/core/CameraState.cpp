#include "core/CameraState.h"

#include "core/EnumNames.h"
#include "core/HashCombine.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

#include <array>

namespace {

constexpr auto focusModeNames = enumNames<CameraState::FocusMode>("auto", "manual");
constexpr auto whiteBalanceNames = enumNames<CameraState::WhiteBalance>(
    "auto", "indoor", "outdoor", "onePush", "manual", "colorTemperature");
constexpr auto tallyNames = enumNames<CameraState::Tally>("off", "preview", "program");

// A saved enumeration: missing gives none, a non-text fails, a text that names no case gives none.
template <typename E>
Json::Result<std::optional<E>> readCase(const QJsonObject &object, QLatin1StringView key,
                                        std::optional<E> (*fromRaw)(QStringView))
{
    const auto text = Json::optionalString(object, key);
    if (!text)
        return std::unexpected(text.error());
    if (!text->has_value())
        return std::optional<E>{};
    return fromRaw(**text);
}

Json::Result<QMap<QString, int>> readColor(const QJsonObject &object)
{
    const QLatin1StringView key("color");
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::unexpected(Json::missingKey(key));
    if (!value.isObject())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("an object of whole numbers")));
    QMap<QString, int> color;
    const QJsonObject entries = value.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto number = Json::int32(it.value());
        if (!number)
            return std::unexpected(Json::wrongType(key, QLatin1StringView("an object of whole numbers")));
        color.insert(it.key(), *number);
    }
    return color;
}

template <typename T>
void insertIfSet(QJsonObject &object, QLatin1StringView key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

QString CameraState::rawValue(FocusMode mode)
{
    return focusModeNames.rawValue(mode);
}
QString CameraState::rawValue(WhiteBalance balance)
{
    return whiteBalanceNames.rawValue(balance);
}
QString CameraState::rawValue(Tally tally)
{
    return tallyNames.rawValue(tally);
}

std::optional<CameraState::FocusMode> CameraState::focusModeFromRaw(QStringView text)
{
    return focusModeNames.fromRaw(text);
}

std::optional<CameraState::WhiteBalance> CameraState::whiteBalanceFromRaw(QStringView text)
{
    return whiteBalanceNames.fromRaw(text);
}

std::optional<CameraState::Tally> CameraState::tallyFromRaw(QStringView text)
{
    return tallyNames.fromRaw(text);
}

const QList<CameraState::WhiteBalance> &CameraState::allWhiteBalances()
{
    static const QList<WhiteBalance> cases{
        WhiteBalance::automatic, WhiteBalance::indoor, WhiteBalance::outdoor,
        WhiteBalance::onePush,   WhiteBalance::manual, WhiteBalance::colorTemperature,
    };
    return cases;
}

Json::Result<CameraState> CameraState::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    CameraState state;
    state.isConnected = fields(Json::requiredBool(object, QLatin1StringView("isConnected")));
    state.model = fields(Json::optionalString(object, QLatin1StringView("model")));
    state.address = fields(Json::optionalString(object, QLatin1StringView("address")));
    state.isPoweredOn = fields(Json::optionalBool(object, QLatin1StringView("isPoweredOn")));
    state.pan = fields(Json::optionalInt(object, QLatin1StringView("pan")));
    state.tilt = fields(Json::optionalInt(object, QLatin1StringView("tilt")));
    state.zoom = fields(Json::optionalInt(object, QLatin1StringView("zoom")));
    state.focusMode = fields(readCase<FocusMode>(object, QLatin1StringView("focusMode"), focusModeFromRaw));
    state.focus = fields(Json::optionalInt(object, QLatin1StringView("focus")));
    state.iris = fields(Json::optionalInt(object, QLatin1StringView("iris")));
    state.gain = fields(Json::optionalInt(object, QLatin1StringView("gain")));
    state.shutter = fields(Json::optionalInt(object, QLatin1StringView("shutter")));
    state.whiteBalance =
        fields(readCase<WhiteBalance>(object, QLatin1StringView("whiteBalance"), whiteBalanceFromRaw));
    state.activePreset = fields(Json::optionalInt(object, QLatin1StringView("activePreset")));
    state.isRecording = fields(Json::optionalBool(object, QLatin1StringView("isRecording")));
    state.tally = fields(readCase<Tally>(object, QLatin1StringView("tally"), tallyFromRaw));
    state.color = fields(readColor(object));
    if (!fields)
        return fields.failure();
    return state;
}

QJsonObject CameraState::toJson() const
{
    QJsonObject object{{QStringLiteral("isConnected"), isConnected}};
    insertIfSet(object, QLatin1StringView("model"), model);
    insertIfSet(object, QLatin1StringView("address"), address);
    insertIfSet(object, QLatin1StringView("isPoweredOn"), isPoweredOn);
    insertIfSet(object, QLatin1StringView("pan"), pan);
    insertIfSet(object, QLatin1StringView("tilt"), tilt);
    insertIfSet(object, QLatin1StringView("zoom"), zoom);
    if (focusMode)
        object.insert(QLatin1StringView("focusMode"), rawValue(*focusMode));
    insertIfSet(object, QLatin1StringView("focus"), focus);
    insertIfSet(object, QLatin1StringView("iris"), iris);
    insertIfSet(object, QLatin1StringView("gain"), gain);
    insertIfSet(object, QLatin1StringView("shutter"), shutter);
    if (whiteBalance)
        object.insert(QLatin1StringView("whiteBalance"), rawValue(*whiteBalance));
    QJsonObject colorObject;
    for (auto it = color.cbegin(); it != color.cend(); ++it)
        colorObject.insert(it.key(), it.value());
    object.insert(QLatin1StringView("color"), colorObject);
    insertIfSet(object, QLatin1StringView("activePreset"), activePreset);
    insertIfSet(object, QLatin1StringView("isRecording"), isRecording);
    if (tally)
        object.insert(QLatin1StringView("tally"), rawValue(*tally));
    return object;
}

size_t qHash(const CameraState &state, size_t seed) noexcept
{
    return HashCombine(seed)
        .add(state.isConnected)
        .add(state.model)
        .add(state.address)
        .add(state.isPoweredOn)
        .add(state.pan)
        .add(state.tilt)
        .add(state.zoom)
        .add(state.focusMode)
        .add(state.focus)
        .add(state.iris)
        .add(state.gain)
        .add(state.shutter)
        .add(state.whiteBalance)
        .add(state.color)
        .add(state.activePreset)
        .add(state.isRecording)
        .add(state.tally)
        .value();
}
