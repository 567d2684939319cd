#include "registry/AvahiBonjourBrowser.h"

#include "registry/AvahiBonjour.h"

#include <QTimer>

#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

namespace {

// The daemon hands TXT data as a list of "key=value" strings; a key without "=" reads as empty.
QMap<QString, QString> txtMap(AvahiStringList *list)
{
    QMap<QString, QString> map;
    for (AvahiStringList *item = list; item; item = avahi_string_list_get_next(item)) {
        char *key = nullptr;
        char *value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(item, &key, &value, &size) != 0)
            continue;
        const QString name = QString::fromUtf8(key);
        if (!name.isEmpty() && !map.contains(name))
            map.insert(name, value ? QString::fromUtf8(value, qsizetype(size)) : QString());
        avahi_free(key);
        avahi_free(value);
    }
    return map;
}

QString text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

} // namespace

AvahiBonjourBrowser::AvahiBonjourBrowser(AvahiBonjour &bonjour, QString serviceType)
    : bonjour_(bonjour)
    , type_(std::move(serviceType))
{
    connect(&bonjour_, &AvahiBonjour::daemonChanged, this, &AvahiBonjourBrowser::followDaemon);
    // Reports go out from the event loop, after the holder has connected to this browser.
    QTimer::singleShot(0, this, &AvahiBonjourBrowser::followDaemon);
}

AvahiBonjourBrowser::~AvahiBonjourBrowser()
{
    stopBrowsing();
}

void AvahiBonjourBrowser::followDaemon()
{
    using namespace BonjourBrowserStates;
    switch (bonjour_.daemon()) {
    case AvahiBonjour::Daemon::running:
        if (!browser_)
            startBrowsing();
        break;
    case AvahiBonjour::Daemon::connecting:
        stopBrowsing();
        publish();
        Q_EMIT stateChanged(Waiting{bonjour_.lastError()});
        break;
    case AvahiBonjour::Daemon::failed:
        stopBrowsing();
        publish();
        Q_EMIT stateChanged(Failed{bonjour_.lastError()});
        break;
    }
}

void AvahiBonjourBrowser::startBrowsing()
{
    using namespace BonjourBrowserStates;
    const QByteArray type = type_.toUtf8();
    browser_ =
        avahi_service_browser_new(bonjour_.client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, type.constData(),
                                  nullptr, AvahiLookupFlags(0), browseCallback, this);
    if (!browser_) {
        Q_EMIT stateChanged(Failed{bonjour_.lastError()});
        return;
    }
    Q_EMIT stateChanged(Ready{});
}

void AvahiBonjourBrowser::stopBrowsing()
{
    for (Instance &instance : instances_) {
        if (instance.txtLookup)
            avahi_service_resolver_free(instance.txtLookup);
    }
    instances_.clear();
    // A browser of a client that has already failed is freed with that client.
    if (browser_ && bonjour_.client())
        avahi_service_browser_free(browser_);
    browser_ = nullptr;
}

void AvahiBonjourBrowser::browseCallback(AvahiServiceBrowser *, AvahiIfIndex interface,
                                         AvahiProtocol protocol, AvahiBrowserEvent event, const char *name,
                                         const char *type, const char *domain, AvahiLookupResultFlags,
                                         void *userdata)
{
    auto *self = static_cast<AvahiBonjourBrowser *>(userdata);
    const Key key{text(name), text(type), text(domain)};
    switch (event) {
    case AVAHI_BROWSER_NEW:
        self->added(interface, protocol, key);
        break;
    case AVAHI_BROWSER_REMOVE:
        self->removed(interface, protocol, key);
        break;
    case AVAHI_BROWSER_FAILURE:
        Q_EMIT self->stateChanged(BonjourBrowserStates::Failed{self->bonjour_.lastError()});
        break;
    default:
        break;
    }
}

void AvahiBonjourBrowser::added(AvahiIfIndex interface, AvahiProtocol protocol, const Key &key)
{
    const bool fresh = !instances_.contains(key);
    Instance &instance = instances_[key];
    instance.sightings.insert({interface, protocol});
    if (!fresh)
        return;
    // Only the TXT record is wanted here; addresses are looked up when a caller resolves.
    const QByteArray name = std::get<0>(key).toUtf8();
    const QByteArray type = std::get<1>(key).toUtf8();
    const QByteArray domain = std::get<2>(key).toUtf8();
    instance.txtLookup = avahi_service_resolver_new(bonjour_.client(), interface, protocol, name.constData(),
                                                    type.constData(), domain.constData(), AVAHI_PROTO_UNSPEC,
                                                    AVAHI_LOOKUP_NO_ADDRESS, txtCallback, this);
    if (!instance.txtLookup) {
        instance.txtKnown = true;
        publish();
    }
}

void AvahiBonjourBrowser::removed(AvahiIfIndex interface, AvahiProtocol protocol, const Key &key)
{
    const auto found = instances_.find(key);
    if (found == instances_.end())
        return;
    found->sightings.remove({interface, protocol});
    if (!found->sightings.isEmpty())
        return;
    if (found->txtLookup)
        avahi_service_resolver_free(found->txtLookup);
    instances_.erase(found);
    publish();
}

void AvahiBonjourBrowser::txtCallback(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol,
                                      AvahiResolverEvent event, const char *, const char *, const char *,
                                      const char *, const AvahiAddress *, uint16_t, AvahiStringList *txt,
                                      AvahiLookupResultFlags, void *userdata)
{
    auto *self = static_cast<AvahiBonjourBrowser *>(userdata);
    std::optional<QMap<QString, QString>> record;
    if (event == AVAHI_RESOLVER_FOUND)
        record = txtMap(txt);
    self->txtRead(resolver, std::move(record));
}

void AvahiBonjourBrowser::txtRead(AvahiServiceResolver *resolver, std::optional<QMap<QString, QString>> txt)
{
    avahi_service_resolver_free(resolver);
    for (Instance &instance : instances_) {
        if (instance.txtLookup != resolver)
            continue;
        instance.txtLookup = nullptr;
        instance.txt = std::move(txt);
        instance.txtKnown = true;
        break;
    }
    publish();
}

void AvahiBonjourBrowser::publish()
{
    QList<BonjourResult> results;
    for (auto it = instances_.cbegin(); it != instances_.cend(); ++it) {
        if (!it->txtKnown)
            continue;
        const auto &[name, type, domain] = it.key();
        results.append({{name, type, domain}, it->txt});
    }
    if (results == published_)
        return;
    published_ = results;
    Q_EMIT resultsChanged(results);
}

#include "moc_AvahiBonjourBrowser.cpp"
