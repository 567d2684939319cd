/*
 * Runs one timed conversation by turning a connection's signals into state that coroutines can
 * wait for. Bytes go from ingest() through buffer_ and cutLines() into lines_, and line() hands
 * them to talk() one at a time. The slots record ready_, lines_ or failure_ and then wake woke_;
 * the waiting loops look at those fields again after each wake. open() has to succeed before
 * talk() starts, and converse() keeps that order and closes the session on either outcome. One
 * timer serves the connecting, the greeting and the answers in turn.
 */
#include "drivers/devices/PJLinkSession.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ConnectionFailure.h"
#include "drivers/devices/PJLinkAuth.h"
#include "drivers/runtime/DeviceConnection.h"

#include <algorithm>

namespace {

// line() compares against this text to choose its time-out wording, so it is a marker as well as a
// name.
const QString greetingWait = QStringLiteral("its greeting");

bool isRefusal(const QString &line)
{
    return line == QLatin1String("PJLINK ERRA");
}

} // namespace

// Connects the signals before open() starts the connection, so no state change is missed. A port
// outside the range is clamped: 70000 becomes 65535.
PJLinkSession::PJLinkSession(const QString &host, int port)
    : connection_(std::make_unique<DeviceConnection>(
          ConnectionEndpoint{ConnectionEndpoint::HostPort{host, std::clamp(port, 0, 65535)}}))
    , timer_(std::make_unique<ClockTimer>())
{
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &ClockTimer::timeout, this, [this] {
        // The failure is taken out before it is reported, so one arm() yields at most one
        // time-out.
        if (timerFailure_)
            fail(*std::exchange(timerFailure_, std::nullopt));
    });
    QObject::connect(connection_.get(), &DeviceConnection::stateChanged, this, &PJLinkSession::stateChanged);
    QObject::connect(connection_.get(), &DeviceConnection::received, this, &PJLinkSession::ingest);
    QObject::connect(connection_.get(), &DeviceConnection::peerClosed, this,
                     [this] { fail({PJLinkFailure::Closed{}}); });
    QObject::connect(connection_.get(), &DeviceConnection::receiveFailed, this,
                     &PJLinkSession::failOnNetwork);
}

PJLinkSession::~PJLinkSession() = default;

// The session lives in this coroutine's frame, so its connection goes when the task ends. `into`
// is a bare pointer and must outlive the task.
QCoro::Task<PJLinkSession::Result> PJLinkSession::converse(QString host, int port, QString password,
                                                           QList<PJLinkCommand> commands,
                                                           QList<PJLinkAnswer> *into)
{
    PJLinkSession session(host, port);
    Result result = co_await session.open();
    if (result)
        result = co_await session.talk(password, commands, into);
    session.close();
    co_return result;
}

QCoro::Task<PJLinkSession::Result> PJLinkSession::open()
{
    arm(answerMs, {PJLinkFailure::NoAnswer{QStringLiteral("the connection within 5 seconds")}});
    connection_->start();
    // A wake says only that something happened, not what, so both fields are tested again each
    // time.
    while (!ready_ && !failure_) {
        const bool woken = co_await woke_.wait();
        if (!woken)
            co_return std::unexpected(PJLinkFailure{PJLinkFailure::Closed{}});
    }
    // Readiness wins over a failure recorded by now; line() reports that failure once the queued
    // lines are used up.
    if (!ready_)
        co_return std::unexpected(*failure_);
    co_return {};
}

QCoro::Task<PJLinkSession::Result> PJLinkSession::talk(QString password, QList<PJLinkCommand> commands,
                                                       QList<PJLinkAnswer> *into)
{
    const auto greeting = co_await line(greetingWait, answerMs);
    if (!greeting)
        co_return std::unexpected(greeting.error());
    const std::optional<PJLinkAuth::Banner> banner = PJLinkAuth::banner(*greeting);
    // Tested before the general case below, which would report the refusal as NotPJLink.
    if (!banner && isRefusal(*greeting))
        co_return std::unexpected(PJLinkFailure{PJLinkFailure::PasswordRefused{}});
    if (!banner)
        co_return std::unexpected(PJLinkFailure{PJLinkFailure::NotPJLink{*greeting}});
    if (banner->challenge && password.isEmpty())
        co_return std::unexpected(PJLinkFailure{PJLinkFailure::PasswordNeeded{}});
    // The digest goes in front of the first command only; the connection is then trusted.
    QByteArray prefix =
        banner->challenge ? PJLinkAuth::digest(banner->random, password).toLatin1() : QByteArray();

    for (const PJLinkCommand &command : commands) {
        send(std::exchange(prefix, QByteArray()) + command.wireLine());
        // The deadline is fixed per command, so stray lines cannot prolong the wait: one that
        // arrives after 3000 ms leaves 2000 ms for the real answer.
        const qint64 deadline = Clock::monotonicMs() + answerMs;
        while (true) {
            const qint64 left = deadline - Clock::monotonicMs();
            if (left <= 0)
                co_return std::unexpected(PJLinkFailure{
                    PJLinkFailure::NoAnswer{command.name + QStringLiteral(" within 5 seconds")}});
            const auto received = co_await line(command.name, left);
            if (!received)
                co_return std::unexpected(received.error());
            if (isRefusal(*received))
                co_return std::unexpected(PJLinkFailure{PJLinkFailure::PasswordRefused{}});
            std::optional<PJLinkAnswer> answer = PJLinkAnswer::parse(*received);
            if (!answer || answer->command != command.name)
                continue; // stray lines (notices, answers to nothing asked) are not ours
            // The subject comes from the command, without the parameter's first character: "?11"
            // gives "11".
            if (command.name == QLatin1String("INNM"))
                answer->subject = command.parameter.mid(1);
            into->append(*answer);
            break;
        }
    }
    co_return {};
}

