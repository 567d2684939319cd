#pragma once

#include "core/DispatchedName.h"
#include "core/RouterConnection.h"
#include "drivers/devices/PortlessDriver.h"
#include "drivers/devices/TeranexBlockReader.h"
#include "drivers/devices/TeranexConfig.h"

#include <memory>
#include <vector>

class SocketSession;
struct RouterState;

// A Teranex converter on its text-block protocol. It listens: the converter reports its
// blocks unasked, the "PRESET" block ending its first report, and again on every change. The
// audio block is shown as a 16 by 16 router; settings go out as blocks, and 0.7 s after a
// write the keys show what the converter has reported for them by then.
class TeranexDriver final : public PortlessDriver {
    Q_OBJECT
public:
    static constexpr qint64 reconcileMs = 700;
    static constexpr int audioPorts = 16;

    explicit TeranexDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~TeranexDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The blocks a settings write becomes, in the order they are sent; an error for a key the
    // converter could not read back as the same setting.
    static std::expected<QByteArrayList, DriverError> blocksFor(const QMap<QString, QString> &settings);

    // Each block the driver reads by its first line, with its reader; a block under any other
    // title is read as settings. The audio block numbers its outputs from 0 to 63.
    struct Handling {
        DispatchedName name;
        void (TeranexDriver::*read)(const QString &block);
    };
    static const std::vector<Handling> &handlings();

private:
    void received(const QByteArray &bytes);
    void handle(const QString &block);
    void readAcknowledgement(const QString &block);
    void readRefusal(const QString &block);
    void readSettings(const QString &block);
    void yieldAudioRoutes(const QMap<QString, QString> &pairs);
    void tellNotKept(const QStringList &keys);
    std::expected<void, DriverError> send(const QByteArray &block);
    QCoro::Task<> reconcile(QStringList keys);
    RouterState snapshot() const;
    void report(const RouterDriverEvent &event);

    RouterConnection connectionInfo_;
    std::unique_ptr<SocketSession> session_;
    TeranexBlockReader reader_;
    TeranexConfig config_;
    bool announced_ = false;
    // Keys whose values were not kept before the first report ended; told once it has.
    QStringList notKeptEarly_;
    bool finished_ = false;
};
