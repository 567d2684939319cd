#pragma once

#include "core/SonyProxyRoute.h"
#include "core/TurnReader.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "drivers/camera/panel/SonyProxyRouteStatus.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ClockTimer;
struct NetworkInterface;

// Stands in for a Sony panel's cameras: one UDP socket per route on a stand-in address of this
// computer, through which the panel's VISCA over IP datagrams pass unchanged to the real camera
// and the camera's answers back to the panel. Panel traffic to a stand-in selects its camera;
// 35 s of silence clears the selection. Only the panel's own address counts as the panel.
//
// The panel only lets a slot point at a camera it has found with its discovery enquiry, so each
// stand-in also answers that enquiry as its camera would: the camera is asked for its answer
// once a minute, and that answer is kept with its address, hardware address and name replaced
// by the stand-in's. Broadcast enquiries reach one shared responder on the discovery port, which
// learns each enquiry's destination from its packet information; enquiries to a stand-in reach
// that stand-in's own socket, from which every answer of the stand-in leaves.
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
    static constexpr qsizetype enquiryLimit = 512;
    // Each socket reads one datagram a turn of the event loop; the rest wait for the next turns.
    static constexpr int datagramsPerTurn = 1;
    static constexpr qint64 identityRefreshMs = 60000;

    // Where stand-ins answer the enquiry and where the cameras are asked; tests move them off
    // the fixed port.
    quint16 discoveryPort = SonyControllerDiscovery::port;
    quint16 cameraDiscoveryPort = SonyControllerDiscovery::port;
    // How long a camera has to answer, on the program's clock.
    qint64 cameraEnquiryMs = 1500;

    explicit SonyVISCAProxy(QObject *parent = nullptr);
    ~SonyVISCAProxy() override;

    // Binds the routes and starts relaying. `panelAddress` is the panel's address (first octet
    // most significant); without it nothing is relayed and no selection is read.
    void start(const QList<SonyProxyRoute> &routes, std::optional<quint32> panelAddress,
               const QString &panelHost);
    // Closes every socket and timer; no callback follows.
    void stop();

    // The camera's discovery answer as the stand-in gives it: IPADR, MAC and NAME replaced (a
    // missing NAME added), every other field as the camera gave it. None when the answer is not
    // framed by 02 and 03, has no IPADR field, or the stand-in address makes no hardware address.
    static std::optional<QByteArray> relayedIdentity(const QByteArray &answer, const QString &standIn,
                                                     const QString &name);
    // The locally administered hardware address a stand-in announces: 02-00 and its four octets.
    static std::optional<QString> standInMAC(const QString &address);
    // The name a stand-in announces: at most 8 letters, digits and spaces, as the cameras' own.
    static QString standInName(int camera);
    // 255.255.255.255 and the directed broadcast address of each interface.
    static QSet<quint32> broadcastAddresses(const QList<NetworkInterface> &interfaces);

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
    void relay(Channel &channel, const TurnReader::RawDatagram &datagram);
    void fromPanel(Channel &channel, const QByteArray &bytes, quint32 address, quint16 port);
    void expireSelectionIfIdle();

    void prepareDiscovery(Channel &channel);
    std::optional<QString> openDiscoverySocket(Channel &channel);
    bool openResponderIfNeeded();
    void readResponder(const TurnReader::RawDatagram &datagram);
    void respond(const QByteArray &request, quint32 destination, quint16 port);
    void answer(const Channel &channel, quint16 port) const;
    void refreshIdentities();
    void refreshIdentity(Channel &channel);
    void askCamera(quint64 serial, quint32 address);
    void cameraAnswered(quint64 serial, const std::optional<QByteArray> &reply);
    void absorb(const std::optional<QByteArray> &reply, Channel &channel);
    Channel *channelNumbered(quint64 serial) const;

    std::vector<std::unique_ptr<Channel>> channels_;
    quint64 nextSerial_ = 0;
    ClockTimer *idle_ = nullptr;
    ClockTimer *refresh_ = nullptr;
    int responder_ = -1;
    std::unique_ptr<TurnReader> responderReader_;
    QString responderFailure_;
    QSet<quint32> broadcastAddresses_;
    std::optional<quint32> panelAddress_;
    std::optional<int> lastCamera_;
};
