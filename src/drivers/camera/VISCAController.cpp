/*
 * Drives a VISCA camera head through a CameraTransport and keeps a CameraState that mirrors it.
 * Commands and inquiries pass through submit into a queue, and a timer sends one at a time, noting
 * it in unacknowledged_ in sending order. Incoming bytes are framed, sorted by kind and matched
 * against that list and the queue, and changes are published. On a datagram transport a second
 * timer probes the head, first to prove that it is there and then to notice when it falls silent.
 * Losing the link discards what is queued and blocks sending until the next successful connect.
 */
#include "drivers/camera/VISCAController.h"

#include "drivers/camera/CameraTransport.h"

#include <QPointer>

#include <algorithm>

namespace {

// The second byte of a reply holds the kind in its upper half and a socket number in its lower
// half: 0x41 is an acknowledgement for socket 1.
constexpr int kindMask = 0xF0;
constexpr int acknowledgement = 0x40;
constexpr int answer = 0x50;
constexpr int error = 0x60;
constexpr int socketMask = 0x0F;

} // namespace

VISCAController::VISCAController(std::unique_ptr<CameraTransport> transport, VISCAProfile profile,
                                 QObject *parent)
    : CameraController(parent)
    , transport_(std::move(transport))
    , profile_(std::move(profile))
    , pump_(profile_.minimumCommandIntervalMs, ClockTimer::Kind::repeating)
    , silence_(answerLimitMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&pump_, &ClockTimer::timeout, this, &VISCAController::pumpOnce);
    QObject::connect(&silence_, &ClockTimer::timeout, this, &VISCAController::silence);
    QObject::connect(transport_.get(), &CameraTransport::received, this, [this](const QByteArray &bytes) {
        // The answer that ends the wait for a first one is no reading for the state.
        const bool reading = reading_;
        // reading_ was copied before this call because heard can let a waiting connect go on, and
        // connect sets reading_.
        if (hearing_ != Hearing::idle)
            heard();
        if (reading)
            ingest(bytes);
        // heard stopped the timer. If messages are still open after this one, the wait for the
        // next answer begins again.
        if (hearing_ == Hearing::watching && !unacknowledged_.empty())
            expectAnswer();
    });
    QObject::connect(transport_.get(), &CameraTransport::ended, this, [this] {
        // Before reading_ is set the controller has not finished connecting, so there is no link
        // to report as lost.
        if (!reading_)
            return;
        reading_ = false;
        linkLost();
    });
}

VISCAController::~VISCAController() = default;

CameraShadingCapability VISCAController::shading() const
{
    CameraShadingCapability shading = CameraController::shading();
    if (!profile_.offersBrightnessContrast) {
        shading.colorParameters.remove(ColorParameter::brightness);
        shading.colorParameters.remove(ColorParameter::contrast);
    }
    return shading;
}

QCoro::Task<CameraController::ConnectResult> VISCAController::connect()
{
    // The controller may be destroyed while the coroutine is suspended or while listeners handle
    // publish, so self is checked after each of these before a member is used.
    const QPointer<VISCAController> self(this);
    const CameraTransport::OpenResult opened = co_await transport_->open();
    if (!self)
        co_return std::unexpected(QString());
    if (!opened)
        co_return std::unexpected(opened.error());
    // Opening a datagram transport succeeds without any head being there, so one has to answer
    // first. For a stream the opened connection is proof enough.
    if (!transport_->isStream()) {
        const FirstAnswer answer = co_await firstAnswer();
        if (!self || answer == FirstAnswer::cancelled)
            co_return std::unexpected(QString());
        if (answer == FirstAnswer::silent) {
            transport_->close();
            co_return std::unexpected(
                QStringLiteral("No answer from the camera at %1.").arg(transport_->describeEndpoint()));
        }
    }
    // Leftovers of an earlier connection go before anything new is sent, or a refusal of a new
    // message would be charged to an old one.
    queue_.clearAwaiting();
    unacknowledged_.clear();
    framer_.reset();
    state_.address = transport_->describeEndpoint();
    state_.isConnected = true;
    // Has to come before inquireAll, because submit turns everything away while lost_ is set.
    lost_ = false;
    publish();
    if (!self)
        co_return std::unexpected(QString());
    reading_ = true;
    // A stream reports its own end through ended; datagrams have no such signal, so the head's
    // silence is watched instead.
    if (!transport_->isStream())
        hearing_ = Hearing::watching;
    if (profile_.answersInquiries)
        inquireAll();
    pump_.start();
    // Sends the first message now instead of one timer interval later.
    pumpOnce();
    co_return ConnectResult{};
}

