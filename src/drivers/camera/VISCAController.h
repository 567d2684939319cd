#pragma once

#include "core/ClockTimer.h"
#include "core/DispatchedName.h"
#include "core/VISCAProfile.h"
#include "core/Wakeup.h"
#include "drivers/camera/CameraController.h"
#include "drivers/camera/CommandQueue.h"
#include "drivers/camera/VISCAFramer.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CameraTransport;

// The controller of a head that speaks VISCA, over a transport it owns. Commands are queued and
// paced by a pump that sends at most one message per profile interval, without waiting for
// acknowledgements; a reader cuts the head's bytes into messages and reads the answers into the
// head's state. A head that drops is reported once as not connected, its queue is emptied and
// every later command is refused until it connects again; before a first connect, and after a
// disconnect, commands wait in the queue. The controller never reconnects on
// its own: the rig driver decides.
//
// Over datagrams nothing tells that a head has gone, and opening never fails: such a head counts
// as connected once it has answered the power inquiry, and as dropped once what it was sent goes
// unanswered `missLimit` times in a row, each within `answerLimitMs`; after each silence it is
// asked the power inquiry again.
//
// Everything runs on the main thread, so the queue, the state and the snapshots change in one
// order.
class VISCAController final : public CameraController {
    Q_OBJECT
public:
    // Sent messages waiting for the head's acknowledgement or refusal; older ones are forgotten.
    static constexpr qsizetype unacknowledgedLimit = 16;
    // Each kind of message the head sends, by the high half of its second byte, with its reader;
    // the low half of that byte (four bits) numbers the socket a command went to.
    struct Handling {
        quint8 kind;
        NumberedBytes numbering;
        void (VISCAController::*read)(QByteArrayView message);
    };
    static const std::vector<Handling> &handlings();
    // A head on the network acknowledges or answers within milliseconds; a second leaves room
    // for a busy one.
    static constexpr qint64 answerLimitMs = 1000;
    static constexpr int missLimit = 3;

    VISCAController(std::unique_ptr<CameraTransport> transport, VISCAProfile profile,
                    QObject *parent = nullptr);
    ~VISCAController() override;

    CameraCapabilities capabilities() const override { return profile_.capabilities; }
    CameraShadingCapability shading() const override;
    QCoro::Task<ConnectResult> connect() override;
    void disconnect() override;
    void move(PTZDirection direction, int panSpeed, int tiltSpeed) override;
    void stop() override;
    void zoom(ZoomDirection direction, int speed) override;
    void setFocusMode(CameraState::FocusMode mode) override;
    void focus(FocusDirection direction, int speed) override;
    void recallPreset(int preset) override;
    void storePreset(int preset) override;
    void adjustIris(Adjustment adjustment) override;
    void adjustGain(Adjustment adjustment) override;
    void adjustShutter(Adjustment adjustment) override;
    void setWhiteBalance(CameraState::WhiteBalance mode) override;
    void triggerOnePushWhiteBalance() override;
    void setColor(ColorParameter parameter, int value) override;
    QCoro::Task<StatusResult> getStatus() override;

    const CameraState &state() const { return state_; }
    const CommandQueue &queue() const { return queue_; }
    const VISCAProfile &profile() const { return profile_; }
    CameraTransport *transport() const { return transport_.get(); }

    // Asks the head for one item of its state.
    void inquire(const InquiryTarget &target);
    // One step of the pump: sends the next queued message, if any.
    void pumpOnce();
    // Reads received bytes as the reader does.
    void ingest(QByteArrayView bytes);

private:
    enum class Hearing { idle, probing, watching };
    enum class FirstAnswer { answered, silent, cancelled };

    struct Sent {
        bool inquiry = false;
        std::function<void(CameraState &)> undo;
    };

    void submit(const QByteArray &body, bool priority, std::optional<VISCAMotor> stops = std::nullopt,
                std::optional<InquiryTarget> target = std::nullopt,
                std::function<void(CameraState &)> undo = {});
    void inquireAll();
    void interpret(QByteArrayView message);
    void readAcknowledgement(QByteArrayView message);
    void readError(QByteArrayView message);
    void readAnswer(QByteArrayView message);
    void acknowledged();
    void refused();
    void answered(QByteArrayView payload);
    void linkLost();
    void publish();
    QCoro::Task<FirstAnswer> firstAnswer();
    void heard();
    void expectAnswer();
    void silence();
    void probe();
    void stopHearing(std::optional<FirstAnswer> outcome);

    // The wait for a head's first answer has its outcome. First, so that it outlives what wakes it.
    Wakeup hearingSettled_;
    std::unique_ptr<CameraTransport> transport_;
    VISCAProfile profile_;
    CommandQueue queue_;
    CameraState state_;
    ClockTimer pump_;
    VISCAFramer framer_;
    std::deque<Sent> unacknowledged_;
    bool reading_ = false;
    // The head dropped and has not connected again.
    bool lost_ = false;
    // Only over datagrams: whether answers are awaited, and how the first one went.
    Hearing hearing_ = Hearing::idle;
    ClockTimer silence_;
    int misses_ = 0;
    quint64 probeAttempt_ = 0;
    std::optional<FirstAnswer> firstAnswer_;
};
