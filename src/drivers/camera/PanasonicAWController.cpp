#include "drivers/camera/PanasonicAWController.h"

#include "core/HttpIntake.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr int stillValue = 50;
constexpr int slowest = 1;
constexpr int fastest = 49;

QString twoDigits(int value)
{
    return QString::asprintf("%02d", value);
}

int clampedSpeed(int speed)
{
    return std::clamp(speed, slowest, fastest);
}

// Characters that would move the host into another part of the URL.
bool hasUrlDelimiter(const QString &host)
{
    return std::any_of(host.begin(), host.end(), [](QChar c) {
        return c == u'/' || c == u'?' || c == u'#' || c == u'@' || c.isSpace();
    });
}

} // namespace

QString PanasonicAWController::Failure::text() const
{
    if (const auto *address = std::get_if<BadAddress>(&reason))
        return address->host + QStringLiteral(" is not an address this app can build a request for.");
    if (const auto *http = std::get_if<Http>(&reason))
        return QStringLiteral("The camera answered HTTP %1, not the 200 an AW camera answers with.")
            .arg(http->code);
    return QStringLiteral("The camera did not answer: ") + std::get<NoAnswer>(reason).reason;
}

PanasonicAWController::PanasonicAWController(QString host, int port, QObject *parent)
    : CameraController(parent)
    , host_(std::move(host))
    , port_(port)
    , network_(std::make_shared<HttpIntake>())
{
    // A request still waiting for the camera holds the intake: once this controller is gone, its
    // requests end as cancelled at once, rather than wait for the camera or their time-out, and
    // the tasks awaiting them, finding their controller gone, stop.
    QObject::connect(this, &QObject::destroyed, [network = network_] { network->cancelAll(); });
}

PanasonicAWController::~PanasonicAWController() = default;

CameraCapabilities PanasonicAWController::capabilities() const
{
    CameraCapabilities caps;
    caps.supportsIris = false;
    caps.supportsGain = false;
    caps.supportsShutter = false;
    caps.supportsWhiteBalance = false;
    caps.supportsColorCorrection = false;
    caps.supportsTally = false;
    caps.presetCount = 100;
    caps.maxPanSpeed = fastest;
    caps.maxTiltSpeed = fastest;
    return caps;
}

QCoro::Task<CameraController::ConnectResult> PanasonicAWController::connect()
{
    const QPointer<PanasonicAWController> self(this);
    const Reply reply = co_await send(QStringLiteral("#D1"));
    if (!reply)
        co_return std::unexpected(reply.error().text());
    if (!reply->contains(QStringLiteral("d1"))) {
        const Failure failure{
            NoAnswer{QStringLiteral("it served /cgi-bin/aw_ptz but did not answer #D1 — check "
                                    "that this address is the camera.")}};
        co_return std::unexpected(failure.text());
    }
    if (self)
        lost_ = false;
    co_return ConnectResult{};
}

void PanasonicAWController::move(PTZDirection direction, int panSpeed, int tiltSpeed)
{
    fireAndForget(panTiltCommand(direction, panSpeed, tiltSpeed));
}

void PanasonicAWController::stop()
{
    stopAll();
}

void PanasonicAWController::zoom(ZoomDirection direction, int speed)
{
    const int s = clampedSpeed(speed);
    const int value = direction == ZoomDirection::tele ? stillValue + s
        : direction == ZoomDirection::wide             ? stillValue - s
                                                       : stillValue;
    fireAndForget(QStringLiteral("#Z") + twoDigits(value));
}

void PanasonicAWController::setFocusMode(CameraState::FocusMode mode)
{
    fireAndForget(mode == CameraState::FocusMode::automatic ? QStringLiteral("#D11")
                                                            : QStringLiteral("#D10"));
}

void PanasonicAWController::focus(FocusDirection direction, int speed)
{
    const int s = clampedSpeed(speed);
    const int value = direction == FocusDirection::far ? stillValue + s
        : direction == FocusDirection::near            ? stillValue - s
                                                       : stillValue;
    fireAndForget(QStringLiteral("#F") + twoDigits(value));
}

void PanasonicAWController::recallPreset(int preset)
{
    if (preset >= 1 && preset <= 100)
        fireAndForget(QStringLiteral("#R") + twoDigits(preset - 1));
}

void PanasonicAWController::storePreset(int preset)
{
    if (preset >= 1 && preset <= 100)
        fireAndForget(QStringLiteral("#M") + twoDigits(preset - 1));
}

