#include "drivers/runtime/SocketSession.h"

#include "core/ConnectionFailure.h"

#include <utility>

SocketSession::SocketSession(ConnectionEndpoint endpoint, Wording wording, QObject *parent)
    : QObject(parent)
    , wording_(std::move(wording))
    , connection_(std::move(endpoint))
    , watchdog_(watchdogMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&connection_, &DeviceConnection::stateChanged, this, &SocketSession::stateChanged);
    QObject::connect(&connection_, &DeviceConnection::received, this, &SocketSession::received);
    QObject::connect(&connection_, &DeviceConnection::peerClosed, this, &SocketSession::peerClosed);
    QObject::connect(&connection_, &DeviceConnection::receiveFailed, this, &SocketSession::receiveFailed);
    QObject::connect(&connection_, &DeviceConnection::sendFailed, this,
                     [this](const NetworkError &error) { Q_EMIT sendFailed(connection_.sentence(error)); });
    QObject::connect(&watchdog_, &ClockTimer::timeout, this, &SocketSession::watchdogFired);
}

SocketSession::~SocketSession() = default;

void SocketSession::start()
{
    watchdog_.start();
    connection_.start();
}

void SocketSession::cancel()
{
    watchdog_.stop();
    connection_.cancel();
    end();
}

void SocketSession::end()
{
    if (std::exchange(hasEnded_, true))
        return;
    Q_EMIT ended();
}

void SocketSession::giveUp(const QString &reason)
{
    declaredDead_ = true;
    ended_ = wording_.oneEndReport;
    Q_EMIT event(DriverEvent::Disconnected{reason});
    cancel();
}

bool SocketSession::send(const QByteArray &bytes)
{
    if (connection_.pendingOutput() + bytes.size() > sendBacklogLimit) {
        // A device that keeps talking but reads nothing would make its answers' commands pile
        // up here without end. Given up from the event loop, never from inside a caller.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isReady() && !declaredDead_)
                    giveUp(backlogText);
            },
            Qt::QueuedConnection);
        return false;
    }
    return connection_.send(bytes);
}

void SocketSession::stateChanged(DeviceConnection::State state)
{
    using State = DeviceConnection::State;
    const QString failure = connection_.error() ? connection_.sentence(*connection_.error()) : QString();
    switch (state) {
    case State::waiting:
        if (connection_.error() && ConnectionFailure::isAnswer(*connection_.error())) {
            cancel();
            Q_EMIT event(DriverEvent::Error{failure});
        } else {
            Q_EMIT event(DriverEvent::Status{failure + QStringLiteral(" Still trying…")});
        }
        break;
    case State::failed:
        watchdog_.stop();
        Q_EMIT event(DriverEvent::Error{failure});
        end();
        break;
    case State::ready:
        watchdog_.stop();
        Q_EMIT event(DriverEvent::Status{wording_.readyStatus});
        Q_EMIT ready();
        break;
    case State::cancelled:
        watchdog_.stop();
        if (!ended_)
            Q_EMIT event(DriverEvent::Disconnected{});
        break;
    case State::setup:
    case State::preparing:
        break;
    }
}

void SocketSession::watchdogFired()
{
    const DeviceConnection::State state = connection_.state();
    if (state == DeviceConnection::State::ready || state == DeviceConnection::State::cancelled)
        return;
    connection_.cancel();
    Q_EMIT event(DriverEvent::Error{wording_.watchdog});
    end();
}

void SocketSession::peerClosed()
{
    const bool reported = declaredDead_;
    ended_ = wording_.oneEndReport;
    cancel();
    if (!reported)
        Q_EMIT event(DriverEvent::Disconnected{wording_.closedReason});
}

void SocketSession::receiveFailed(const NetworkError &error)
{
    ended_ = wording_.oneEndReport;
    cancel();
    const QString sentence = connection_.sentence(error);
    if (ended_)
        Q_EMIT event(DriverEvent::Disconnected{sentence});
    else
        Q_EMIT event(DriverEvent::Error{sentence});
}

#include "moc_SocketSession.cpp"
