#pragma once

#include "core/CancelToken.h"
#include "core/RouterConnection.h"
#include "drivers/camera/panel/CameraPanelDriver.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyVISCAProxyRunner.h"

#include <QPointer>

#include <memory>
#include <optional>

class QThread;

// A Sony RM-IP remote camera panel. The panel answers nothing but the discovery enquiry, so the
// driver identifies it that way, publishes what it says about itself, and keeps asking every
// 3 s as a heartbeat: five missed beats in a row report it offline, its next answer online again.
// With proxied cameras in the record, a VISCA relay stands in for them on this computer's
// addresses and reads the panel's selection from its traffic. Selecting a camera on the panel
// from the network is not possible.
class SonyControllerDriver final : public CameraPanelDriver {
    Q_OBJECT
public:
    static constexpr qint64 heartbeatIntervalMs = 3000;
    static constexpr int missesBeforeOffline = 5;
    static constexpr qint64 defaultIdentifyTimeoutMs = 1500;

    // The panel is asked, and its cameras' stand-ins answer, at `discoveryPort`: the fixed port
    // but where a check moves it off it. The relay runs on `relayThread`; by default on the one
    // thread that serves every relay.
    SonyControllerDriver(const RouterConnection &connection, quint16 discoveryPort,
                         qint64 identifyTimeoutMs = defaultIdentifyTimeoutMs, QThread *relayThread = nullptr,
                         QObject *parent = nullptr);
    ~SonyControllerDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // The five identity keys of an answer.
    QMap<QString, QString> identityKeys(const SonyControllerDiscovery::Identity &identity) const;

    static QThread *sharedRelayThread();

private:
    QList<SonyProxyRoute> servedRoutes() const;
    void relayReported(const SonyVISCAProxyRunner::Report &report);
    void startProxy();
    // Starts the relay of that generation once the panel's address is known, unless another
    // relay took its place or it was stopped meanwhile.
    QCoro::Task<> startRelay(quint64 generation);
    void stopProxy();
    // One enquiry, and a second when the first goes unanswered.
    QCoro::Task<SonyControllerDiscovery::Identified> probe();
    QCoro::Task<> heartbeat(CancelToken token);
    void publish(const SonyControllerDiscovery::Identity &identity);
    RouterState stateOf(const SonyControllerDiscovery::Identity &identity,
                        const QString &fallbackModel) const;

    RouterConnection connectionInfo_;
    quint16 discoveryPort_;
    qint64 identifyTimeoutMs_;
    QThread *relayThread_;
    std::unique_ptr<SonyVISCAProxyRunner> relay_;
    quint64 relayGeneration_ = 0; // each relay started or stopped counts one
    CancelToken beating_;
    std::optional<SonyControllerDiscovery::Identity> identity_;
    bool closed_ = false;
};
