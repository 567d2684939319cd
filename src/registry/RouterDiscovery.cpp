#include "registry/RouterDiscovery.h"

#include "core/CancelToken.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/HashCombine.h"
#include "core/Overloaded.h"
#include "core/TcpConnect.h"
#include "registry/BonjourResolver.h"

#include <QCollator>

#include <algorithm>

namespace {

std::optional<RouterVendor> recognise(const QString &text)
{
    static const std::pair<QLatin1StringView, RouterVendor> rules[] = {
        {QLatin1StringView("atem"), RouterVendor::blackmagicATEM},
        {QLatin1StringView("multiview"), RouterVendor::blackmagicMultiView},
        {QLatin1StringView("teranex"), RouterVendor::blackmagicTeranex},
        {QLatin1StringView("hyperdeck"), RouterVendor::blackmagicHyperDeck},
        {QLatin1StringView("videohub"), RouterVendor::blackmagicVideohub},
    };
    const QString lower = text.toLower();
    for (const auto &[word, vendor] : rules) {
        if (lower.contains(word))
            return vendor;
    }
    return std::nullopt;
}

std::optional<QString> txtValue(const std::optional<QMap<QString, QString>> &txt, const QString &key)
{
    if (!txt)
        return std::nullopt;
    const auto found = txt->constFind(key);
    if (found == txt->constEnd())
        return std::nullopt;
    return *found;
}

constexpr std::chrono::seconds resolveTimeout{5};

} // namespace

std::optional<RouterVendor> RouterDiscovery::Device::recognised() const
{
    for (const std::optional<QString> &text : {deviceClass, model}) {
        if (!text)
            continue;
        if (const std::optional<RouterVendor> vendor = recognise(*text))
            return vendor;
    }
    return std::nullopt;
}

size_t qHash(const RouterDiscovery::Device &device, size_t seed) noexcept
{
    return HashCombine(seed)
        .add(device.serviceName)
        .add(device.type)
        .add(device.domain)
        .add(device.model)
        .add(device.deviceClass)
        .add(device.uniqueID)
        .add(device.host)
        .add(device.port)
        .value();
}

const QStringList &RouterDiscovery::serviceTypes()
{
    static const QStringList types = {QStringLiteral("_blackmagic._tcp"), QStringLiteral("_videohub._tcp"),
                                      QStringLiteral("_hyperdeck_ctrl._tcp")};
    return types;
}

RouterDiscovery::RouterDiscovery(QObject *parent)
    : QObject(parent)
{ }

RouterDiscovery::~RouterDiscovery() = default;

void RouterDiscovery::start()
{
    if (!browsers_.empty())
        return;
    setBrowsing(true);
    for (const QString &type : serviceTypes()) {
        std::unique_ptr<BonjourBrowser> browser = Bonjour::shared().browse(type);
        connect(browser.get(), &BonjourBrowser::resultsChanged, this,
                [this, type](const QList<BonjourResult> &results) {
                    QList<Device> list;
                    list.reserve(results.size());
                    for (const BonjourResult &result : results)
                        list.append(device(result));
                    update(list, type);
                });
        connect(browser.get(), &BonjourBrowser::stateChanged, this,
                [this, type](const BonjourBrowserState &state) { applyState(state, type); });
        browsers_.push_back(std::move(browser));
    }
}

void RouterDiscovery::stop()
{
    browsers_.clear();
    resultsByType_.clear();
    setDevices({});
    setBrowsing(false);
    setWaiting(std::nullopt);
    waitingTypes_.clear();
}

RouterDiscovery::Device RouterDiscovery::device(const BonjourResult &result)
{
    Device entry;
    entry.serviceName = result.service.name;
    entry.type = result.service.type;
    entry.domain = result.service.domain;
    entry.model = txtValue(result.txt, QStringLiteral("name"));
    entry.deviceClass = txtValue(result.txt, QStringLiteral("class"));
    entry.uniqueID = txtValue(result.txt, QStringLiteral("unique id"));
    return entry;
}

void RouterDiscovery::update(const QList<Device> &list, const QString &type)
{
    resultsByType_.insert(type, list);

    QHash<QString, Device> merged;
    for (const QList<Device> &entries : std::as_const(resultsByType_)) {
        for (const Device &entry : entries) {
            const auto earlier = merged.constFind(entry.serviceName);
            if (earlier != merged.constEnd() && earlier->recognised() && !entry.recognised())
                continue;
            merged.insert(entry.serviceName, entry);
        }
    }

    QList<Device> ordered = merged.values();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ordered.begin(), ordered.end(), [&collator](const Device &a, const Device &b) {
        return collator.compare(a.serviceName, b.serviceName) < 0;
    });
    setDevices(std::move(ordered));
    resolveAddresses();
}

