/*
 * Follows the camera selection of a controller by asking for it over HTTP. A command passes
 * through send() to PanelHttp, the reply becomes an Answer, and query() parses that into a Reading
 * which apply() publishes when it differs. connect() needs one good reading before it starts
 * pollLoop(); setConfiguration() writes a selection and reads it back. Both kinds of reading take
 * tickets from issuedReading_, so a late one cannot replace a newer one. Tasks can outlive the
 * driver, hence the checks of `self` and closed_ after each wait.
 */
#include "drivers/camera/panel/PanasonicControllerDriver.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"

#include "core/Sleep.h"
#include "drivers/camera/panel/CameraPanelKeys.h"

#include <QPointer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace {

using PanasonicAnswer = PanasonicControllerDriver::Answer;

// The range is checked on the 64-bit value, before the cast to int could cut it. Both 0 and
// `highest` are accepted.
std::optional<int> numberWithin(const QString &text, int highest)
{
    const std::optional<qint64> number = CameraPanelKeys::decimalInteger(text);
    if (!number || *number < 0 || *number > highest)
        return std::nullopt;
    return int(*number);
}

// Only a body is trimmed; for the failures the text is PanelHttp's description, which the
// operator's messages quote. `silent` leaves the switch so that the function ends in a return.
PanasonicAnswer answerOf(const PanelHttp::Reply &reply)
{
    switch (reply.kind) {
    case PanelHttp::Reply::Kind::ok:
        return {PanasonicAnswer::Kind::body, reply.body.trimmed()};
    case PanelHttp::Reply::Kind::status:
        return {PanasonicAnswer::Kind::status, {}, reply.status};
    case PanelHttp::Reply::Kind::unreadable:
        return {PanasonicAnswer::Kind::unreadable, reply.description};
    case PanelHttp::Reply::Kind::unreachable:
        return {PanasonicAnswer::Kind::unreachable, reply.description, 0, reply.cause};
    case PanelHttp::Reply::Kind::silent:
        break;
    }
    return {PanasonicAnswer::Kind::silent, reply.description};
}

QString panasonicCameraLabel(qint64 number)
{
    return QStringLiteral("CAM") + QString::number(number);
}

} // namespace

PanasonicControllerDriver::PanasonicControllerDriver(const RouterConnection &connection, QObject *parent)
    : CameraPanelDriver(parent)
    , connectionInfo_(connection)
{ }

PanasonicControllerDriver::~PanasonicControllerDriver()
{
    // Requests cut short here resume their tasks at once; `closed_` tells them to stop.
    closed_ = true;
    polling_.cancel();
    http_.end();
}

const std::vector<DispatchedName> &PanasonicControllerDriver::queries()
{
    // Indexed by Query, so the rows have to stay in the order of its enumerators: the first is
    // sent for cameraAndAddress, the second for cameraOnly.
    static const std::vector<DispatchedName> table{
        {QStringLiteral("XQC:03"), QStringLiteral(":#"), 0, CameraPanelKeys::lastCamera},
        {QStringLiteral("XQC:01"), QStringLiteral(":#"), 0, CameraPanelKeys::lastCamera},
    };
    return table;
}

namespace {

// Whether an answer's pieces open with `query`'s own text.
bool answers(const QStringList &pieces, PanasonicControllerDriver::Query query)
{
    // Reads two pieces unchecked; both callers test the number of pieces first, in the same
    // condition.
    return pieces[0] + u':' + pieces[1] == PanasonicControllerDriver::queries()[query].key;
}

} // namespace

