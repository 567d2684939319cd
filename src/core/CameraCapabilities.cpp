#include "core/CameraCapabilities.h"

#include "core/HashCombine.h"
#include "core/JsonFields.h"
#include "core/JsonNumbers.h"

#include <array>

namespace {

// The flags in field order, with their keys, so that reading, writing and hashing walk one list.
constexpr std::array<std::pair<const char *, bool CameraCapabilities::*>, 13> flags{{
    {"supportsPan", &CameraCapabilities::supportsPan},
    {"supportsTilt", &CameraCapabilities::supportsTilt},
    {"supportsZoom", &CameraCapabilities::supportsZoom},
    {"supportsFocus", &CameraCapabilities::supportsFocus},
    {"supportsAutoFocus", &CameraCapabilities::supportsAutoFocus},
    {"supportsManualFocus", &CameraCapabilities::supportsManualFocus},
    {"supportsPresets", &CameraCapabilities::supportsPresets},
    {"supportsIris", &CameraCapabilities::supportsIris},
    {"supportsGain", &CameraCapabilities::supportsGain},
    {"supportsShutter", &CameraCapabilities::supportsShutter},
    {"supportsWhiteBalance", &CameraCapabilities::supportsWhiteBalance},
    {"supportsColorCorrection", &CameraCapabilities::supportsColorCorrection},
    {"supportsTally", &CameraCapabilities::supportsTally},
}};

constexpr std::array<std::pair<const char *, int CameraCapabilities::*>, 3> numbers{{
    {"presetCount", &CameraCapabilities::presetCount},
    {"maxPanSpeed", &CameraCapabilities::maxPanSpeed},
    {"maxTiltSpeed", &CameraCapabilities::maxTiltSpeed},
}};

constexpr QLatin1StringView variableZoomKey("supportsVariableZoomSpeed");

} // namespace

Json::Result<CameraCapabilities> CameraCapabilities::fromJson(const QJsonObject &object)
{
    Json::Fields fields;
    CameraCapabilities capabilities;
    for (const auto &[key, field] : flags) {
        const auto value = fields(Json::requiredBool(object, QLatin1StringView(key)));
        capabilities.*field = value;
    }
    for (const auto &[key, field] : numbers) {
        const auto value = fields(Json::requiredInt(object, QLatin1StringView(key)));
        capabilities.*field = value;
    }
    const auto variableZoom = fields(Json::requiredBool(object, variableZoomKey));
    capabilities.supportsVariableZoomSpeed = variableZoom;
    if (!fields)
        return fields.failure();
    return capabilities;
}

QJsonObject CameraCapabilities::toJson() const
{
    QJsonObject object;
    for (const auto &[key, field] : flags)
        object.insert(QLatin1StringView(key), this->*field);
    for (const auto &[key, field] : numbers)
        object.insert(QLatin1StringView(key), this->*field);
    object.insert(variableZoomKey, supportsVariableZoomSpeed);
    return object;
}

size_t qHash(const CameraCapabilities &capabilities, size_t seed) noexcept
{
    HashCombine hash(seed);
    for (const auto &[key, field] : flags)
        hash.add(capabilities.*field);
    for (const auto &[key, field] : numbers)
        hash.add(capabilities.*field);
    return hash.add(capabilities.supportsVariableZoomSpeed).value();
}
