/*
 * Compares the controller's state at each changed signal with the values kept from the last one
 * and turns the difference into a numbered offer or its end. Each change of the number goes
 * through setSerial(), which runs the timer and emits changed, while checkEcho() decides when a
 * landed take is reported.
 */
#include "ui/compact/PhoneUndoOffer.h"

#include "control/RouterController.h"
#include "core/ClockTimer.h"
#include "ui/compact/PhoneDockRules.h"

PhoneUndoOffer::PhoneUndoOffer(RouterController &controller, QObject *parent)
    : QObject(parent)
    , controller_(controller)
    , timer_(new ClockTimer(offerMs, ClockTimer::Kind::singleShot, this))
    , pushCount_(controller.undoPushCount())
    , stackSize_(controller.undoStack().size())
    , available_(PhoneDockRules::undoAvailable(controller))
    , echo_{std::nullopt, PhoneDockRules::landed(controller)}
{
    connect(&controller_, &RouterController::changed, this, &PhoneUndoOffer::observe);
    connect(timer_, &ClockTimer::timeout, this, [this] { setSerial(std::nullopt); });
}

void PhoneUndoOffer::withdraw()
{
    setSerial(std::nullopt);
}

void PhoneUndoOffer::observe()
{
    const qint64 pushes = controller_.undoPushCount();
    const qsizetype size = controller_.undoStack().size();
    const bool available = PhoneDockRules::undoAvailable(controller_);
    // A push is handled first, so a shrink or a lost undo seen in the same signal still ends the
    // offer.
    if (pushes != pushCount_)
        setSerial(serial_.value_or(0) + 1);
    if (size < stackSize_)
        setSerial(std::nullopt);
    if (available != available_ && !available)
        setSerial(std::nullopt);
    pushCount_ = pushes;
    stackSize_ = size;
    available_ = available;
    // The take can land without the offer's number changing.
    checkEcho();
}

void PhoneUndoOffer::setSerial(std::optional<int> serial)
{
    if (serial == serial_)
        return;
    serial_ = serial;
    // Every new offer restarts the 8 seconds; no offer, no timer.
    if (serial_)
        timer_->start();
    else
        timer_->stop();
    checkEcho();
    Q_EMIT changed();
}

void PhoneUndoOffer::checkEcho()
{
    const Echo next{serial_, PhoneDockRules::landed(controller_)};
    if (next == echo_)
        return;
    const Echo old = echo_;
    echo_ = next;
    // Fires when landed turns true under an offer, or when offer 2 replaces offer 1 with landed
    // already true.
    if (next.serial && next.landed && !(old.landed && old.serial == next.serial))
        Q_EMIT succeeded();
}

#include "moc_PhoneUndoOffer.cpp"
