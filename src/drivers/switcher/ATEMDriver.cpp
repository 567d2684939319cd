#include "drivers/switcher/ATEMDriver.h"

#include "core/ClockTimer.h"
#include "core/ConnectionFailure.h"
#include "core/NetworkError.h"
#include "core/TurnReader.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <algorithm>
#include <cerrno>

namespace {

QString trimmedHost(const QString &host)
{
    qsizetype start = 0;
    qsizetype end = host.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(host[start]))
        ++start;
    while (end > start && blank(host[end - 1]))
        --end;
    return host.mid(start, end - start);
}

} // namespace

ATEMDriver::ATEMDriver(const RouterConnection &connection, QObject *parent)
    : RouterDriver(parent)
    , connectionInfo_(connection)
    , session_(connection.name, [this](const RouterDriverEvent &news) { report(news); })
    , superSource_(ATEMSuperSourceWriter::makeFor(session_))
{ }

ATEMDriver::~ATEMDriver()
{
    stopEverything();
}

void ATEMDriver::report(const RouterDriverEvent &news)
{
    if (!finished_)
        Q_EMIT event(news);
}

void ATEMDriver::stopEverything()
{
    // A timer may be the one whose timeout is running: it goes once its handler has returned.
    for (ClockTimer *timer : {handshakeTimer_, livenessTimer_, retransmitTimer_}) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
    handshakeTimer_ = livenessTimer_ = retransmitTimer_ = nullptr;
    if (socket_) {
        QObject::disconnect(socket_, nullptr, this, nullptr);
        socket_->abort();
        socket_->deleteLater();
    }
    socket_ = nullptr;
    session_.transmit = [](const QByteArray &) {};
}

QCoro::Task<> ATEMDriver::connect()
{
    stopEverything();
    host_ = trimmedHost(connectionInfo_.host);
    if (host_.isEmpty()) {
        report(DriverEvent::Error{noAddressText});
        co_return;
    }
    report(DriverEvent::Status{QStringLiteral("Connecting to ") + host_ + QLatin1Char(':') +
                               QString::number(connectionInfo_.port) + QStringLiteral("…")});
    auto *socket = new QUdpSocket(this);
    socket_ = socket;
    // A failed send is not the connection's end: what it carried surfaces through the reliable
    // channel, and a refusal it meets is the switcher not listening yet.
    session_.transmit = [this, socket = QPointer<QUdpSocket>(socket)](const QByteArray &bytes) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        sending_ = true;
        socket->write(bytes);
        sending_ = false;
    };
    QObject::connect(socket, &QUdpSocket::connected, this, [this] { session_.beginHandshake(); });
    TurnReader::datagrams(*socket, QStringLiteral("ATEM"), datagramsPerTurn, -1,
                          [this](const QNetworkDatagram &datagram) {
                              if (!datagram.data().isEmpty())
                                  session_.ingest(datagram.data());
                          });
    QObject::connect(socket, &QUdpSocket::errorOccurred, this, &ATEMDriver::socketFailed);
    socket->connectToHost(host_, quint16(std::clamp(connectionInfo_.port, 0, 65535)));

    handshakeTimer_ = new ClockTimer(handshakeIntervalMs, ClockTimer::Kind::repeating, this);
    QObject::connect(handshakeTimer_, &ClockTimer::timeout, this, &ATEMDriver::handshakeDue);
    livenessTimer_ = new ClockTimer(livenessIntervalMs, ClockTimer::Kind::repeating, this);
    QObject::connect(livenessTimer_, &ClockTimer::timeout, this, &ATEMDriver::livenessDue);
    retransmitTimer_ = new ClockTimer(retransmitIntervalMs, ClockTimer::Kind::repeating, this);
    QObject::connect(retransmitTimer_, &ClockTimer::timeout, this, [this] { session_.tick(); });
    for (ClockTimer *timer : {handshakeTimer_, livenessTimer_, retransmitTimer_})
        timer->start();
    co_return;
}

QCoro::Task<> ATEMDriver::disconnect()
{
    stopEverything();
    finished_ = true;
    co_return;
}

// A connected UDP socket hears of the switcher's "port unreachable" as a refused connection:
// the switcher is still booting or nothing listens yet. That is no reason to stop; the hellos go
// on and the handshake watchdog decides. Nor is a read that found nothing after all (the
// refusal already taken by the look ahead). Any other failure ends the connection.
void ATEMDriver::socketFailed()
{
    if (!socket_ || sending_ || socket_->error() == QAbstractSocket::TemporaryError)
        return;
    const NetworkError error = NetworkError::ofSocket(*socket_);
    if (error == NetworkError::posix(ECONNREFUSED))
        return;
    if (socket_->state() != QAbstractSocket::ConnectedState && !session_.isConnected()) {
        report(DriverEvent::Error{ConnectionFailure::sentence(error, host_, connectionInfo_.port)});
        return;
    }
    const bool dead = session_.declaredDead();
    stopEverything();
    if (!dead)
        report(DriverEvent::Disconnected{std::nullopt});
}

void ATEMDriver::handshakeDue()
{
    if (session_.isConnected()) {
        handshakeTimer_->stop();
        return;
    }
    if (session_.handshakeAttempts() >= maxHellos) {
        handshakeTimer_->stop();
        // A switcher that answered before and went silent is still lost: its address was right.
        report(DriverEvent::Error{dialsAfterLoss() ? stoppedRespondingText : noAnswerText});
        return;
    }
    session_.beginHandshake();
}

void ATEMDriver::livenessDue()
{
    if (!session_.giveUpIfSilent())
        return;
    stopEverything();
    report(DriverEvent::Disconnected{stoppedRespondingText});
}

DriverResult ATEMDriver::setLock(int, int, bool)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Locking")));
}

DriverResult ATEMDriver::setLabel(QString, int, PortKind)
{
    co_return std::unexpected(DriverError::unsupported(QStringLiteral("Renaming")));
}

#include "moc_ATEMDriver.cpp"
