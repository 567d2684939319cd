#pragma once

// The relay's state for one bound route, shared by its relaying and its discovery answers.
#include "drivers/camera/panel/SonyVISCAProxy.h"

#include "core/TurnReader.h"
#include <QDateTime>

#include <unistd.h>

// An IPv4 address and port, the address's first octet most significant.
struct SonyRelayEndpoint {
    quint32 address = 0;
    quint16 port = 0;
    bool operator==(const SonyRelayEndpoint &) const = default;
};

struct SonyVISCAProxy::Channel {
    using Endpoint = SonyRelayEndpoint;

    quint64 serial = 0; // tells a channel from a later one at the same address
    SonyProxyRoute route;
    quint32 standIn = 0;
    int listener = -1;
    std::unique_ptr<TurnReader> reader;
    std::optional<Endpoint> camera;
    std::optional<Endpoint> panel;
    bool upstreamSpoken = false;
    int dropped = 0;
    std::optional<qint64> burstStartedAt;
    std::optional<qint64> lastPanelAt;
    std::optional<qint64> lastStatusReportAt;
    std::optional<QDateTime> lastTrafficAt;
    SonyProxyRouteStatus::Discovery discovery;

    int discoverySocket = -1;
    std::unique_ptr<TurnReader> discoveryReader;
    unsigned standInInterface = 0; // 0: the system's choice
    std::optional<QByteArray> relayReply;
    // While the camera is being asked, an answer from its address that reaches the shared
    // responder (cameras answer by broadcast to the discovery port) counts as its reply.
    std::optional<quint32> cameraAsked;
    int enquiriesOpen = 0;

    ~Channel()
    {
        reader.reset();
        discoveryReader.reset();
        if (listener >= 0)
            ::close(listener);
        if (discoverySocket >= 0)
            ::close(discoverySocket);
    }
};
