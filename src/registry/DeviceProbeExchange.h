#pragma once

#include "core/ClockTimer.h"
#include "registry/DeviceProbeAnswer.h"

#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QTcpSocket>

#include <optional>

class TurnReader;

// One connection of an address probe: it collects what the peer sends and finishes exactly
// once, at its deadline or earlier when the text is enough, the peer closes or the
// connection fails. A greeting stops once it is long enough to tell; a conversation asks a
// deck for its device information and stops once the answer is complete.
class DeviceProbeExchange : public QObject {
    Q_OBJECT
public:
    enum class Mode { greeting, conversation };

    DeviceProbeExchange(Mode mode, const QString &host, int port, qint64 deadlineMs);
    ~DeviceProbeExchange() override;

    bool isDone() const { return done_; }
    // Ends the exchange with no result, as if nothing had come.
    void cancel();
    const std::optional<QString> &result() const { return result_; }

Q_SIGNALS:
    // Emitted from the event loop, never from inside a socket or timer signal, so that the
    // awaiting caller may destroy the exchange at once.
    void finished();

private:
    void take(const QByteArray &chunk);
    // Whether what came so far, `text` last, is enough.
    bool enough(QStringView text);
    void finishWithText();
    void finish(std::optional<QString> result);

    Mode mode_;
    QTcpSocket socket_;
    TurnReader *reader_ = nullptr; // the socket's child
    ClockTimer deadline_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString buffer_;
    DeviceProbeAnswer answer_;
    std::optional<QString> result_;
    bool connected_ = false;
    bool requested_ = false;
    bool done_ = false;
};
