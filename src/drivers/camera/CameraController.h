#pragma once

#include "core/CameraCapabilities.h"
#include "core/CameraState.h"
#include "core/PTZDirection.h"
#include "drivers/camera/CameraControlTypes.h"
#include "drivers/camera/CameraShadingCapability.h"
#include "drivers/camera/ColorParameter.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <expected>
#include <optional>

// One camera head, whatever its protocol. The rig driver makes one per head and connects it; the
// camera panel and group actions call the selected head's controller directly.
//
// Only `connect()` and `getStatus()` can fail; their error is the operator's sentence (empty
// when there is nothing to say, as for an attempt cancelled by a newer one). Every other
// operation returns at once: what the head does not support is dropped without a trace, and a
// command that a controller tracking its link cannot send for want of it is reported on
// `notSent`. Each knowledge change is reported whole on `updated`, in order, on the main thread.
//
// `connect()` and `disconnect()` hide QObject's static functions of the same names inside
// every subclass: write `QObject::connect(...)` there when wiring signals.
class CameraController : public QObject {
    Q_OBJECT
public:
    using ConnectResult = std::expected<void, QString>;
    using StatusResult = std::expected<CameraState, QString>;

    explicit CameraController(QObject *parent = nullptr);
    ~CameraController() override;

    // Constant for the controller's life.
    virtual CameraCapabilities capabilities() const = 0;
    // Reaches the head; called on a controller that is not connected.
    virtual QCoro::Task<ConnectResult> connect() = 0;
    // Ends the use of the head: its background work and connection. Never fails.
    virtual void disconnect() = 0;
    // A continuous pan/tilt movement until `stop()`; speeds are limited to what the head takes.
    virtual void move(PTZDirection direction, int panSpeed, int tiltSpeed) = 0;
    virtual void stop() = 0;
    virtual void zoom(ZoomDirection direction, int speed) = 0;
    virtual void setFocusMode(CameraState::FocusMode mode) = 0;
    virtual void focus(FocusDirection direction, int speed) = 0;
    // Preset numbers start at 1.
    virtual void recallPreset(int preset) = 0;
    virtual void storePreset(int preset) = 0;
    virtual void adjustIris(Adjustment adjustment) = 0;
    virtual void adjustGain(Adjustment adjustment) = 0;
    virtual void adjustShutter(Adjustment adjustment) = 0;
    virtual void setWhiteBalance(CameraState::WhiteBalance mode) = 0;
    virtual void triggerOnePushWhiteBalance() = 0;
    virtual void setColor(ColorParameter parameter, int value) = 0;
    // The controller's latest knowledge, or the head's answer for a head asked on demand.
    virtual QCoro::Task<StatusResult> getStatus() = 0;

    // The shading controls the capabilities allow.
    virtual CameraShadingCapability shading() const { return CameraShadingCapability::of(capabilities()); }

    // The last snapshot reported on `updated`, so that a listener that comes later (the rig's
    // relay starts only once every head has connected) still learns what was reported before it.
    const std::optional<CameraState> &lastUpdate() const { return lastUpdate_; }

Q_SIGNALS:
    // A complete snapshot each time the controller's knowledge of the head changes.
    void updated(const CameraState &state);
    // A command was not sent because the head is not connected.
    void notSent();

protected:
    // Reports a knowledge change: keeps it as the last snapshot and emits `updated`.
    void announce(const CameraState &state);

private:
    std::optional<CameraState> lastUpdate_;
};
