/*
 * Builds the bodies of VISCA messages and decodes the payloads of answers into a CameraState. The
 * functions keep no state of their own: a body is made here, frame puts the header and terminator
 * around it, and an answer goes through fits before apply reads it. Values are clamped or split
 * into half bytes on the way out and joined again on the way in. The color codes are shared by the
 * setting command and its inquiry, so the two cannot drift apart.
 */
#include "drivers/camera/VISCACommands.h"

#include "core/CameraCapabilities.h"

#include <algorithm>

namespace VISCACommands {

namespace {

constexpr int presetLimit = 128;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray made;
    made.reserve(static_cast<qsizetype>(values.size()));
    for (int value : values)
        made.append(static_cast<char>(value));
    return made;
}

// The result stays within three bits, so it can be combined with a direction in the upper half of
// the byte: tele at speed 9 becomes 0x20 | 7 = 0x27.
int driveSpeed(int speed)
{
    return std::clamp(speed, 0, 7);
}

// Reset leaves the switch and takes the final return, which also covers a value outside the
// enumeration.
int adjustment(Adjustment step)
{
    switch (step) {
    case Adjustment::up:
        return 0x02;
    case Adjustment::down:
        return 0x03;
    case Adjustment::reset:
        break;
    }
    return 0x00;
}

// The first byte drives pan (1 left, 2 right, 3 still) and the second tilt (1 up, 2 down, 3
// still). Up and left together are therefore 01 01, while plain up is 03 01.
std::pair<int, int> panTiltBytes(PTZDirection direction)
{
    switch (direction) {
    case PTZDirection::up:
        return {0x03, 0x01};
    case PTZDirection::down:
        return {0x03, 0x02};
    case PTZDirection::left:
        return {0x01, 0x03};
    case PTZDirection::right:
        return {0x02, 0x03};
    case PTZDirection::upLeft:
        return {0x01, 0x01};
    case PTZDirection::upRight:
        return {0x02, 0x01};
    case PTZDirection::downLeft:
        return {0x01, 0x02};
    case PTZDirection::downRight:
        return {0x02, 0x02};
    case PTZDirection::stop:
        break;
    }
    return {0x03, 0x03};
}

// Sharpness has no return of its own in the switch; its code is the 0x42 at the end.
int colorCode(ColorParameter parameter)
{
    switch (parameter) {
    case ColorParameter::redGain:
        return 0x43;
    case ColorParameter::blueGain:
        return 0x44;
    case ColorParameter::colorGain:
        return 0x49;
    case ColorParameter::hue:
        return 0x4F;
    case ColorParameter::brightness:
        return 0xA1;
    case ColorParameter::contrast:
        return 0xA2;
    case ColorParameter::sharpness:
        break;
    }
    return 0x42;
}

// These parameters have the short range of 0 to 14 and travel in one half byte.
bool isSmallColor(ColorParameter parameter)
{
    return parameter == ColorParameter::colorGain || parameter == ColorParameter::hue;
}

// Presets count from 1 for the caller and from 0 on the wire: preset 1 is sent as 0x00 and preset
// 128 as 0x7F. The action is 0x01 to store and 0x02 to recall.
std::optional<QByteArray> preset(int action, int preset)
{
    if (preset < 1 || preset > presetLimit)
        return std::nullopt;
    return bytes({0x01, 0x04, 0x3F, action, preset - 1});
}

// The nibbles of the bytes, most significant first, as a two's-complement number of that width.
int signedNibbles(QByteArrayView payload)
{
    // Needs at least one byte, since the shift for the sign bit would otherwise be negative. The
    // upper half of each byte is ignored.
    quint32 value = 0;
    for (char byte : payload)
        value = (value << 4) | (static_cast<quint8>(byte) & 0x0F);
    const int bits = static_cast<int>(payload.size()) * 4;
    const quint32 sign = quint32(1) << (bits - 1);
    // Flipping the sign bit and subtracting its weight extends the sign. For 0F 0F 0F 0E the value
    // is 0xFFFE and the sign 0x8000, so 0x7FFE - 0x8000 gives -2; 00 00 00 05 stays 5.
    return static_cast<int>(value ^ sign) - static_cast<int>(sign);
}

int nibbles(QByteArrayView payload)
{
    int value = 0;
    // Seven half bytes make 28 bits, which fit a signed int, so longer payloads lose their leading
    // ones. 00 00 0A 05 reads as 165, and an empty payload as 0.
    for (char byte : payload.last(std::min<qsizetype>(payload.size(), 7)))
        value = value * 16 + (static_cast<quint8>(byte) & 0x0F);
    return value;
}

} // namespace