QCoro::Task<CameraController::StatusResult> PanasonicAWController::getStatus()
{
    CameraState state;
    state.address = QStringLiteral("%1:%2").arg(host_).arg(port_);
    const QPointer<PanasonicAWController> self(this);
    const Reply reply = co_await send(QStringLiteral("#D1"));
    if (self)
        noteReply(reply);
    if (!reply)
        co_return std::unexpected(reply.error().text());
    state.isConnected = true;
    if (reply->contains(QStringLiteral("d11")))
        state.focusMode = CameraState::FocusMode::automatic;
    else if (reply->contains(QStringLiteral("d10")))
        state.focusMode = CameraState::FocusMode::manual;
    co_return state;
}

QString PanasonicAWController::panTiltCommand(PTZDirection direction, int panSpeed, int tiltSpeed)
{
    const int p = clampedSpeed(panSpeed);
    const int t = clampedSpeed(tiltSpeed);
    int pan = stillValue;
    int tilt = stillValue;
    switch (direction) {
    case PTZDirection::up:
        tilt += t;
        break;
    case PTZDirection::down:
        tilt -= t;
        break;
    case PTZDirection::left:
        pan -= p;
        break;
    case PTZDirection::right:
        pan += p;
        break;
    case PTZDirection::upLeft:
        pan -= p;
        tilt += t;
        break;
    case PTZDirection::upRight:
        pan += p;
        tilt += t;
        break;
    case PTZDirection::downLeft:
        pan -= p;
        tilt -= t;
        break;
    case PTZDirection::downRight:
        pan += p;
        tilt -= t;
        break;
    case PTZDirection::stop:
        break;
    }
    return QStringLiteral("#PTS") + twoDigits(pan) + twoDigits(tilt);
}

std::optional<QUrl> PanasonicAWController::commandUrl(const QString &host, int port, const QString &command)
{
    if (host.isEmpty() || hasUrlDelimiter(host) || port < 0 || port > 65535)
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/cgi-bin/aw_ptz"));
    QString escaped = command;
    escaped.replace(u'#', QStringLiteral("%23"));
    url.setQuery(QStringLiteral("cmd=") + escaped + QStringLiteral("&res=1"), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QCoro::Task<PanasonicAWController::Reply> PanasonicAWController::send(QString command)
{
    const std::optional<QUrl> url = commandUrl(host_, port_, command);
    if (!url)
        co_return std::unexpected(Failure{BadAddress{host_}});
    HttpRequest request;
    request.url = *url;
    request.bodyLimit = replyLimit;
    request.timeoutMs = totalTimeoutMs;
    request.idleTimeoutMs = idleTimeoutMs;
    // Nothing of a camera's answers is kept, no proxy set for the computer leads to a camera on
    // the studio network, and a camera never redirects: the intake does all three.
    const std::shared_ptr<HttpIntake> network = network_;
    const HttpAnswer reply = co_await network->send(std::move(request));
    using Outcome = HttpAnswer::Outcome;
    // Past a bound of the intake the reply is no answer, whatever its status said.
    if (reply.outcome == Outcome::timedOut || reply.outcome == Outcome::bodyTooLarge ||
        reply.outcome == Outcome::headersTooLarge)
        co_return std::unexpected(Failure{NoAnswer{reply.description}});
    if (reply.status != 0 && reply.status != 200)
        co_return std::unexpected(Failure{Http{reply.status}});
    if (!reply.isAnswered())
        co_return std::unexpected(Failure{NoAnswer{reply.description}});
    QStringDecoder decode(QStringDecoder::Utf8);
    co_return QString(decode(reply.body)).trimmed();
}

QCoro::Task<> PanasonicAWController::fireAndForget(QString command)
{
    // The reply and any failure are of no use to a press of a button: a lost command is not
    // retried. A head already lost gets nothing: the operator is told it was not sent.
    if (lost_) {
        Q_EMIT notSent();
        co_return;
    }
    const QPointer<PanasonicAWController> self(this);
    const Reply reply = co_await send(std::move(command));
    if (self)
        noteReply(reply);
}

void PanasonicAWController::noteReply(const Reply &reply)
{
    // A camera that answers, even with an HTTP error, is still there.
    if (reply || !std::holds_alternative<NoAnswer>(reply.error().reason) || std::exchange(lost_, true))
        return;
    CameraState state;
    state.address = QStringLiteral("%1:%2").arg(host_).arg(port_);
    state.isConnected = false;
    announce(state);
}

QCoro::Task<> PanasonicAWController::stopAll()
{
    const QPointer<PanasonicAWController> self(this);
    for (const char *command : {"#PTS5050", "#Z50", "#F50"}) {
        co_await send(QString::fromLatin1(command));
        if (!self)
            co_return;
    }
}

#include "moc_PanasonicAWController.cpp"
