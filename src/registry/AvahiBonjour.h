#pragma once

#include "registry/AvahiQtPoll.h"
#include "registry/Bonjour.h"

#include <QHostAddress>
#include <QObject>

struct AvahiClient;

// Service discovery through the Avahi daemon, reached over the system bus. One client
// connection serves every browser and resolution; when the daemon is missing or goes away it
// waits for it to come (back), and the browsers report that they wait.
class AvahiBonjour : public QObject, public Bonjour {
    Q_OBJECT
public:
    enum class Daemon { connecting, running, failed };

    AvahiBonjour();
    ~AvahiBonjour() override;

    std::unique_ptr<BonjourBrowser> browse(const QString &serviceType) override;
    QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> resolve(
        ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds timeout) override;
    std::unique_ptr<BonjourPublication> publish(const QString &name, const QString &serviceType,
                                                quint16 port) override;

    Daemon daemon() const { return daemon_; }
    // The client while the daemon runs, else none.
    AvahiClient *client() const { return daemon_ == Daemon::running ? client_ : nullptr; }
    // What the last failure of the connection or of a request was, in the library's words.
    BonjourError lastError() const;

    // The text form of a resolved address: an IPv4 address without any interface suffix, an
    // IPv6 address with it (a link-local address is useless without its interface).
    static QString hostText(const QHostAddress &address);

Q_SIGNALS:
    void daemonChanged();

private:
    static void clientCallback(AvahiClient *client, int state, void *userdata);
    void connectToDaemon();
    void setDaemon(Daemon daemon);

    AvahiQtPoll poll_;
    AvahiClient *client_ = nullptr;
    Daemon daemon_ = Daemon::connecting;
    int failure_ = 0;
};
