/*
 * Sends motion commands to a camera head and sees to it that each drive is followed by a stop.
 * Held controls remember that they run and are stopped by their stop method or by
 * releaseHeldControls(). A nudge keeps no such state: it sends its drive at once and leaves the
 * stop to a timed child object. All commands pass through sendTo(), which queues them on the
 * router's controller, so a drive goes out before the stop queued after it.
 */
#include "ui/camera/CameraMotion.h"

#include "control/RouterController.h"
#include "core/ClockTimer.h"
#include "drivers/camera/CameraController.h"
#include "ui/camera/CameraFacts.h"

#include <QMetaObject>

namespace {
using Command = std::function<void(CameraController &)>;

// The stop of a nudge: fires after the pause, or at once when its owner goes away.
class PendingStop : public QObject {
public:
    PendingStop(std::function<void()> stop, qint64 ms, QObject *owner)
        : QObject(owner)
        , stop_(std::move(stop))
        , timer_(new ClockTimer(ms, ClockTimer::Kind::singleShot, this))
    {
        QObject::connect(timer_, &ClockTimer::timeout, this, [this] {
            // Fires before the deletion is scheduled; the destructor then finds nothing left to
            // call.
            fire();
            deleteLater();
        });
        timer_->start();
    }
    ~PendingStop() override { fire(); }

private:
    void fire()
    {
        // Taking the function out before calling it ensures a single stop, whether the timer or
        // the destructor gets here first.
        if (auto stop = std::exchange(stop_, nullptr))
            stop();
    }
    std::function<void()> stop_;
    ClockTimer *timer_;
};

// Queued on the device's controller, so that a stop still goes out when the panel is gone.
void sendTo(const QPointer<RouterController> &controller, Command command)
{
    if (!controller)
        return;
    QMetaObject::invokeMethod(
        controller.data(),
        [controller, command = std::move(command)] {
            // The head is looked up on delivery, not on sending, as the driver may have changed in
            // between. Without a head the command is dropped.
            if (CameraController *head = CameraFacts::head(controller.data()))
                command(*head);
        },
        Qt::QueuedConnection);
}

// Cuts off the fraction: 7.9 becomes 7.
int whole(double speed)
{
    return static_cast<int>(speed);
}
} // namespace

CameraMotion::CameraMotion(RouterController &controller, QObject *parent)
    : QObject(parent)
    , controller_(&controller)
{ }

CameraMotion::~CameraMotion()
{
    // Pending nudge stops are children and fire as they go.
    releaseHeldControls();
}

void CameraMotion::send(Command command)
{
    sendTo(controller_, std::move(command));
}

// A repeat of the running direction sends nothing, while another direction replaces it without a
// stop in between. The speeds are read now, so a later change does not alter a command already
// queued.
void CameraMotion::startMoving(PTZDirection direction)
{
    if (moving_ == direction)
        return;
    moving_ = direction;
    send([direction, pan = whole(panSpeed), tilt = whole(tiltSpeed)](CameraController &head) {
        head.move(direction, pan, tilt);
    });
}

void CameraMotion::stopMoving()
{
    moving_.reset();
    send([](CameraController &head) { head.stop(); });
}

// Unlike a move, a second zoom is ignored until stopZooming(), even in the other direction.
void CameraMotion::startZooming(ZoomDirection direction)
{
    if (zooming_)
        return;
    zooming_ = true;
    send([direction, speed = whole(zoomSpeed)](CameraController &head) { head.zoom(direction, speed); });
}

void CameraMotion::stopZooming()
{
    zooming_ = false;
    send([](CameraController &head) { head.zoom(ZoomDirection::stop, 0); });
}

void CameraMotion::startFocusing(FocusDirection direction)
{
    if (focusing_)
        return;
    focusing_ = true;
    send([direction](CameraController &head) { head.focus(direction, focusSpeed); });
}

void CameraMotion::stopFocusing()
{
    focusing_ = false;
    send([](CameraController &head) { head.focus(FocusDirection::stop, 0); });
}

// Stops just what is running, so an idle panel sends nothing.
void CameraMotion::releaseHeldControls()
{
    if (moving_)
        stopMoving();
    if (zooming_)
        stopZooming();
    if (focusing_)
        stopFocusing();
}

void CameraMotion::nudge(Command drive, Command stop)
{
    send(std::move(drive));
    // The controller pointer is copied into the closure because this object's members are
    // destroyed before its children, whose destructors may still have to send the stop.
    new PendingStop(
        [controller = controller_, stop = std::move(stop)]() mutable { sendTo(controller, std::move(stop)); },
        nudgeMs, this);
}

// The held state stays unset, so releaseHeldControls() does not cut a nudge short.
void CameraMotion::nudgeMove(PTZDirection direction)
{
    nudge([direction, pan = whole(panSpeed),
           tilt = whole(tiltSpeed)](CameraController &head) { head.move(direction, pan, tilt); },
          [](CameraController &head) { head.stop(); });
}

void CameraMotion::nudgeZoom(ZoomDirection direction)
{
    nudge([direction, speed = whole(zoomSpeed)](CameraController &head) { head.zoom(direction, speed); },
          [](CameraController &head) { head.zoom(ZoomDirection::stop, 0); });
}

void CameraMotion::nudgeFocus(FocusDirection direction)
{
    nudge([direction](CameraController &head) { head.focus(direction, focusSpeed); },
          [](CameraController &head) { head.focus(FocusDirection::stop, 0); });
}

#include "moc_CameraMotion.cpp"
