#pragma once

#include "core/RouterVendor.h"
#include "core/ViewReads.h"
#include "registry/Bonjour.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Lists the devices that announce themselves on the local network, so that the operator can
// add one without typing its address. Three service types are browsed at once; their result
// lists are merged into one list ordered by service name, and every entry is resolved to an
// address in the background.
class RouterDiscovery : public QObject {
    Q_OBJECT
public:
    // One announced service, identified by its service name.
    struct Device {
        QString serviceName;
        QString type;
        QString domain;
        std::optional<QString> model; // TXT "name"
        std::optional<QString> deviceClass; // TXT "class"
        std::optional<QString> uniqueID; // TXT "unique id"
        std::optional<QString> host; // none until resolved
        std::optional<int> port; // none until resolved

        // The supported device type, by the class first and only then by the model.
        std::optional<RouterVendor> recognised() const;
        bool operator==(const Device &) const = default;
    };

    // A browser waits for a network to browse on.
    enum class Wait { network };

    // The service types browsed, in this order.
    static const QStringList &serviceTypes();

    explicit RouterDiscovery(QObject *parent = nullptr);
    ~RouterDiscovery() override;

    void start();
    void stop();

    const QList<Device> &devices() const
    {
        ViewReads::note(ViewRead::Fact::discovery);
        return devices_;
    }
    bool isBrowsing() const { return isBrowsing_; }
    const std::optional<QString> &browseError() const { return browseError_; }
    std::optional<Wait> waiting() const { return waiting_; }

    // The address a ready TCP connection to the entry's service reached: IPv4 first, then
    // IPv6, each within the whole seconds of the timeout; none when neither answers in time. A
    // device whose address is found but that takes no connection gives none too.
    static QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> resolve(
        Device device, std::chrono::milliseconds timeout);

Q_SIGNALS:
    void devicesChanged();
    void isBrowsingChanged();
    void browseErrorChanged();
    void waitingChanged();

private:
    static Device device(const BonjourResult &result);
    static QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> resolveOnce(
        ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds limit);
    void update(const QList<Device> &list, const QString &type);
    void applyState(const BonjourBrowserState &state, const QString &type);
    void resolveAddresses();
    void addressResolved(const QString &serviceName,
                         const std::optional<ConnectionEndpoint::HostPort> &address);

    void setDevices(QList<Device> devices);
    void setBrowsing(bool browsing);
    void setBrowseError(std::optional<QString> error);
    void setWaiting(std::optional<Wait> waiting);

    QList<Device> devices_;
    bool isBrowsing_ = false;
    std::optional<QString> browseError_;
    std::optional<Wait> waiting_;
    QSet<QString> waitingTypes_;
    std::vector<std::unique_ptr<BonjourBrowser>> browsers_;
    QHash<QString, QList<Device>> resultsByType_;
    QSet<QString> resolvingHosts_;
};

size_t qHash(const RouterDiscovery::Device &device, size_t seed = 0) noexcept;
