#pragma once

#include "core/SonyProxyRoute.h"
#include "drivers/camera/panel/SonyProxyRouteStatus.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ClockTimer;

// Stands in for a Sony panel's cameras: one UDP socket per route on a stand-in address of this
// computer, through which the panel's VISCA over IP datagrams pass unchanged to the real camera
// and the camera's answers back to the panel. Panel traffic to a stand-in selects its camera;
// 35 s of silence clears the selection. Only the panel's own address counts as the panel.
//
// The relay lives on the thread it was made in (one thread serves every relay of the program;
// tests use their own) and reports through queued-safe signals.
class SonyVISCAProxy : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 selectionIdleTimeoutMs = 35000;
    static constexpr qint64 idleCheckIntervalMs = 4000;
    static constexpr qint64 burstGapMs = 5000;
    static constexpr qint64 statusEveryMs = 2000;
    static constexpr qsizetype datagramLimit = 2048;

    explicit SonyVISCAProxy(QObject *parent = nullptr);
    ~SonyVISCAProxy() override;

    // Binds the routes and starts relaying. `panelAddress` is the panel's address (first octet
    // most significant); without it nothing is relayed and no selection is read.
    void start(const QList<SonyProxyRoute> &routes, std::optional<quint32> panelAddress,
               const QString &panelHost);
    // Closes every socket and timer; no callback follows.
    void stop();

Q_SIGNALS:
    void selected(int camera);
    void selectionCleared();
    void routeStatus(const SonyProxyRouteStatus &status);
    void routeFailure(const SonyProxyRoute &route, const QString &message);

private:
    struct Channel;

    std::unique_ptr<Channel> open(const SonyProxyRoute &route);
    void refuse(const SonyProxyRoute &route, const QString &message);
    void report(const Channel &channel);
    void relay(Channel &channel);
    void fromPanel(Channel &channel, const QByteArray &bytes, quint32 address, quint16 port);
    void expireSelectionIfIdle();

    std::vector<std::unique_ptr<Channel>> channels_;
    ClockTimer *idle_ = nullptr;
    std::optional<quint32> panelAddress_;
    std::optional<int> lastCamera_;
};
