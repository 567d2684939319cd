#pragma once

#include "core/HttpBounds.h"
#include "drivers/camera/CameraController.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <variant>

class HttpIntake;

// A Panasonic AW head driven through its HTTP interface: each operation is one short command in
// a GET of "/cgi-bin/aw_ptz". The camera is the only record of its state: this controller keeps
// none and `getStatus()` asks the head. What it reports on `updated` is the loss of the head: a
// request it does not answer at all, after which commands are refused until it connects again.
class PanasonicAWController final : public CameraController {
    Q_OBJECT
public:
    // Without a byte for this long, a request is given up; the whole exchange gets `totalMs`.
    static constexpr qint64 idleTimeoutMs = 3000;
    static constexpr qint64 totalTimeoutMs = 5000;
    // A camera's answers are a few bytes; anything longer is not a camera.
    static constexpr qint64 replyLimit = HttpBounds::panasonicAWReply;

    struct BadAddress {
        QString host;
        bool operator==(const BadAddress &) const = default;
    };
    struct Http {
        int code = 0;
        bool operator==(const Http &) const = default;
    };
    struct NoAnswer {
        QString reason;
        bool operator==(const NoAnswer &) const = default;
    };
    struct Failure {
        std::variant<BadAddress, Http, NoAnswer> reason;
        bool operator==(const Failure &) const = default;
        QString text() const;
    };
    using Reply = std::expected<QString, Failure>;

    PanasonicAWController(QString host, int port, QObject *parent = nullptr);
    ~PanasonicAWController() override;

    CameraCapabilities capabilities() const override;
    QCoro::Task<ConnectResult> connect() override;
    void disconnect() override { }
    void move(PTZDirection direction, int panSpeed, int tiltSpeed) override;
    void stop() override;
    void zoom(ZoomDirection direction, int speed) override;
    void setFocusMode(CameraState::FocusMode mode) override;
    void focus(FocusDirection direction, int speed) override;
    void recallPreset(int preset) override;
    void storePreset(int preset) override;
    void adjustIris(Adjustment) override { }
    void adjustGain(Adjustment) override { }
    void adjustShutter(Adjustment) override { }
    void setWhiteBalance(CameraState::WhiteBalance) override { }
    void triggerOnePushWhiteBalance() override { }
    void setColor(ColorParameter, int) override { }
    QCoro::Task<StatusResult> getStatus() override;

    // "#PTS" and two-digit pan and tilt values around 50 (no motion); speeds are clamped to 1..49.
    static QString panTiltCommand(PTZDirection direction, int panSpeed, int tiltSpeed);
    // The request address of a command, or none when the host can give no valid URL.
    static std::optional<QUrl> commandUrl(const QString &host, int port, const QString &command);

    // Sends one command and gives the trimmed reply text.
    QCoro::Task<Reply> send(QString command);

private:
    QCoro::Task<> fireAndForget(QString command);
    // A request the camera did not answer at all ends the link: the head is reported lost.
    void noteReply(const Reply &reply);
    QCoro::Task<> stopAll();

    QString host_;
    int port_ = 0;
    // From a request the camera did not answer at all to the next connect that reaches it.
    bool lost_ = false;
    // Shared with the requests in flight, which may outlive the controller.
    std::shared_ptr<HttpIntake> network_;
};
