#include "drivers/camera/panel/CanonControllerDriver.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"

#include "core/Clock.h"
#include "core/Sleep.h"
#include "core/TransferSecrets.h"
#include "drivers/camera/panel/CameraPanelKeys.h"

#include <QPointer>

#include <algorithm>

namespace {

QStringList lines(const QString &text)
{
    QStringList found;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        if (i > start)
            found << text.mid(start, i - start);
        start = i + 1;
    }
    return found;
}

} // namespace

CanonControllerDriver::CanonControllerDriver(const RouterConnection &connection,
                                             std::optional<QString> password, QObject *parent)
    : CameraPanelDriver(parent)
    , connectionInfo_(connection)
    , username_(trimSpacesAndTabs(connection.controllerUsername))
    , passwordOverride_(std::move(password))
{ }

CanonControllerDriver::~CanonControllerDriver()
{
    // Requests cut short here resume their tasks at once; `closed_` tells them to stop.
    closed_ = true;
    polling_.cancel();
    http_.end();
}

const std::vector<DispatchedName> &CanonControllerDriver::infoFields()
{
    static const std::vector<DispatchedName> table{
        {QStringLiteral("camno"), QStringLiteral(":=#"), CameraPanelKeys::firstCamera,
         CameraPanelKeys::lastCamera},
    };
    return table;
}

std::optional<CanonControllerDriver::InfoReading> CanonControllerDriver::parseInfo(const QString &body)
{
    InfoReading reading;
    for (const QString &line : lines(body)) {
        const qsizetype mark = line.indexOf(QStringLiteral(":="));
        if (mark < 0)
            continue;
        const QString key = trimSpacesAndTabs(line.left(mark));
        if (!key.isEmpty())
            reading.reportedFields.insert(key, trimSpacesAndTabs(line.mid(mark + 2)));
    }
    const auto camno = reading.reportedFields.constFind(infoFields().front().key);
    if (camno == reading.reportedFields.cend())
        return std::nullopt;
    if (camno->isEmpty())
        return reading;
    const std::optional<qint64> number = CameraPanelKeys::decimalInteger(*camno);
    if (!number)
        return std::nullopt;
    if (CameraPanelKeys::isCameraNumber(*number))
        reading.reportedCamera = int(*number);
    return reading;
}

std::optional<CanonControllerDriver::InfoReading> CanonControllerDriver::readingIn(Answer &answer)
{
    if (answer.kind != Answer::Kind::body)
        return std::nullopt;
    std::optional<InfoReading> reading = parseInfo(answer.text);
    if (!reading)
        answer.kind = Answer::Kind::unparsed;
    return reading;
}

qint64 CanonControllerDriver::periodMs(std::optional<int> raw)
{
    return raw && *raw > smallestPeriodMs ? qint64(*raw) : smallestPeriodMs;
}

QCoro::Task<> CanonControllerDriver::connect()
{
    const QPointer<CanonControllerDriver> self(this);
    const QString host = trimSpacesAndTabs(connectionInfo_.host);
    if (host.isEmpty()) {
        Q_EMIT event(
            DriverEvent::Error{QStringLiteral("No address for this controller. Edit it and set one.")});
        co_return;
    }
    Q_EMIT event(
        DriverEvent::Status{QStringLiteral("Asking ") + host + QStringLiteral(" which camera is selected…")});
    challenge_.reset();
    password_ = passwordOverride_
        ? *passwordOverride_
        : TransferSecrets::password(connectionInfo_.id, TransferSecrets::Vault::canonController);
    Answer answer = co_await request(QStringLiteral("info.cgi"));
    if (!self || closed_)
        co_return;
    if (const std::optional<InfoReading> reading = readingIn(answer)) {
        appliedReading_ = ++issuedReading_;
        apply(*reading);
        Q_EMIT event(DriverEvent::Connected{CameraPanelKeys::panelState(
            connectionInfo_.name, QStringLiteral("Canon RC-IP1000"), connectionInfo_.vendor)});
        polling_ = CancelToken();
        runDetached(pollLoop(polling_));
        co_return;
    }
    Q_EMIT event(DriverEvent::Error{connectFailure(host, connectionInfo_.port, hasLogin(), answer)});
}

QCoro::Task<> CanonControllerDriver::disconnect()
{
    closed_ = true;
    polling_.cancel();
    co_return;
}

DriverResult CanonControllerDriver::setConfiguration(QMap<QString, QString> settings)
{
    const auto requested = CameraPanelKeys::requestedCamera(settings);
    if (!requested)
        co_return std::unexpected(requested.error());
    if (!*requested)
        co_return {};
    const qint64 number = **requested;
    const QPointer<CanonControllerDriver> self(this);
    const Answer answer =
        co_await request(QStringLiteral("control.cgi"), QStringLiteral("camno=") + QString::number(number));
    if (!self)
        co_return std::unexpected(DriverError::notConnected());
    if (answer.kind != Answer::Kind::body)
        co_return std::unexpected(DriverError::protocolError(
            QStringLiteral("CAM") + QString::number(number) + QStringLiteral(" was not selected. ") +
            connectFailure(connectionInfo_.host, connectionInfo_.port, true, answer)));
    co_await readAndApply();
    co_return {};
}

void CanonControllerDriver::apply(const InfoReading &reading)
{
    if (closed_ || (reading.reportedCamera == selectedCamera_ && hasPublished_))
        return;
    selectedCamera_ = reading.reportedCamera;
    hasPublished_ = true;
    Q_EMIT event(DriverEvent::ConfigurationChanged{CameraPanelKeys::selection(selectedCamera_)});
}

