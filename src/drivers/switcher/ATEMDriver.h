#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/switcher/ATEMSession.h"
#include "drivers/switcher/ATEMSuperSourceWriter.h"

#include <QPointer>

#include <optional>

class ClockTimer;
class QUdpSocket;

// The driver of an ATEM production switcher over its UDP protocol. It opens a session with a
// hello (repeated every 2 s, five in all), acknowledges everything the switcher sends, resends
// its own state-setting commands until they are acknowledged and tells the operator about those
// that never are, and gives the switcher up after more than 8 s of silence. Program, preview and
// aux buses are its routing; transitions, keyers, fade to black, MultiView and macros are device
// settings and "command" verbs. It never re-dials.
//
// One UDP socket connected to the switcher, so the system passes on only the switcher's
// datagrams; timers are ClockTimers, so tests run on fake time.
class ATEMDriver final : public RouterDriver {
    Q_OBJECT

public:
    static constexpr qint64 handshakeIntervalMs = 2000;
    static constexpr int maxHellos = 5;
    static constexpr qint64 livenessIntervalMs = 2000;
    static constexpr qint64 retransmitIntervalMs = 100;
    // The most datagrams read in one turn of the event loop; a switcher's state arrives in a few
    // hundred, each read in microseconds.
    static constexpr int datagramsPerTurn = 64;

    inline static const QString noAddressText =
        QStringLiteral("No address for this switcher. Edit it and set a host.");
    inline static const QString noAnswerText = QStringLiteral(
        "No answer from the switcher. Check the address, and that nothing else already holds its "
        "control connection.");
    inline static const QString stoppedRespondingText = QStringLiteral("The switcher stopped responding.");

    explicit ATEMDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~ATEMDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The one command block a "command" verb stands for, for the M/E given; none for a verb
    // outside the vocabulary. `maskedDskAuto` picks the downstream-auto layout of protocol 2.29
    // and later.
    static std::optional<QByteArray> verb(const QString &text, quint8 me, bool maskedDskAuto = false);

    const ATEMSession &session() const { return session_; }

private:
    void report(const RouterDriverEvent &news);
    void stopEverything();
    void socketFailed();
    void handshakeDue();
    void livenessDue();
    std::expected<void, DriverError> handleCommand(const QString &value);

    RouterConnection connectionInfo_;
    ATEMSession session_;
    std::unique_ptr<ATEMSuperSourceWriter> superSource_;
    QPointer<QUdpSocket> socket_;
    ClockTimer *handshakeTimer_ = nullptr;
    ClockTimer *livenessTimer_ = nullptr;
    ClockTimer *retransmitTimer_ = nullptr;
    QString host_;
    bool finished_ = false;
    bool sending_ = false;
};