// Expects two pieces of query text, the camera, then four octets; further pieces are ignored.
// "XQC:03:7:0:0:0:0" gives camera 7 without an address, and camera 0 leaves the camera empty. None
// means that the body is no such answer or that its camera number is out of range.
std::optional<PanasonicControllerDriver::XQC03> PanasonicControllerDriver::parseXQC03(const QString &body)
{
    QStringList pieces = body.split(u':', Qt::KeepEmptyParts);
    for (QString &piece : pieces)
        piece = piece.trimmed();
    if (pieces.size() < 7 || !answers(pieces, cameraAndAddress))
        return std::nullopt;
    const std::optional<int> number = numberWithin(pieces[2], CameraPanelKeys::lastCamera);
    if (!number)
        return std::nullopt;
    XQC03 answer;
    if (*number != 0)
        answer.camera = *number;
    QStringList octets;
    bool allZero = true;
    for (int i = 3; i < 7; ++i) {
        const std::optional<int> octet = numberWithin(pieces[i], 255);
        // A bad octet costs only the address; the camera already read is still returned.
        if (!octet)
            return answer;
        allZero = allZero && *octet == 0;
        octets << QString::number(*octet);
    }
    if (!allZero)
        answer.address = octets.join(u'.');
    return answer;
}

// The outer optional says whether this was an answer, the inner one whether a camera is selected.
// "XQC:01:12" gives 12, "XQC:01:0" gives a set outer optional with an empty inner one, and
// "XQC:01:x" gives none at all. Callers have to test the outer one first.
std::optional<std::optional<int>> PanasonicControllerDriver::parseXQC01(const QString &body)
{
    const QStringList pieces = body.split(u':', Qt::KeepEmptyParts);
    if (pieces.size() < 3 || !answers(pieces, cameraOnly))
        return std::nullopt;
    const std::optional<int> number = numberWithin(pieces[2].trimmed(), CameraPanelKeys::lastCamera);
    if (!number)
        return std::nullopt;
    return *number == 0 ? std::optional<int>() : std::optional<int>(*number);
}

std::optional<QUrl> PanasonicControllerDriver::commandUrl(const QString &host, int port,
                                                          const QString &command)
{
    QUrl url(QStringLiteral("http://") + trimSpacesAndTabs(host) + QStringLiteral("/cgi-bin/aw_cam"),
             QUrl::StrictMode);
    // An empty host is tested on its own, since a URL can be valid without one.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // Port 80 is the default for http and is left out, as is a port of 0 or below.
    if (port > 0 && port != 80)
        url.setPort(port);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("cmd"), command);
    query.addQueryItem(QStringLiteral("res"), QStringLiteral("1"));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// An unset period takes the default; one that is set is only raised to the minimum, with no upper
// limit.
qint64 PanasonicControllerDriver::periodMs(std::optional<int> raw)
{
    return raw ? std::max<qint64>(*raw, smallestPeriodMs) : defaultPeriodMs;
}

// Requests wait as long as the poll period, but never less than the minimum, so a short period
// does not cut slow answers off.
qint64 PanasonicControllerDriver::timeoutMs(qint64 periodMs)
{
    return std::max(periodMs, smallestTimeoutMs);
}

// How many misses in a row mean the controller is lost: enough cycles of one sleep and one full
// timeout to span 5000 ms, and at least 5. A cycle of 500 ms would give 10; one of 2000 ms gives
// 2.5, rounded up to 3 and then raised to 5.
int PanasonicControllerDriver::lossLimit(qint64 periodMs)
{
    const double cycle = double(periodMs + timeoutMs(periodMs));
    return std::max(5, int(std::ceil(5000.0 / cycle)));
}

// The first reading is applied before Connected is emitted, so the selection is published ahead of
// it. A failed first query ends in an Error event, and no polling starts.
QCoro::Task<> PanasonicControllerDriver::connect()
{
    const QPointer<PanasonicControllerDriver> self(this);
    const QString host = trimSpacesAndTabs(connectionInfo_.host);
    if (host.isEmpty()) {
        Q_EMIT event(
            DriverEvent::Error{QStringLiteral("No address for this controller. Edit it and set one.")});
        co_return;
    }
    Q_EMIT event(
        DriverEvent::Status{QStringLiteral("Asking ") + host + QStringLiteral(" which camera is selected…")});
    // Forgets which query worked last time, so that each connect finds out anew.
    answersXQC03_.reset();
    const Polled first = co_await query();
    // The driver may have been destroyed during the wait, so `self` has to be tested before any
    // member is touched.
    if (!self || closed_)
        co_return;
    if (!first.reading) {
        Q_EMIT event(DriverEvent::Error{connectFailure(host, connectionInfo_.port, lastAnswer_)});
        co_return;
    }
    // Counts as the newest reading so far; the polls that follow draw higher tickets.
    appliedReading_ = ++issuedReading_;
    apply(*first.reading);
    Q_EMIT event(DriverEvent::Connected{CameraPanelKeys::panelState(
        connectionInfo_.name, first.reading->model.value_or(QStringLiteral("Panasonic controller")),
        connectionInfo_.vendor)});
    // A new token for this loop, put in place before the loop starts so that disconnect() and the
    // destructor can stop it.
    polling_ = CancelToken();
    runDetached(pollLoop(polling_));
}