QCoro::Task<> CanonControllerDriver::readAndApply()
{
    const QPointer<CanonControllerDriver> self(this);
    const qint64 ticket = ++issuedReading_;
    Answer answer = co_await request(QStringLiteral("info.cgi"));
    if (!self || closed_)
        co_return;
    const std::optional<InfoReading> reading = readingIn(answer);
    if (reading && appliedReading_ < ticket) {
        appliedReading_ = ticket;
        apply(*reading);
    }
}

QCoro::Task<> CanonControllerDriver::pollLoop(CancelToken token)
{
    const QPointer<CanonControllerDriver> self(this);
    int failures = 0;
    std::optional<qint64> firstFailureAt;
    for (;;) {
        if (!self || closed_ || token.isCancelled())
            co_return;
        co_await sleepFor(periodMs(connectionInfo_.controllerPollMillisecondsRaw), token);
        if (!self || closed_ || token.isCancelled())
            co_return;
        const qint64 ticket = ++issuedReading_;
        Answer answer = co_await request(QStringLiteral("info.cgi"));
        if (!self || closed_ || token.isCancelled())
            co_return;
        if (const std::optional<InfoReading> reading = readingIn(answer)) {
            firstFailureAt.reset();
            failures = 0;
            if (appliedReading_ < ticket) {
                appliedReading_ = ticket;
                apply(*reading);
            }
            continue;
        }
        ++failures;
        const qint64 now = Clock::monotonicMs();
        if (!firstFailureAt)
            firstFailureAt = now;
        if (failures >= lossFailures && now - *firstFailureAt >= lossSpanMs) {
            Q_EMIT event(DriverEvent::Disconnected{
                connectFailure(connectionInfo_.host, connectionInfo_.port, hasLogin(), answer)});
            co_return;
        }
    }
}

QString CanonControllerDriver::connectFailure(const QString &host, int port, bool hasLogin,
                                              const Answer &answer)
{
    const QString where = host + u':' + QString::number(port);
    const QString checkAddress = QStringLiteral(" Check that this address and port are the RC-IP1000.");
    switch (answer.kind) {
    case Answer::Kind::status:
        if (answer.status == 404)
            return where + QStringLiteral(" answered, but not with Canon's XC server — HTTP 404.") +
                checkAddress;
        // The controller refuses every request this way until a login is set on it.
        if (answer.status == 405)
            return where +
                QStringLiteral(
                       " answered with HTTP 405, which is how an RC-IP1000 answers while no user name and "
                       "password are set on it. Set a login on the controller under SYSTEM › Network › "
                       "Application Control, then enter it in this device's settings.");
        return where + QStringLiteral(" answered with HTTP ") + QString::number(answer.status) + u'.' +
            (answer.status == 401 && hasLogin
                 ? QStringLiteral(" Check the user name and password against the controller.")
                 : checkAddress);
    case Answer::Kind::unsupportedLogin:
        return host + QStringLiteral(" asks for a kind of login this app does not speak (") + answer.text +
            QStringLiteral("). Setting XC Server Authn. to Disable on the controller removes the login.");
    case Answer::Kind::unreachable:
        switch (answer.cause) {
        case PanelHttp::Unreachable::refused:
            return host + QStringLiteral(" refused the connection on port ") + QString::number(port) +
                QStringLiteral(", so the address is live and nothing is serving there. On an RC-IP1000, set "
                               "SYSTEM › Network › Application Control to HTTP/HTTPS and set a user name and "
                               "password. An RC-IP100 has no network control at all — Canon offers none — so "
                               "this app cannot read one.");
        case PanelHttp::Unreachable::notFound:
            return host +
                QStringLiteral(
                       " could not be looked up, so nothing was sent. Use the controller's IP address.");
        case PanelHttp::Unreachable::noNetwork:
            return QStringLiteral("This computer has no network connection, so nothing was sent to ") + host +
                u'.';
        case PanelHttp::Unreachable::timedOut:
            break;
        }
        return QStringLiteral("No answer from ") + host +
            QStringLiteral(". Check the address, and that the controller's LAN port is on this network.") +
            (answer.text.isEmpty() ? QString() : u' ' + answer.text);
    case Answer::Kind::silent:
        return where + QStringLiteral(" accepted the connection and closed it without answering.") +
            (answer.text.isEmpty() ? QString() : u' ' + answer.text);
    case Answer::Kind::unreadable:
        return where + QStringLiteral(" answered, but not as an RC-IP1000 does. ") + answer.text +
            checkAddress;
    case Answer::Kind::unparsed:
        return where + QStringLiteral(" answered, but with “") +
            CameraPanelKeys::excerpt(answer.text.trimmed()) +
            QStringLiteral("” — no selected camera in it. Check that this address is the RC-IP1000.");
    case Answer::Kind::needsLogin:
        return host +
            QStringLiteral(
                   " asks for a user name and password. Enter the ones set under Application Control on "
                   "the controller in this device's settings.");
    case Answer::Kind::loginRefused:
        return host +
            QStringLiteral(" refused the user name and password. Check them against SYSTEM › Network on the "
                           "controller.");
    case Answer::Kind::badAddress:
        return host +
            QStringLiteral(
                   " is not an address this app can reach. Edit the device and enter just the IP address.");
    case Answer::Kind::closed:
        return QStringLiteral("This controller was disconnected, so nothing was sent to ") + host + u'.';
    case Answer::Kind::body:
        break;
    }
    return QStringLiteral("No answer from ") + host + u'.';
}

#include "moc_CanonControllerDriver.cpp"