// Ends a connect in progress at either stage: stopHearing cancels the wait for a first answer, and
// closing the transport ends a pending open. Clearing lost_ marks this as a wanted disconnect, so
// later commands are queued and not answered with notSent.
void VISCAController::disconnect()
{
    stopHearing(FirstAnswer::cancelled);
    lost_ = false;
    state_.isConnected = false;
    publish();
    pump_.stop();
    reading_ = false;
    transport_->close();
}

void VISCAController::move(PTZDirection direction, int panSpeed, int tiltSpeed)
{
    // One movable axis is enough for the command to be sent.
    if (!profile_.capabilities.supportsPan && !profile_.capabilities.supportsTilt)
        return;
    submit(VISCACommands::move(direction, panSpeed, tiltSpeed, profile_.capabilities), true);
}

// Sent without looking at the capabilities, unlike the drives.
void VISCAController::stop()
{
    submit(VISCACommands::stop(), true, VISCAMotor::panTilt);
}

void VISCAController::zoom(ZoomDirection direction, int speed)
{
    if (!profile_.capabilities.supportsZoom)
        return;
    // Only a stop names the motor in its queue entry; a drive leaves it empty.
    const auto stops = direction == ZoomDirection::stop ? std::optional(VISCAMotor::zoom) : std::nullopt;
    submit(VISCACommands::zoom(direction, speed), true, stops);
}

void VISCAController::setFocusMode(CameraState::FocusMode mode)
{
    const bool automatic = mode == CameraState::FocusMode::automatic;
    if (automatic ? !profile_.capabilities.supportsAutoFocus : !profile_.capabilities.supportsManualFocus)
        return;
    // The new mode is shown at once, before the head has agreed. The prior value is captured
    // first, so that refused can put it back. While disconnected the command is still submitted,
    // but the state stays as it was.
    const auto prior = state_.focusMode;
    submit(VISCACommands::focusMode(mode), false, std::nullopt, std::nullopt,
           [prior](CameraState &state) { state.focusMode = prior; });
    if (!state_.isConnected)
        return;
    state_.focusMode = mode;
    publish();
}

void VISCAController::focus(FocusDirection direction, int speed)
{
    if (!profile_.capabilities.supportsFocus)
        return;
    const auto stops = direction == FocusDirection::stop ? std::optional(VISCAMotor::focus) : std::nullopt;
    submit(VISCACommands::focus(direction, speed), true, stops);
}

void VISCAController::recallPreset(int preset)
{
    const std::optional<QByteArray> body = VISCACommands::recallPreset(preset);
    // The body is empty for numbers outside 1 to 128, so those are ignored without a message.
    if (!profile_.capabilities.supportsPresets || !body)
        return;
    const auto prior = state_.activePreset;
    submit(*body, false, std::nullopt, std::nullopt,
           [prior](CameraState &state) { state.activePreset = prior; });
    if (!state_.isConnected)
        return;
    state_.activePreset = preset;
    publish();
}

void VISCAController::storePreset(int preset)
{
    const std::optional<QByteArray> body = VISCACommands::storePreset(preset);
    if (profile_.capabilities.supportsPresets && body)
        submit(*body, false);
}

void VISCAController::adjustIris(Adjustment adjustment)
{
    if (!profile_.capabilities.supportsIris)
        return;
    submit(VISCACommands::adjustIris(adjustment), false);
    // The step is relative, so the new iris value is asked for afterwards.
    if (profile_.answersInquiries)
        inquire(InquiryTarget::of(InquiryTarget::Item::iris));
}

void VISCAController::adjustGain(Adjustment adjustment)
{
    if (profile_.capabilities.supportsGain)
        submit(VISCACommands::adjustGain(adjustment), false);
}

void VISCAController::adjustShutter(Adjustment adjustment)
{
    if (profile_.capabilities.supportsShutter)
        submit(VISCACommands::adjustShutter(adjustment), false);
}

void VISCAController::setWhiteBalance(CameraState::WhiteBalance mode)
{
    if (!profile_.capabilities.supportsWhiteBalance)
        return;
    // Supporting white balance is not enough for this mode; the profile has to offer it
    // separately.
    if (mode == CameraState::WhiteBalance::colorTemperature && !profile_.offersColorTemperature)
        return;
    const auto prior = state_.whiteBalance;
    submit(VISCACommands::whiteBalance(mode), false, std::nullopt, std::nullopt,
           [prior](CameraState &state) { state.whiteBalance = prior; });
    if (!state_.isConnected)
        return;
    state_.whiteBalance = mode;
    publish();
}

void VISCAController::triggerOnePushWhiteBalance()
{
    if (profile_.capabilities.supportsWhiteBalance)
        submit(VISCACommands::onePushWhiteBalance(), false);
}

