#pragma once

#include "core/Wakeup.h"
#include "drivers/devices/PJLinkAnswer.h"
#include "drivers/devices/PJLinkCommand.h"
#include "drivers/devices/PJLinkFailure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>

#include <expected>
#include <memory>
#include <optional>

class ClockTimer;
class DeviceConnection;
struct NetworkError;

// One conversation with a projector on a connection of its own: the greeting, the password
// challenge when the projector sets one, the commands one at a time with one answer each, and
// the close. Nothing stays open between conversations.
class PJLinkSession : public QObject {
    Q_OBJECT
public:
    using Result = std::expected<void, PJLinkFailure>;

    static constexpr qint64 answerMs = 5000;
    // More waiting to be cut into lines than any answer holds means the peer is no projector.
    static constexpr qsizetype bufferLimit = 4096;

    // Appends one answer per command to `into`, in command order, as each arrives; on failure
    // the answers that came before it stay there, so a conversation cut short can be resumed.
    static QCoro::Task<Result> converse(QString host, int port, QString password,
                                        QList<PJLinkCommand> commands, QList<PJLinkAnswer> *into);

    PJLinkSession(const QString &host, int port);
    ~PJLinkSession() override;

private:
    QCoro::Task<Result> open();
    QCoro::Task<std::expected<QString, PJLinkFailure>> line(const QString &waitingFor, qint64 withinMs);
    QCoro::Task<Result> talk(QString password, QList<PJLinkCommand> commands, QList<PJLinkAnswer> *into);
    void send(const QByteArray &bytes);
    void close();

    void stateChanged();
    void ingest(const QByteArray &bytes);
    // Moves every whole line that waits to the lines read.
    void cutLines();
    void fail(PJLinkFailure failure);
    void failOnNetwork(const NetworkError &error);
    void arm(qint64 ms, PJLinkFailure failure);

private:
    // Something a waiting step may be looking for happened: ready, a line, or a failure. First,
    // so that it outlives whatever may wake it while the session is destroyed.
    Wakeup woke_;
    std::unique_ptr<DeviceConnection> connection_;
    std::unique_ptr<ClockTimer> timer_;
    std::optional<PJLinkFailure> timerFailure_;
    QByteArray buffer_;
    QStringList lines_;
    std::optional<PJLinkFailure> failure_;
    bool ready_ = false;
};