QByteArray frame(int address, QByteArrayView body)
{
    QByteArray message;
    message.reserve(body.size() + 2);
    // The mask keeps the address inside the low three bits: 1 gives 0x81, and 9 gives 0x81 too.
    message.append(static_cast<char>(0x80 | (address & 0x07)));
    message.append(body);
    message.append(terminator);
    return message;
}

QByteArray move(PTZDirection direction, int panSpeed, int tiltSpeed, const CameraCapabilities &capabilities)
{
    // The lower bound is applied last, so a requested speed of 0, or a maximum of 0, still sends
    // 1. With a maximum of 24, a request for 30 sends 24.
    const int pan = std::clamp(std::min(panSpeed, capabilities.maxPanSpeed), 1, 255);
    const int tilt = std::clamp(std::min(tiltSpeed, capabilities.maxTiltSpeed), 1, 255);
    const auto [panByte, tiltByte] = panTiltBytes(direction);
    return bytes({0x01, 0x06, 0x01, pan, tilt, panByte, tiltByte});
}

// The same bytes as a move with direction stop at speed 1, but without needing the capabilities.
QByteArray stop()
{
    return bytes({0x01, 0x06, 0x01, 0x01, 0x01, 0x03, 0x03});
}

// The upper half of the last byte is the direction and the lower half the speed; stop is a plain
// 0x00 and ignores the speed.
QByteArray zoom(ZoomDirection direction, int speed)
{
    switch (direction) {
    case ZoomDirection::tele:
        return bytes({0x01, 0x04, 0x07, 0x20 | driveSpeed(speed)});
    case ZoomDirection::wide:
        return bytes({0x01, 0x04, 0x07, 0x30 | driveSpeed(speed)});
    case ZoomDirection::stop:
        break;
    }
    return bytes({0x01, 0x04, 0x07, 0x00});
}

QByteArray focus(FocusDirection direction, int speed)
{
    switch (direction) {
    case FocusDirection::far:
        return bytes({0x01, 0x04, 0x08, 0x20 | driveSpeed(speed)});
    case FocusDirection::near:
        return bytes({0x01, 0x04, 0x08, 0x30 | driveSpeed(speed)});
    case FocusDirection::stop:
        break;
    }
    return bytes({0x01, 0x04, 0x08, 0x00});
}

QByteArray focusMode(CameraState::FocusMode mode)
{
    // apply reads the same two codes back from the head's answer.
    return bytes({0x01, 0x04, 0x38, mode == CameraState::FocusMode::automatic ? 0x02 : 0x03});
}

std::optional<QByteArray> recallPreset(int number)
{
    return preset(0x02, number);
}

std::optional<QByteArray> storePreset(int number)
{
    return preset(0x01, number);
}

// The step is relative, so the resulting value is known only once an inquiry has been answered.
QByteArray adjustIris(Adjustment step)
{
    return bytes({0x01, 0x04, 0x0B, adjustment(step)});
}

QByteArray adjustGain(Adjustment step)
{
    return bytes({0x01, 0x04, 0x0C, adjustment(step)});
}

QByteArray adjustShutter(Adjustment step)
{
    return bytes({0x01, 0x04, 0x0A, adjustment(step)});
}

QByteArray whiteBalance(CameraState::WhiteBalance mode)
{
    int code = 0x00;
    switch (mode) {
    case CameraState::WhiteBalance::automatic:
        code = 0x00;
        break;
    case CameraState::WhiteBalance::indoor:
        code = 0x01;
        break;
    case CameraState::WhiteBalance::outdoor:
        code = 0x02;
        break;
    case CameraState::WhiteBalance::onePush:
        code = 0x03;
        break;
    case CameraState::WhiteBalance::manual:
        code = 0x05;
        break;
    case CameraState::WhiteBalance::colorTemperature:
        code = 0x20;
        break;
    }
    return bytes({0x01, 0x04, 0x35, code});
}