void VISCAController::setColor(ColorParameter parameter, int value)
{
    if (!profile_.capabilities.supportsColorCorrection)
        return;
    const bool brightnessOrContrast =
        parameter == ColorParameter::brightness || parameter == ColorParameter::contrast;
    if (brightnessOrContrast && !profile_.offersBrightnessContrast)
        return;
    // The value is not written into the state here. It appears there once the inquiry that follows
    // is answered, on profiles that answer inquiries.
    submit(VISCACommands::color(parameter, value), false);
    if (profile_.answersInquiries)
        inquire(InquiryTarget::color(parameter));
}

QCoro::Task<CameraController::StatusResult> VISCAController::getStatus()
{
    // Returns the last known state without asking the head.
    co_return state_;
}

// Sends at most one message per call, so the timer's interval keeps the spacing the profile asks
// for.
void VISCAController::pumpOnce()
{
    std::optional<CommandQueue::Entry> entry = queue_.next();
    if (!entry)
        return;
    if (!transport_->send(entry->data)) {
        // No retry: the message is lost and the head is reported gone once.
        if (state_.isConnected)
            linkLost();
        return;
    }
    // Replies do not say which message they belong to, so sending order is what acknowledged,
    // refused and answered go by. The presence of a target marks an inquiry.
    unacknowledged_.push_back(Sent{entry->target.has_value(), std::move(entry->undo)});
    // A head that never acknowledges would otherwise make the list grow without end; the oldest
    // entry goes, together with its undo.
    if (std::ssize(unacknowledged_) > unacknowledgedLimit)
        unacknowledged_.pop_front();
    if (hearing_ == Hearing::watching)
        expectAnswer();
}

void VISCAController::ingest(QByteArrayView bytes)
{
    framer_.feed(bytes, [this](QByteArrayView message) { interpret(message); });
    // A datagram is one message: nothing after its last terminator belongs to a later one.
    if (!transport_->isStream())
        framer_.reset();
}

void VISCAController::submit(const QByteArray &body, bool priority, std::optional<VISCAMotor> stops,
                             std::optional<InquiryTarget> target, std::function<void(CameraState &)> undo)
{
    // Held back until a dropped head is back, a drive would start it moving with nobody
    // watching.
    if (lost_) {
        Q_EMIT notSent();
        return;
    }
    // Every queued message gets its header and terminator here; only the probe is sent past the
    // queue.
    queue_.submit({VISCACommands::frame(profile_.address, body), target, stops, std::move(undo)}, priority);
}

void VISCAController::inquire(const InquiryTarget &target)
{
    submit(VISCACommands::inquiry(target), false, std::nullopt, target);
}

// Asks for the items the state starts with. Color values are not among them; they are asked for
// after setColor.
void VISCAController::inquireAll()
{
    inquire(InquiryTarget::of(InquiryTarget::Item::panTilt));
    inquire(InquiryTarget::of(InquiryTarget::Item::zoom));
    inquire(InquiryTarget::of(InquiryTarget::Item::focusMode));
    if (profile_.capabilities.supportsIris)
        inquire(InquiryTarget::of(InquiryTarget::Item::iris));
    if (profile_.capabilities.supportsGain)
        inquire(InquiryTarget::of(InquiryTarget::Item::gain));
    if (profile_.capabilities.supportsShutter)
        inquire(InquiryTarget::of(InquiryTarget::Item::shutter));
}

const std::vector<VISCAController::Handling> &VISCAController::handlings()
{
    using C = VISCAController;
    const NumberedBytes socket{1, 1, 4};
    static const std::vector<Handling> table{
        {acknowledgement, socket, &C::readAcknowledgement},
        {error, socket, &C::readError},
        {answer, socket, &C::readAnswer},
    };
    return table;
}

void VISCAController::interpret(QByteArrayView message)
{
    // Header, kind and terminator are the least a reply can have. readAnswer relies on this, as it
    // takes three bytes off the length.
    if (message.size() < 3)
        return;
    const int kind = static_cast<quint8>(message.at(1)) & kindMask;
    const auto handling =
        std::ranges::find_if(handlings(), [kind](const Handling &each) { return each.kind == kind; });
    // Kinds not in the table are ignored.
    if (handling != handlings().end())
        (this->*handling->read)(message);
}

void VISCAController::readAcknowledgement(QByteArrayView)
{
    acknowledged();
}

void VISCAController::readError(QByteArrayView message)
{
    // A refusal before acknowledgement (syntax error, full buffer) names no socket; later
    // errors concern a command that was accepted and change nothing here.
    if ((static_cast<quint8>(message.at(1)) & socketMask) == 0)
        refused();
}

void VISCAController::readAnswer(QByteArrayView message)
{
    // Cuts off header, kind and terminator: 90 50 02 FF leaves 02, while the completion 90 51 FF
    // leaves nothing.
    answered(message.sliced(2, message.size() - 3));
}

