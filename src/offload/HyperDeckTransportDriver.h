#pragma once

#include "core/HandOver.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"

class QThread;
class TransferEngine;

// The ports every deck answers on: its FTP server and its control port. Only the test suite points
// them elsewhere, at its own servers on free loopback ports.
struct OffloadDeckPorts {
    int ftp = 21;
    int control = 9993;
};

// The driver of a real offload row. It owns nothing but the engine of the current connection:
// it builds the engine from the saved record, forwards every map the engine publishes as a
// configuration change, and hands the one accepted setting, "xfer.command", to the engine. The
// engine's state lives on a thread of the driver's own, so a slow deck or server never holds up
// the main thread.
class HyperDeckTransportDriver final : public RouterDriver {
    Q_OBJECT

public:
    using DeckPorts = OffloadDeckPorts;

    // `engineThread`: where engines keep their state; none gives the driver a thread of its own.
    explicit HyperDeckTransportDriver(const RouterConnection &connection, QThread *engineThread = nullptr,
                                      DeckPorts ports = {}, QObject *parent = nullptr);
    ~HyperDeckTransportDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    TransferEngine *engine() const { return engine_; }

private:
    void dropEngine();

    const RouterConnection connectionInfo_;
    const DeckPorts ports_;
    QThread *thread_ = nullptr;
    bool ownsThread_ = false;
    TransferEngine *engine_ = nullptr; // lives on thread_, deleted there
    HandOver<QMap<QString, QString>> reports_; // the engines' reports, from thread_
};