void RouterDiscovery::applyState(const BonjourBrowserState &state, const QString &type)
{
    using namespace BonjourBrowserStates;
    const auto settle = [this, &type] {
        waitingTypes_.remove(type);
        if (waitingTypes_.isEmpty() && waiting_)
            setWaiting(std::nullopt);
    };
    std::visit(Overloaded{
                   [](const Setup &) {},
                   [&](const Ready &) { settle(); },
                   [&](const Cancelled &) { settle(); },
                   [&](const Waiting &) {
                       waitingTypes_.insert(type);
                       setWaiting(Wait::network);
                   },
                   [&](const Failed &failed) {
                       waitingTypes_.remove(type);
                       setBrowseError(QStringLiteral("Can't search the local network (") + failed.error.text +
                                      QStringLiteral(")."));
                   },
               },
               state);
}

void RouterDiscovery::resolveAddresses()
{
    // A lookup that has already finished answers inside QCoro::connect, and its answer
    // replaces devices_; the loop walks a copy that stays alive.
    const QList<Device> entries = devices_;
    for (const Device &entry : entries) {
        if (entry.host || resolvingHosts_.contains(entry.serviceName))
            continue;
        resolvingHosts_.insert(entry.serviceName);
        const QString name = entry.serviceName;
        QCoro::connect(resolve(entry, resolveTimeout), this,
                       [this, name](const std::optional<ConnectionEndpoint::HostPort> &address) {
                           addressResolved(name, address);
                       });
    }
}

void RouterDiscovery::addressResolved(const QString &serviceName,
                                      const std::optional<ConnectionEndpoint::HostPort> &address)
{
    resolvingHosts_.remove(serviceName);
    if (!address)
        return;
    const auto entry = std::find_if(devices_.cbegin(), devices_.cend(),
                                    [&serviceName](const Device &d) { return d.serviceName == serviceName; });
    if (entry == devices_.cend())
        return;
    QList<Device> changed = devices_;
    Device &target = changed[entry - devices_.cbegin()];
    target.host = address->host;
    target.port = address->port;
    setDevices(std::move(changed));
}

QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> RouterDiscovery::resolve(
    Device device, std::chrono::milliseconds timeout)
{
    const ConnectionEndpoint::Service service{device.serviceName, device.type, device.domain};
    const std::chrono::milliseconds limit = BonjourResolver::attemptTime(timeout);
    if (std::optional<ConnectionEndpoint::HostPort> v4 = co_await resolveOnce(service, IpVersion::v4, limit))
        co_return v4;
    co_return co_await resolveOnce(service, IpVersion::v6, limit);
}

// An announcement alone proves nothing: the address counts only once a connection to it is
// ready, so that a device that does not answer is never saved as reachable. The lookup and the
// connection share the one limit.
QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> RouterDiscovery::resolveOnce(
    ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds limit)
{
    const qint64 started = Clock::monotonicMs();
    const std::optional<ConnectionEndpoint::HostPort> found =
        co_await Bonjour::shared().resolve(service, version, limit);
    if (!found || found->port <= 0 || found->port > 65535)
        co_return std::nullopt;
    const qint64 left = limit.count() - (Clock::monotonicMs() - started);
    if (left <= 0)
        co_return std::nullopt;
    CancelToken cancel;
    ClockTimer deadline(left, ClockTimer::Kind::singleShot);
    QObject::connect(&deadline, &ClockTimer::timeout, [cancel] { cancel.cancel(); });
    deadline.start();
    const TcpConnect::Result connection =
        co_await TcpConnect::open(found->host, quint16(found->port), cancel);
    if (!connection)
        co_return std::nullopt;
    co_return found;
}

void RouterDiscovery::setDevices(QList<Device> devices)
{
    if (devices == devices_)
        return;
    devices_ = std::move(devices);
    Q_EMIT devicesChanged();
}

void RouterDiscovery::setBrowsing(bool browsing)
{
    if (browsing == isBrowsing_)
        return;
    isBrowsing_ = browsing;
    Q_EMIT isBrowsingChanged();
}

void RouterDiscovery::setBrowseError(std::optional<QString> error)
{
    if (error == browseError_)
        return;
    browseError_ = std::move(error);
    Q_EMIT browseErrorChanged();
}

void RouterDiscovery::setWaiting(std::optional<Wait> waiting)
{
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    Q_EMIT waitingChanged();
}

#include "moc_RouterDiscovery.cpp"