// Gives the oldest unread line, waiting if there is none. `waitingFor` is a reference used inside
// a coroutine, so its text must outlive the task; talk() passes a file constant or a name from its
// own command list. A failure stays recorded, so later calls return it too.
QCoro::Task<std::expected<QString, PJLinkFailure>> PJLinkSession::line(const QString &waitingFor,
                                                                       qint64 withinMs)
{
    // Lines that came before a failure are handed out before it is.
    if (lines_.isEmpty() && !failure_) {
        const QString what = waitingFor == greetingWait ? QStringLiteral("with its PJLink greeting")
                                                        : waitingFor + QStringLiteral(" within 5 seconds");
        arm(withinMs, {PJLinkFailure::NoAnswer{what}});
        while (lines_.isEmpty() && !failure_) {
            const bool woken = co_await woke_.wait();
            if (!woken)
                co_return std::unexpected(PJLinkFailure{PJLinkFailure::Closed{}});
        }
    }
    // Reached on each way out of the wait, so this step's time-out cannot fail a later one.
    timer_->stop();
    if (!lines_.isEmpty())
        co_return lines_.takeFirst();
    co_return std::unexpected(*failure_);
}

void PJLinkSession::send(const QByteArray &bytes)
{
    // A send that fails shows up as a receive error, the end of the stream or a time-out.
    connection_->send(bytes);
}

void PJLinkSession::close()
{
    timer_->stop();
    // Cut off before cancel(), so that nothing the cancelling signals is taken for a failure of
    // the conversation.
    QObject::disconnect(connection_.get(), nullptr, this, nullptr);
    connection_->cancel();
}

void PJLinkSession::stateChanged()
{
    using State = DeviceConnection::State;
    const std::optional<NetworkError> &error = connection_->error();
    switch (connection_->state()) {
    case State::ready:
        // Ends the connection time-out armed in open(), which would otherwise fail the
        // conversation later.
        timer_->stop();
        ready_ = true;
        woke_.wake();
        break;
    case State::failed:
        if (error)
            failOnNetwork(*error);
        break;
    case State::waiting:
        // Only a definite no from the network ends the attempt; silence runs into the time-out.
        if (error && ConnectionFailure::isAnswer(*error))
            failOnNetwork(*error);
        break;
    default:
        break;
    }
}

void PJLinkSession::ingest(const QByteArray &bytes)
{
    // Taken a little at a time, so that what waits never holds more than one line past the
    // bound, however many whole lines a read brings with it.
    for (qsizetype at = 0; at < bytes.size() && !failure_;) {
        // Between calls buffer_ holds at most 4096 bytes unless the session has failed, so room is
        // at least 1. With 100 bytes waiting it is 3997; if those bring no line end, 4097 remain
        // and the check below fails the session.
        const qsizetype room = bufferLimit + 1 - buffer_.size();
        buffer_.append(bytes.mid(at, room));
        at += room;
        cutLines();
        if (buffer_.size() > bufferLimit)
            fail({PJLinkFailure::NotPJLink{QStringLiteral("a line longer than any PJLink answer")}});
    }
    if (!lines_.isEmpty())
        woke_.wake();
}

void PJLinkSession::cutLines()
{
    qsizetype start = 0;
    while (true) {
        const qsizetype cr = buffer_.indexOf('\r', start);
        const qsizetype lf = buffer_.indexOf('\n', start);
        // Either character ends a line, whichever comes first, so "\r", "\n" and "\r\n" all work.
        const qsizetype end = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
        if (end < 0)
            break;
        // Skips the empty piece between "\r" and "\n", even when the two arrive in separate reads.
        if (end > start)
            lines_.append(QString::fromUtf8(buffer_.constData() + start, end - start));
        start = end + 1;
    }
    buffer_.remove(0, start);
}

void PJLinkSession::fail(PJLinkFailure failure)
{
    // The first failure is kept, since later ones, such as a close after a network error, are
    // often its consequences.
    if (!failure_)
        failure_ = std::move(failure);
    timer_->stop();
    woke_.wake();
}

void PJLinkSession::failOnNetwork(const NetworkError &error)
{
    fail({PJLinkFailure::Transport{connection_->sentence(error)}});
}

// Sets what the next time-out will report, replacing the failure of the step before.
void PJLinkSession::arm(qint64 ms, PJLinkFailure failure)
{
    timerFailure_ = std::move(failure);
    timer_->start(ms);
}

#include "moc_PJLinkSession.cpp"