// Does not end a request under way. Its task finds closed_ set when it resumes, and leaves without
// publishing.
QCoro::Task<> PanasonicControllerDriver::disconnect()
{
    closed_ = true;
    polling_.cancel();
    co_return;
}

DriverResult PanasonicControllerDriver::setConfiguration(QMap<QString, QString> settings)
{
    const auto requested = CameraPanelKeys::requestedCamera(settings);
    if (!requested)
        co_return std::unexpected(requested.error());
    // The settings were valid but ask for no camera, so nothing is sent.
    if (!*requested)
        co_return {};
    const qint64 number = **requested;
    const QPointer<PanasonicControllerDriver> self(this);
    const Answer written = co_await send(QStringLiteral("XCN:01:") + QString::number(number));
    if (!self || closed_)
        co_return std::unexpected(DriverError::notConnected());
    if (const std::optional<QString> refusal = writeRefusal(written, number, connectionInfo_.host))
        co_return std::unexpected(DriverError::protocolError(*refusal));
    // Drawn after the write and before the read-back, which ranks this reading above any poll
    // begun earlier. If such a poll holds ticket 7 and this one 8, and 8 is applied first, the
    // poll's older selection is dropped when it arrives.
    const qint64 ticket = ++issuedReading_;
    const Polled readBack = co_await query();
    if (self && !closed_ && readBack.reading && appliedReading_ < ticket) {
        appliedReading_ = ticket;
        apply(*readBack.reading);
    }
    // The write was not refused, so this is a success even when the read-back failed; a later poll
    // can still bring the selection.
    co_return {};
}

QCoro::Task<PanasonicControllerDriver::Answer> PanasonicControllerDriver::send(QString command)
{
    const std::optional<QUrl> url = commandUrl(connectionInfo_.host, connectionInfo_.port, command);
    if (!url) {
        const auto result = Answer{Answer::Kind::badAddress};
        co_return result;
    }
    // The timeout is worked out from the configured period at each request.
    const PanelHttp::Reply reply =
        co_await http_.get(*url, timeoutMs(periodMs(connectionInfo_.controllerPollMillisecondsRaw)));
    co_return answerOf(reply);
}

// answersXQC03_ has three states: unset tries XQC:03 and then falls back to XQC:01, true asks only
// the first, false only the second. Every failure that leaves the driver open stores its cause in
// lastAnswer_, from which connect() builds its message.
QCoro::Task<PanasonicControllerDriver::Polled> PanasonicControllerDriver::query()
{
    const QPointer<PanasonicControllerDriver> self(this);
    // An unset optional also differs from false, so a controller not yet known is asked XQC:03
    // first.
    if (answersXQC03_ != false) {
        const Answer answer = co_await send(queries()[cameraAndAddress].key);
        if (!self || closed_)
            co_return Polled();
        const std::optional<XQC03> read =
            answer.kind == Answer::Kind::body ? parseXQC03(answer.text) : std::nullopt;
        if (read) {
            answersXQC03_ = true;
            lastAnswer_ = answer;
            {
                const auto result = Polled{Reading{read->camera, read->address, QStringLiteral("AW-RP200")}};
                co_return result;
            }
        }
        // It has answered XQC:03 before, so this is a miss and no reason to fall back to the query
        // without an address.
        if (answersXQC03_ == true) {
            lastAnswer_ = answer;
            co_return Polled();
        }
    }
    const Answer answer = co_await send(queries()[cameraOnly].key);
    if (!self || closed_)
        co_return Polled();
    lastAnswer_ = answer;
    if (answer.kind != Answer::Kind::body)
        co_return Polled();
    const std::optional<std::optional<int>> read = parseXQC01(answer.text);
    if (!read) {
        // Keeps the text under another kind, so that connectFailure() can quote what came instead.
        lastAnswer_ = Answer{Answer::Kind::unparsed, answer.text};
        co_return Polled();
    }
    // Tests whether the value is set, not whether it is true. Only an unknown state becomes false,
    // so a true stored by another query during the wait is kept.
    if (!answersXQC03_)
        answersXQC03_ = false;
    {
        const auto result = Polled{Reading{*read, std::nullopt, std::nullopt}};
        co_return result;
    }
}

