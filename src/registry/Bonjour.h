#pragma once

#include "core/ConnectionEndpoint.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

// One service instance a browser currently sees. `txt` is none when the announcement carried
// no TXT data (or it could not be read); keys are as announced, values decoded as UTF-8.
struct BonjourResult {
    ConnectionEndpoint::Service service;
    std::optional<QMap<QString, QString>> txt;

    bool operator==(const BonjourResult &) const = default;
};

// Why a browser waits or failed, with the platform's code and its own wording.
struct BonjourError {
    int code = 0;
    QString text;

    bool operator==(const BonjourError &) const = default;
};

namespace BonjourBrowserStates {
struct Setup {
    bool operator==(const Setup &) const = default;
};
struct Ready {
    bool operator==(const Ready &) const = default;
};
struct Waiting {
    BonjourError error;
    bool operator==(const Waiting &) const = default;
};
struct Failed {
    BonjourError error;
    bool operator==(const Failed &) const = default;
};
struct Cancelled {
    bool operator==(const Cancelled &) const = default;
};
} // namespace BonjourBrowserStates

using BonjourBrowserState =
    std::variant<BonjourBrowserStates::Setup, BonjourBrowserStates::Ready, BonjourBrowserStates::Waiting,
                 BonjourBrowserStates::Failed, BonjourBrowserStates::Cancelled>;

// Browses one service type in the default domain. Every change hands over the whole current
// result set, so a holder never has to track additions and removals itself.
class BonjourBrowser : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString serviceType() const = 0;

Q_SIGNALS:
    void resultsChanged(const QList<BonjourResult> &results);
    void stateChanged(const BonjourBrowserState &state);
};

// One service this program publishes, with no TXT record; destroying it withdraws it.
class BonjourPublication : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Another host already uses the name: the service is not published under it.
    void collided();
    // The service could not be published, or is no longer: the daemon is not running or refused
    // it. `reason` is the system's own words.
    void failed(const QString &reason);
};

enum class IpVersion { v4, v6 };

// The program's access to DNS service discovery: browsing with TXT records and resolving a
// service instance to an address. The process uses one shared instance (the system's service
// discovery daemon); tests install an in-process fake.
class Bonjour {
public:
    virtual ~Bonjour() = default;

    // A browser that has already started; destroying it stops browsing.
    virtual std::unique_ptr<BonjourBrowser> browse(const QString &serviceType) = 0;

    // The address and port of one service instance over the given IP version, or none when
    // it can't be found before the timeout. An IPv6 link-local address keeps its interface
    // suffix ("fe80::1%eth0").
    virtual QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> resolve(
        ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds timeout) = 0;

    // Publishes a service in the default domain under the given instance name.
    virtual std::unique_ptr<BonjourPublication> publish(const QString &name, const QString &serviceType,
                                                        quint16 port) = 0;

    static Bonjour &shared();
    // Tests only: replaces the shared instance; nullptr goes back to the system's.
    static void install(Bonjour *bonjour);
};
