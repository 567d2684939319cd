#pragma once

#include "core/CameraState.h"
#include "core/PTZDirection.h"
#include "drivers/camera/CameraControlTypes.h"
#include "drivers/camera/ColorParameter.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

struct CameraCapabilities;

// A motor that a stop command stops.
enum class VISCAMotor { panTilt, zoom, focus };

// The state item an inquiry asks for.
struct InquiryTarget {
    enum class Item { color, panTilt, zoom, focusMode, iris, gain, shutter };
    Item item = Item::panTilt;
    // Only for `color`.
    ColorParameter parameter = ColorParameter::redGain;

    bool operator==(const InquiryTarget &) const = default;

    static InquiryTarget of(Item item) { return {item, ColorParameter::redGain}; }
    static InquiryTarget color(ColorParameter parameter) { return {Item::color, parameter}; }
};

// The bytes of the VISCA messages a controller sends, and how answers are read into the head's
// state. Bodies are given without the header byte and the 0xFF terminator; `frame` adds both.
namespace VISCACommands {

constexpr char terminator = char(0xFF);

QByteArray frame(int address, QByteArrayView body);

// Speeds limited to the capabilities' maximum, then to 1..255.
QByteArray move(PTZDirection direction, int panSpeed, int tiltSpeed, const CameraCapabilities &capabilities);
QByteArray stop();
// Speeds limited to 0..7.
QByteArray zoom(ZoomDirection direction, int speed);
QByteArray focus(FocusDirection direction, int speed);
QByteArray focusMode(CameraState::FocusMode mode);
// Presets 1 to 128 only: a larger number would put a terminator byte inside the message.
std::optional<QByteArray> recallPreset(int preset);
std::optional<QByteArray> storePreset(int preset);
QByteArray adjustIris(Adjustment adjustment);
QByteArray adjustGain(Adjustment adjustment);
QByteArray adjustShutter(Adjustment adjustment);
QByteArray whiteBalance(CameraState::WhiteBalance mode);
QByteArray onePushWhiteBalance();
// Colour gain and hue up to 14, every other parameter up to 255; below 0 counts as 0.
QByteArray color(ColorParameter parameter, int value);
QByteArray inquiry(const InquiryTarget &target);
// Asks whether the head is on or in standby: every head answers it, so it asks whether one is there.
QByteArray powerInquiry();

// Whether an answer payload of this length can be the answer to the target. Heads answer
// pan/tilt with 4+4, 5+4 or 5+5 nibbles; focus mode with one byte; everything else with four.
bool fits(const InquiryTarget &target, qsizetype payloadLength);
bool isPanTiltLength(qsizetype payloadLength);
// Reads an answer into the state; false when it changed nothing (a focus-mode answer that is
// neither auto nor manual).
bool apply(const InquiryTarget &target, QByteArrayView payload, CameraState &state);

} // namespace VISCACommands
