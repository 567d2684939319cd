#include "drivers/camera/MockCameraController.h"

#include <algorithm>

namespace {

constexpr int panLimit = 2448;
constexpr int tiltLimit = 1296;
constexpr int zoomLimit = 16384;
constexpr int focusLimit = 4096;
constexpr int focusAbsent = 2048;

struct Exposure {
    int absent;
    int limit;
    int reset;
};

constexpr Exposure iris{6, 17, 8};
constexpr Exposure gain{0, 15, 7};
constexpr Exposure shutter{6, 21, 10};

void adjust(std::optional<int> &value, const Exposure &range, Adjustment adjustment)
{
    const int current = value.value_or(range.absent);
    switch (adjustment) {
    case Adjustment::up:
        value = std::min(current + 1, range.limit);
        return;
    case Adjustment::down:
        value = std::max(current - 1, 0);
        return;
    case Adjustment::reset:
        value = range.reset;
        return;
    }
}

int colorLimit(ColorParameter parameter)
{
    return parameter == ColorParameter::colorGain || parameter == ColorParameter::hue ? 14 : 255;
}

int colorStart(ColorParameter parameter)
{
    return parameter == ColorParameter::colorGain || parameter == ColorParameter::hue ? 7 : 127;
}

int panSign(PTZDirection direction)
{
    switch (direction) {
    case PTZDirection::right:
    case PTZDirection::upRight:
    case PTZDirection::downRight:
        return 1;
    case PTZDirection::left:
    case PTZDirection::upLeft:
    case PTZDirection::downLeft:
        return -1;
    default:
        return 0;
    }
}

int tiltSign(PTZDirection direction)
{
    switch (direction) {
    case PTZDirection::up:
    case PTZDirection::upLeft:
    case PTZDirection::upRight:
        return 1;
    case PTZDirection::down:
    case PTZDirection::downLeft:
    case PTZDirection::downRight:
        return -1;
    default:
        return 0;
    }
}

} // namespace

MockCameraController::MockCameraController(CameraCapabilities capabilities, QObject *parent)
    : CameraController(parent)
    , capabilities_(capabilities)
    , ticker_(tickMs, ClockTimer::Kind::repeating)
{
    QObject::connect(&ticker_, &ClockTimer::timeout, this, &MockCameraController::step);
}

MockCameraController::~MockCameraController() = default;

QCoro::Task<CameraController::ConnectResult> MockCameraController::connect()
{
    state_.model = modelName;
    state_.address = QStringLiteral("No hardware");
    state_.pan = 0;
    state_.tilt = 0;
    state_.zoom = 0;
    state_.focusMode = CameraState::FocusMode::automatic;
    state_.isPoweredOn = true;
    state_.isConnected = true;
    state_.isRecording = false;
    state_.tally = CameraState::Tally::off;
    if (capabilities_.supportsIris)
        state_.iris = iris.absent;
    if (capabilities_.supportsGain)
        state_.gain = gain.absent;
    if (capabilities_.supportsShutter)
        state_.shutter = shutter.absent;
    if (capabilities_.supportsWhiteBalance)
        state_.whiteBalance = CameraState::WhiteBalance::automatic;
    if (capabilities_.supportsColorCorrection) {
        for (ColorParameter parameter : ColorParameters::allCases())
            state_.color.insert(ColorParameters::rawValue(parameter), colorStart(parameter));
    }
    publish();
    ticker_.start();
    co_return ConnectResult{};
}

void MockCameraController::disconnect()
{
    ticker_.stop();
    state_.isConnected = false;
    publish();
}

void MockCameraController::move(PTZDirection to, int panSpeed, int tiltSpeed)
{
    panRate_ = panSign(to) * panSpeed;
    tiltRate_ = tiltSign(to) * tiltSpeed;
}

void MockCameraController::stop()
{
    panRate_ = 0;
    tiltRate_ = 0;
    publish();
}

void MockCameraController::zoom(ZoomDirection to, int speed)
{
    const int rate = (speed + 1) * 12;
    zoomRate_ = to == ZoomDirection::tele ? rate : to == ZoomDirection::wide ? -rate : 0;
}

void MockCameraController::setFocusMode(CameraState::FocusMode mode)
{
    state_.focusMode = mode;
    publish();
}

void MockCameraController::focus(FocusDirection to, int speed)
{
    if (state_.focusMode != CameraState::FocusMode::manual)
        return;
    const int rate = (speed + 1) * 8;
    focusRate_ = to == FocusDirection::far ? rate : to == FocusDirection::near ? -rate : 0;
}

void MockCameraController::recallPreset(int preset)
{
    const auto found = stored_.constFind(preset);
    if (found != stored_.constEnd()) {
        state_.pan = found->pan;
        state_.tilt = found->tilt;
        state_.zoom = found->zoom;
        state_.activePreset = preset;
    }
    publish();
}

void MockCameraController::storePreset(int preset)
{
    stored_.insert(preset,
                   Position{state_.pan.value_or(0), state_.tilt.value_or(0), state_.zoom.value_or(0)});
}

void MockCameraController::adjustIris(Adjustment adjustment)
{
    if (!capabilities_.supportsIris)
        return;
    adjust(state_.iris, iris, adjustment);
    publish();
}

void MockCameraController::adjustGain(Adjustment adjustment)
{
    if (!capabilities_.supportsGain)
        return;
    adjust(state_.gain, gain, adjustment);
    publish();
}

void MockCameraController::adjustShutter(Adjustment adjustment)
{
    if (!capabilities_.supportsShutter)
        return;
    adjust(state_.shutter, shutter, adjustment);
    publish();
}

void MockCameraController::setWhiteBalance(CameraState::WhiteBalance mode)
{
    if (!capabilities_.supportsWhiteBalance)
        return;
    state_.whiteBalance = mode;
    publish();
}

void MockCameraController::triggerOnePushWhiteBalance()
{
    setWhiteBalance(CameraState::WhiteBalance::onePush);
}

void MockCameraController::setColor(ColorParameter parameter, int value)
{
    if (!capabilities_.supportsColorCorrection)
        return;
    state_.color.insert(ColorParameters::rawValue(parameter), std::clamp(value, 0, colorLimit(parameter)));
    publish();
}

QCoro::Task<CameraController::StatusResult> MockCameraController::getStatus()
{
    co_return state_;
}

void MockCameraController::setTally(CameraState::Tally tally)
{
    state_.tally = tally;
    publish();
}

void MockCameraController::step()
{
    if (panRate_ == 0 && tiltRate_ == 0 && zoomRate_ == 0 && focusRate_ == 0)
        return;
    state_.pan = std::clamp(state_.pan.value_or(0) + 3 * panRate_, -panLimit, panLimit);
    state_.tilt = std::clamp(state_.tilt.value_or(0) + 3 * tiltRate_, -tiltLimit, tiltLimit);
    state_.zoom = std::clamp(state_.zoom.value_or(0) + zoomRate_, 0, zoomLimit);
    state_.focus = std::clamp(state_.focus.value_or(focusAbsent) + focusRate_, 0, focusLimit);
    // The head has left its preset position.
    if (panRate_ != 0 || tiltRate_ != 0)
        state_.activePreset.reset();
    publish();
}

void MockCameraController::publish()
{
    announce(state_);
}

#include "moc_MockCameraController.cpp"