// Removes the oldest command and skips inquiries, which are settled by their answer. The command's
// undo goes with it, so the state shown early now stands.
void VISCAController::acknowledged()
{
    const auto command = std::find_if(unacknowledged_.begin(), unacknowledged_.end(),
                                      [](const Sent &sent) { return !sent.inquiry; });
    if (command != unacknowledged_.end())
        unacknowledged_.erase(command);
}

void VISCAController::refused()
{
    if (unacknowledged_.empty())
        return;
    // A refusal is charged to the oldest open message, whether command or inquiry.
    Sent sent = std::move(unacknowledged_.front());
    unacknowledged_.pop_front();
    if (sent.inquiry) {
        // The queue has to forget the inquiry as well, or a later answer could be claimed for it.
        queue_.dropOldestAwaiting();
        return;
    }
    if (!sent.undo)
        return;
    sent.undo(state_);
    publish();
}

void VISCAController::answered(QByteArrayView payload)
{
    // A completion without payload closes a command that was already acknowledged.
    if (payload.isEmpty())
        return;
    // The oldest open inquiry counts as answered, even if the payload turns out to match no target
    // below.
    const auto inquiry = std::find_if(unacknowledged_.begin(), unacknowledged_.end(),
                                      [](const Sent &sent) { return sent.inquiry; });
    if (inquiry != unacknowledged_.end())
        unacknowledged_.erase(inquiry);
    std::optional<InquiryTarget> target = queue_.claimReply(payload.size());
    // An answer nobody asked for is still used if it has 8 to 10 bytes, because only pan/tilt has
    // that length. Four bytes could be zoom, iris or others, so without a claim they are dropped.
    if (!target && VISCACommands::isPanTiltLength(payload.size()))
        target = InquiryTarget::of(InquiryTarget::Item::panTilt);
    if (target && VISCACommands::apply(*target, payload, state_))
        publish();
}

void VISCAController::linkLost()
{
    // Several paths lead here, and this check makes the loss count once.
    if (!state_.isConnected)
        return;
    stopHearing(std::nullopt);
    lost_ = true;
    pump_.stop();
    reading_ = false;
    transport_->close();
    // Emptied so that a drive queued before the loss does not start the head moving after a
    // reconnect.
    queue_ = CommandQueue();
    unacknowledged_.clear();
    state_.isConnected = false;
    publish();
}

void VISCAController::publish()
{
    announce(state_);
}

// Sends a probe and waits until stopHearing records an outcome. The attempt number makes a newer
// call outdate an older one, which then returns cancelled. The outcome is cleared and hearing_ set
// before the probe goes out, so a quick answer is not missed.
QCoro::Task<VISCAController::FirstAnswer> VISCAController::firstAnswer()
{
    const quint64 attempt = ++probeAttempt_;
    firstAnswer_.reset();
    misses_ = 0;
    hearing_ = Hearing::probing;
    probe();
    while (attempt == probeAttempt_ && !firstAnswer_) {
        const bool woken = co_await hearingSettled_.wait();
        if (!woken)
            co_return FirstAnswer::cancelled;
    }
    if (attempt != probeAttempt_ || !firstAnswer_)
        co_return FirstAnswer::cancelled;
    co_return *firstAnswer_;
}

// Any bytes count as a sign of life; their content is not looked at.
void VISCAController::heard()
{
    misses_ = 0;
    silence_.stop();
    if (hearing_ == Hearing::probing)
        stopHearing(FirstAnswer::answered);
}

void VISCAController::expectAnswer()
{
    // A running timer is left alone. Restarting it with every message sent would let steady
    // traffic to a dead head put off the silence forever.
    if (!silence_.isActive())
        silence_.start();
}

void VISCAController::silence()
{
    // Each miss below the limit sends another probe, which starts the timer again. At the limit
    // the outcome depends on the phase: a failed connect while probing, a lost link while
    // watching.
    if (++misses_ < missLimit) {
        probe();
        return;
    }
    if (hearing_ == Hearing::probing)
        stopHearing(FirstAnswer::silent);
    else
        linkLost();
}

// Goes straight to the transport, so it works before the pump is started and leaves no entry in
// unacknowledged_.
void VISCAController::probe()
{
    // A send can fail only once the transport is closed, and then the silence ends it all the same.
    (void)transport_->send(VISCACommands::frame(profile_.address, VISCACommands::powerInquiry()));
    silence_.start();
}

void VISCAController::stopHearing(std::optional<FirstAnswer> outcome)
{
    // Read before hearing_ is set to idle, since only a probing phase has a coroutine waiting for
    // the outcome.
    const bool waiting = hearing_ == Hearing::probing;
    hearing_ = Hearing::idle;
    silence_.stop();
    misses_ = 0;
    if (!waiting || !outcome)
        return;
    // Stored before the wake-up, because the loop in firstAnswer checks for it and would otherwise
    // wait again.
    firstAnswer_ = outcome;
    hearingSettled_.wake();
}

#include "moc_VISCAController.cpp"
