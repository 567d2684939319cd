#pragma once

#include "core/Json.h"

#include <QJsonObject>

// What a camera head supports.
struct CameraCapabilities {
    bool supportsPan = false;
    bool supportsTilt = false;
    bool supportsZoom = false;
    bool supportsFocus = false;
    bool supportsAutoFocus = false;
    bool supportsManualFocus = false;
    bool supportsPresets = false;
    bool supportsIris = false;
    bool supportsGain = false;
    bool supportsShutter = false;
    bool supportsWhiteBalance = false;
    bool supportsColorCorrection = false;
    bool supportsTally = false;
    int presetCount = 0;
    // The highest speed values the head accepts.
    int maxPanSpeed = 0;
    int maxTiltSpeed = 0;
    bool supportsVariableZoomSpeed = false;

    bool operator==(const CameraCapabilities &) const = default;

    // Every key is required.
    static Json::Result<CameraCapabilities> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

size_t qHash(const CameraCapabilities &capabilities, size_t seed = 0) noexcept;
