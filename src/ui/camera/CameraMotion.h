#pragma once

#include "core/PTZDirection.h"
#include "drivers/camera/CameraControlTypes.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class CameraController;
class ClockTimer;
class RouterController;

// The camera panel's motion state and the commands behind its held controls. Every command is
// queued on the main thread in event order and finds the selected head when it runs; the state is
// cleared before a stop is queued, so a second trigger of the same stop sends nothing. Pending
// stops of accessibility nudges are sent at once when this object goes away.
class CameraMotion : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 nudgeMs = 350;
    static constexpr int focusSpeed = 3;

    explicit CameraMotion(RouterController &controller, QObject *parent = nullptr);
    ~CameraMotion() override;

    double panSpeed = 8;
    double tiltSpeed = 8;
    double zoomSpeed = 4;

    const std::optional<PTZDirection> &moving() const { return moving_; }
    bool zooming() const { return zooming_; }
    bool focusing() const { return focusing_; }

    void startMoving(PTZDirection direction);
    void stopMoving();
    void startZooming(ZoomDirection direction);
    void stopZooming();
    void startFocusing(FocusDirection direction);
    void stopFocusing();
    // The held motions still running, stopped in this order: pan/tilt, zoom, focus.
    void releaseHeldControls();

    // Drive, a 0.35 s pause, stop; none of the held state changes.
    void nudgeMove(PTZDirection direction);
    void nudgeZoom(ZoomDirection direction);
    void nudgeFocus(FocusDirection direction);

    // Runs `command` on the selected head in its own main-thread call; without a head, nothing.
    void send(std::function<void(CameraController &)> command);

private:
    void nudge(std::function<void(CameraController &)> drive, std::function<void(CameraController &)> stop);

    QPointer<RouterController> controller_;
    std::optional<PTZDirection> moving_;
    bool zooming_ = false;
    bool focusing_ = false;
};
