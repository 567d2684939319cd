#pragma once

#include "core/CancelToken.h"
#include "core/RouterVendor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Finds out what kind of device answers at a typed-in address: it connects to one of a few
// well-known control ports, reads the greeting the device sends unasked, asks a deck for its
// device information, and turns the text into an identity. Every exchange is self-contained
// and ends by its own deadline; nothing is logged or reported here, callers present the result.
class DeviceProbe {
public:
    struct Candidate {
        int port = 0;
        RouterVendor vendor = RouterVendor::blackmagicVideohub;
        bool operator==(const Candidate &) const = default;
    };

    // What a deck's information blocks say.
    struct DeviceInfo {
        std::optional<QString> model;
        std::optional<QString> name;
        std::optional<QString> uniqueID;
        bool refused = false; // a status line 100…199 outside any block
        bool operator==(const DeviceInfo &) const = default;
    };

    struct Identity {
        RouterVendor vendor = RouterVendor::blackmagicVideohub;
        int port = 0; // as passed in, not clamped
        std::optional<QString> model;
        std::optional<QString> name; // decks only
        std::optional<QString> hardwareID; // decks only
        bool operator==(const Identity &) const = default;
    };

    DeviceProbe() = delete;

    static const QList<Candidate> &candidates();
    // The order in which to try ports for an address, the chosen type's port first.
    static QList<Candidate> ports(std::optional<RouterVendor> chosen);

    // What the device sends unasked before the deadline; none when nothing came or the
    // connection failed. A cancelled token ends an exchange at once, with none.
    static QCoro::Task<std::optional<QString>> greeting(QString host, int port,
                                                        std::chrono::nanoseconds timeout,
                                                        std::optional<CancelToken> token = {});
    static QCoro::Task<std::optional<Identity>> hyperDeckIdentity(QString host, int port,
                                                                  std::chrono::nanoseconds timeout,
                                                                  std::optional<CancelToken> token = {});

    static std::optional<Identity> classify(const QString &text, int port, RouterVendor fallback);
    static DeviceInfo parseDeviceInfo(const QString &text);
    static std::optional<QString> modelName(const QString &text);
    static qint64 deadlineMilliseconds(std::chrono::nanoseconds timeout);

private:
    static QCoro::Task<std::optional<QString>> converse(QString host, int port,
                                                        std::chrono::nanoseconds timeout,
                                                        std::optional<CancelToken> token);
};
