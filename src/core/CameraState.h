#pragma once

#include "core/Json.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <optional>

// What a camera head last reported. Every optional field stays none until the head reports it.
struct CameraState {
    enum class FocusMode { automatic, manual };
    enum class WhiteBalance { automatic, indoor, outdoor, onePush, manual, colorTemperature };
    enum class Tally { off, preview, program };

    bool isConnected = false;
    std::optional<QString> model;
    std::optional<QString> address;
    std::optional<bool> isPoweredOn;
    std::optional<int> pan;
    std::optional<int> tilt;
    std::optional<int> zoom;
    std::optional<FocusMode> focusMode;
    std::optional<int> focus;
    std::optional<int> iris;
    std::optional<int> gain;
    std::optional<int> shutter;
    std::optional<WhiteBalance> whiteBalance;
    // Colour-correction parameters by name.
    QMap<QString, int> color;
    std::optional<int> activePreset;
    std::optional<bool> isRecording;
    std::optional<Tally> tally;

    bool operator==(const CameraState &) const = default;

    // The saved names of the enumerations ("auto", "onePush", "program", …), and back; a text that
    // names no case gives none.
    static QString rawValue(FocusMode mode);
    static QString rawValue(WhiteBalance balance);
    static QString rawValue(Tally tally);
    static std::optional<FocusMode> focusModeFromRaw(QStringView text);
    static std::optional<WhiteBalance> whiteBalanceFromRaw(QStringView text);
    static std::optional<Tally> tallyFromRaw(QStringView text);
    static const QList<WhiteBalance> &allWhiteBalances();

    // "isConnected" and "color" are required, every other key is optional.
    static Json::Result<CameraState> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};

inline size_t qHash(CameraState::FocusMode mode, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(mode), seed);
}

inline size_t qHash(CameraState::WhiteBalance balance, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(balance), seed);
}

inline size_t qHash(CameraState::Tally tally, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tally), seed);
}

size_t qHash(const CameraState &state, size_t seed = 0) noexcept;
