#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The video connections of a capture device as a bit set, with the DeckLink driver's own bit
// values. Only the six connections below are known here; anything else the driver reports is
// masked away.
using VTVideoConnection = quint64;

namespace VTVideoConnections {
inline constexpr VTVideoConnection sdi = 1;
inline constexpr VTVideoConnection hdmi = 2;
inline constexpr VTVideoConnection opticalSDI = 4;
inline constexpr VTVideoConnection component = 8;
inline constexpr VTVideoConnection composite = 16;
inline constexpr VTVideoConnection sVideo = 32;
inline constexpr VTVideoConnection known = 63;

inline constexpr VTVideoConnection masked(quint64 bits)
{
    return bits & known;
}
} // namespace VTVideoConnections

// The output settings' keys, the same texts for the drivers and the capture panels.
inline const QString VTOutputVideoStandard = QStringLiteral("Video standard");
inline const QString VTOutputIdle = QStringLiteral("When not playing");
inline const QString VTOutputPaused = QStringLiteral("When paused");
inline const QString VTOutputColorSpace = QStringLiteral("SDI color space");
inline const QString VTOutput3GLevel = QStringLiteral("3G-SDI format");
inline const QString VTOutput1080pFormat = QStringLiteral("1080p HD and 2K");

// One attached DeckLink device as the DeckLink bridge reported it: a copy that does not follow
// later changes of the device.
struct VTCaptureDevice {
    QString persistentID; // stable across restarts: the driver's persistent ID, else the display name
    QString displayName; // "Blackmagic device" when the driver gives none
    QString modelName; // empty when the driver gives none
    QString busName; // "PCIe", "Thunderbolt", "USB" or empty
    VTVideoConnection availableInputs = 0; // 0 when unknown
    VTVideoConnection currentInput = 0; // 0 when unknown
    VTVideoConnection availableOutputs = 0; // 0 when unknown or none
    bool signalLocked = false;
    QMap<QString, QString> outputSettings; // by the VTOutput keys; empty without outputs
    QStringList videoStandards; // output display modes in the driver's order; empty without outputs

    bool operator==(const VTCaptureDevice &) const = default;
};
