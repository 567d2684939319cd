#pragma once

#include "core/ClockTimer.h"
#include "core/ConnectionEndpoint.h"
#include "core/RouterDriverEvent.h"
#include "drivers/runtime/DeviceConnection.h"

#include <QObject>
#include <QString>

// The part every socket driver shares: one DeviceConnection, the 12 s connect watchdog, and the
// translation of the connection's life into driver events with the operator's sentences. The
// driver adds its protocol on top: it feeds `received` bytes to its parser, starts talking on
// `ready`, sends through `send` and words a failed send itself.
//
// Events, in the order they happen: a status ending in " Still trying…" while the network has
// no definite answer; an error with the failure sentence on a definite answer (after which the
// connection is cancelled) or a failure; the driver's own status once ready; the closing
// reason when the device closes its side; an error when a receive fails; and a disconnect
// without reason once the connection is cancelled. With `oneEndReport` a close or a failed
// receive is a single disconnect with its reason instead.
class SocketSession : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 watchdogMs = 12000;
    inline static const QString watchdogText = QStringLiteral("The device didn't answer within 12 seconds.");
    // Commands a device has not read; past this it is given up with `backlogText`.
    static constexpr qint64 sendBacklogLimit = 4 * 1024 * 1024;
    inline static const QString backlogText =
        QStringLiteral("The device stopped reading the commands sent to it.");

    struct Wording {
        QString readyStatus; // e.g. "Reading device state…"
        QString closedReason = QStringLiteral("The device closed the connection.");
        QString watchdog = watchdogText; // no connection within `watchdogMs`
        // The device closing its side, a failed receive or giving up is the session's one end:
        // a disconnect with its reason, and nothing more when the connection is then cancelled.
        bool oneEndReport = false;
    };

    SocketSession(ConnectionEndpoint endpoint, Wording wording, QObject *parent = nullptr);
    ~SocketSession() override;

    // Starts connecting and arms the watchdog.
    void start();
    // Ends the connection; its cancelled state still reports a disconnect without reason.
    void cancel();
    // The device is given up: reports `reason` as the disconnect, then cancels. A close of the
    // device's side that follows reports nothing more.
    void giveUp(const QString &reason);

    bool isReady() const { return connection_.state() == DeviceConnection::State::ready; }
    bool isDeclaredDead() const { return declaredDead_; }
    // True once the session's end was reported, or it was cancelled: nothing it holds may speak
    // for the device any more.
    bool hasEnded() const { return hasEnded_; }
    // False when the connection is not ready, or when the device has left so much unread that
    // the session gives it up.
    bool send(const QByteArray &bytes);
    // Hands what was sent to the system now, so that a last line still leaves before `cancel()`.
    void flush() { connection_.flush(); }
    QString sentence(const NetworkError &error) const { return connection_.sentence(error); }
    const DeviceConnection &connection() const { return connection_; }

Q_SIGNALS:
    void event(const RouterDriverEvent &event);
    void ready();
    void received(const QByteArray &bytes);
    // A send failed after it was handed over; the sentence names the failure.
    void sendFailed(const QString &sentence);
    // The session ended, once, whichever way: its owner stops what watched it.
    void ended();

private:
    void stateChanged(DeviceConnection::State state);
    void watchdogFired();
    void peerClosed();
    void receiveFailed(const NetworkError &error);
    void end();

    Wording wording_;
    DeviceConnection connection_;
    ClockTimer watchdog_;
    bool declaredDead_ = false;
    bool ended_ = false; // the one end was reported (`oneEndReport` only)
    bool hasEnded_ = false; // `ended` was emitted
};