void PanasonicControllerDriver::apply(const Reading &reading)
{
    // Compared before the members are overwritten below.
    const bool differs = reading.camera != selectedCamera_ || reading.address != selectedCameraAddress_;
    selectedCamera_ = reading.camera;
    selectedCameraAddress_ = reading.address;
    // The first reading is published even when it equals the initial empty state; otherwise a
    // controller with no camera selected would never be reported.
    if ((!differs && hasPublished_) || closed_)
        return;
    hasPublished_ = true;
    Q_EMIT event(DriverEvent::ConfigurationChanged{
        CameraPanelKeys::selection(reading.camera, reading.address.value_or(QString()))});
}

// Sleeps before it asks, because connect() has just taken a reading. The loop ends on
// cancellation, on closing, or once the controller counts as lost.
QCoro::Task<> PanasonicControllerDriver::pollLoop(CancelToken token)
{
    const QPointer<PanasonicControllerDriver> self(this);
    int failed = 0;
    for (;;) {
        if (!self || token.isCancelled())
            co_return;
        const qint64 period = periodMs(connectionInfo_.controllerPollMillisecondsRaw);
        co_await sleepFor(period, token);
        if (!self || closed_ || token.isCancelled())
            co_return;
        // Drawn before the request goes out, so the ticket marks when the question was asked and
        // not when it was answered.
        const qint64 ticket = ++issuedReading_;
        const Polled polled = co_await query();
        if (!self || closed_ || token.isCancelled())
            co_return;
        if (polled.reading) {
            if (appliedReading_ < ticket) {
                appliedReading_ = ticket;
                apply(*polled.reading);
            }
            // Reset even when the reading was too old to apply, since the controller did answer.
            // Only misses in a row add up.
            failed = 0;
            continue;
        }
        // With a limit of 5, the fifth miss in a row reports the loss. The loop ends with it, and
        // only another connect() starts a new one.
        if (++failed >= lossLimit(period)) {
            Q_EMIT event(DriverEvent::Disconnected{QStringLiteral("The controller stopped answering.")});
            co_return;
        }
    }
}