// Sends the trigger for one measurement, whereas whiteBalance with onePush selects the mode.
QByteArray onePushWhiteBalance()
{
    return bytes({0x01, 0x04, 0x10, 0x05});
}

QByteArray color(ColorParameter parameter, int value)
{
    const int n = std::clamp(value, 0, isSmallColor(parameter) ? 14 : 255);
    if (isSmallColor(parameter))
        return bytes({0x01, 0x04, colorCode(parameter), 0x00, 0x00, 0x00, n});
    // The value is split into half bytes, which keeps the terminator 0xFF out of the body: 200 is
    // 0xC8 and goes out as 0C 08, and 255 as 0F 0F.
    return bytes({0x01, 0x04, colorCode(parameter), 0x00, 0x00, n >> 4, n & 0x0F});
}

// Pan and tilt are asked for together in one message, under 0x06 where the other items use 0x04.
// Shutter takes the return after the switch.
QByteArray inquiry(const InquiryTarget &target)
{
    switch (target.item) {
    case InquiryTarget::Item::color:
        return bytes({0x09, 0x04, colorCode(target.parameter)});
    case InquiryTarget::Item::panTilt:
        return bytes({0x09, 0x06, 0x12});
    case InquiryTarget::Item::zoom:
        return bytes({0x09, 0x04, 0x47});
    case InquiryTarget::Item::focusMode:
        return bytes({0x09, 0x04, 0x38});
    case InquiryTarget::Item::iris:
        return bytes({0x09, 0x04, 0x4B});
    case InquiryTarget::Item::gain:
        return bytes({0x09, 0x04, 0x4C});
    case InquiryTarget::Item::shutter:
        break;
    }
    return bytes({0x09, 0x04, 0x4A});
}

QByteArray powerInquiry()
{
    return bytes({0x09, 0x04, 0x00});
}

bool isPanTiltLength(qsizetype payloadLength)
{
    return payloadLength >= 8 && payloadLength <= 10;
}

// Several items share the length of four, so a fitting length alone does not tell which of them
// was answered.
bool fits(const InquiryTarget &target, qsizetype payloadLength)
{
    switch (target.item) {
    case InquiryTarget::Item::panTilt:
        return isPanTiltLength(payloadLength);
    case InquiryTarget::Item::focusMode:
        return payloadLength == 1;
    default:
        return payloadLength == 4;
    }
}

// Does not check the length: the caller has to pass a payload that fits the target, as the slices
// and at(0) rely on it.
bool apply(const InquiryTarget &target, QByteArrayView payload, CameraState &state)
{
    switch (target.item) {
    case InquiryTarget::Item::panTilt: {
        // 5+4 nibbles (9 bytes) put the wider field first: pan has the larger range.
        const qsizetype panWidth = payload.size() >= 9 ? 5 : 4;
        // Eight bytes are read as 4+4, nine as 5+4 and ten as 5+5; tilt takes whatever pan leaves.
        state.pan = signedNibbles(payload.first(panWidth));
        state.tilt = signedNibbles(payload.sliced(panWidth));
        return true;
    }
    case InquiryTarget::Item::zoom:
        state.zoom = nibbles(payload);
        return true;
    case InquiryTarget::Item::focusMode:
        if (payload.at(0) == 0x02)
            state.focusMode = CameraState::FocusMode::automatic;
        else if (payload.at(0) == 0x03)
            state.focusMode = CameraState::FocusMode::manual;
        else
            return false;
        return true;
    case InquiryTarget::Item::iris:
        state.iris = nibbles(payload);
        return true;
    case InquiryTarget::Item::gain:
        state.gain = nibbles(payload);
        return true;
    case InquiryTarget::Item::shutter:
        state.shutter = nibbles(payload);
        return true;
    case InquiryTarget::Item::color:
        state.color.insert(ColorParameters::rawValue(target.parameter), nibbles(payload));
        return true;
    }
    return false;
}

} // namespace VISCACommands