QString PanasonicControllerDriver::connectFailure(const QString &host, int port, const Answer &answer)
{
    const QString where = host + u':' + QString::number(port);
    const QString noAnswer = QStringLiteral("No answer from ") + host +
        QStringLiteral(". Check the address, and that the controller's LAN port is on this network.");
    switch (answer.kind) {
    case Answer::Kind::silent:
        // The description decides between two messages: without one this is plain silence, with
        // one the connection is reported as opened and then closed.
        if (answer.text.isEmpty())
            return noAnswer;
        return where +
            QStringLiteral(" accepted the connection and then closed it without answering. An AW-RP does "
                           "that to a command it does not implement, so the panel is reachable — check that "
                           "this address is the controller and not another Panasonic device. ") +
            answer.text;
    case Answer::Kind::body:
        return noAnswer;
    case Answer::Kind::unreachable:
        // A timeout leaves this inner switch and gets the general message, with the description
        // added if there is one.
        switch (answer.cause) {
        case PanelHttp::Unreachable::refused:
            return host + QStringLiteral(" refused the connection on port ") + QString::number(port) +
                QStringLiteral(
                       " — it answered instantly rather than ignoring the request, so the address is "
                       "live on this network and nothing is serving there. The panel's LAN service is "
                       "not running: power-cycle it, and check its network settings have not been "
                       "changed.");
        case PanelHttp::Unreachable::notFound:
            return host +
                QStringLiteral(
                       " could not be looked up at all, so nothing was sent. Check the spelling, or use "
                       "the panel's IP address instead of a name.");
        case PanelHttp::Unreachable::noNetwork:
            return QStringLiteral("This computer has no network connection, so nothing was sent to ") + host +
                u'.';
        case PanelHttp::Unreachable::timedOut:
            break;
        }
        return answer.text.isEmpty() ? noAnswer : noAnswer + u' ' + answer.text;
    case Answer::Kind::unparsed: {
        const QString text = answer.text.trimmed();
        // An answer opening with "er1", in either case, is taken for a camera's error reply, so
        // the advice is to change the device type and not the address.
        if (text.toLower().startsWith(QStringLiteral("er1")))
            return where +
                QStringLiteral(" is a Panasonic camera, not an AW-RP controller — it answered with ") + text +
                QStringLiteral(
                       ", which is how a camera says it does not know that command. Edit this device, "
                       "change its type to PTZ Camera, and choose the model it is — the address stays "
                       "as it is.");
        return where + QStringLiteral(" answered /cgi-bin/aw_cam with 200, but with “") +
            CameraPanelKeys::excerpt(text) +
            QStringLiteral("” — not an XQC answer. Check that this address is the controller and not another "
                           "device.");
    }
    case Answer::Kind::unreadable:
        return where + QStringLiteral(" answered, but not as an AW-RP does. ") + answer.text +
            QStringLiteral(" Check that this address is the controller and not another device.");
    case Answer::Kind::badAddress:
        return host +
            QStringLiteral(" is not an address this app can reach. Edit the device and enter just the IP "
                           "address or host name.");
    case Answer::Kind::status:
        break;
    }
    // Reached by `status` alone, as the other kinds have returned above.
    const QString code = QString::number(answer.status);
    if (answer.status == 401 || answer.status == 403)
        return where + QStringLiteral(" refused the request — HTTP ") + code +
            QStringLiteral(". This app sends no credentials, so either the controller has an account set on "
                           "it, or this address is not the controller.");
    if (answer.status == 404)
        return where +
            QStringLiteral(
                   " answered, but it does not serve /cgi-bin/aw_cam — HTTP 404. Every AW-RP serves that "
                   "page, so check what is on this address.");
    return where + QStringLiteral(" answered /cgi-bin/aw_cam with HTTP ") + code +
        QStringLiteral(", not the 200 an AW-RP answers with. Check what is on this address.");
}

// None means that the write is not known to have failed. Silence, an unreadable answer and any
// body count as that, without a look at the body; setConfiguration() then reads the selection
// back. Only an HTTP error, an unreachable host or an unusable address gives a sentence.
std::optional<QString> PanasonicControllerDriver::writeRefusal(const Answer &answer, qint64 number,
                                                               const QString &host)
{
    switch (answer.kind) {
    case Answer::Kind::status:
        return QStringLiteral("The controller refused ") + panasonicCameraLabel(number) +
            QStringLiteral(" — HTTP ") + QString::number(answer.status) +
            QStringLiteral(". This app sends no credentials, so a 401 or 403 means an account is set on the "
                           "panel.");
    case Answer::Kind::unreachable:
        return panasonicCameraLabel(number) + QStringLiteral(" was not sent — ") + host +
            QStringLiteral(" could not be reached. ") + answer.text;
    case Answer::Kind::badAddress:
        return host + QStringLiteral(" cannot be put in a URL, so nothing was sent.");
    case Answer::Kind::body:
    case Answer::Kind::silent:
    case Answer::Kind::unparsed:
    case Answer::Kind::unreadable:
        break;
    }
    return std::nullopt;
}

#include "moc_PanasonicControllerDriver.cpp"
