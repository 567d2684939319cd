#include "registry/AvahiResolveAttempt.h"

#include "registry/AvahiBonjour.h"

#include <QHostAddress>

#include <avahi-common/address.h>

#include <net/if.h>

namespace {

QHostAddress hostAddress(const AvahiAddress &address, AvahiIfIndex interface)
{
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    avahi_address_snprint(text, sizeof text, &address);
    QHostAddress host(QString::fromLatin1(text));
    if (address.proto == AVAHI_PROTO_INET6 && host.isLinkLocal() && interface > 0) {
        char name[IF_NAMESIZE] = {};
        if (if_indextoname(unsigned(interface), name))
            host.setScopeId(QString::fromLatin1(name));
    }
    return host;
}

} // namespace

AvahiResolveAttempt::AvahiResolveAttempt(AvahiBonjour &bonjour, const ConnectionEndpoint::Service &service,
                                         IpVersion version, std::chrono::milliseconds timeout)
    : bonjour_(bonjour)
    , deadline_(timeout.count(), ClockTimer::Kind::singleShot)
{
    if (!bonjour_.client()) {
        finish(std::nullopt);
        return;
    }
    connect(&bonjour_, &AvahiBonjour::daemonChanged, this, [this] {
        if (bonjour_.daemon() != AvahiBonjour::Daemon::running)
            finish(std::nullopt);
    });
    connect(&deadline_, &ClockTimer::timeout, this, [this] { finish(std::nullopt); });
    const QByteArray name = service.name.toUtf8();
    const QByteArray type = service.type.toUtf8();
    const QByteArray domain = service.domain.toUtf8();
    resolver_ = avahi_service_resolver_new(
        bonjour_.client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.constData(), type.constData(),
        domain.isEmpty() ? nullptr : domain.constData(),
        version == IpVersion::v4 ? AVAHI_PROTO_INET : AVAHI_PROTO_INET6, AvahiLookupFlags(0), callback, this);
    if (!resolver_) {
        finish(std::nullopt);
        return;
    }
    deadline_.start();
}

AvahiResolveAttempt::~AvahiResolveAttempt()
{
    release();
}

void AvahiResolveAttempt::callback(AvahiServiceResolver *, AvahiIfIndex interface, AvahiProtocol,
                                   AvahiResolverEvent event, const char *, const char *, const char *,
                                   const char *, const AvahiAddress *address, uint16_t port,
                                   AvahiStringList *, AvahiLookupResultFlags, void *userdata)
{
    auto *self = static_cast<AvahiResolveAttempt *>(userdata);
    if (event != AVAHI_RESOLVER_FOUND || !address) {
        self->finish(std::nullopt);
        return;
    }
    self->finish(
        ConnectionEndpoint::HostPort{AvahiBonjour::hostText(hostAddress(*address, interface)), port});
}

void AvahiResolveAttempt::finish(std::optional<ConnectionEndpoint::HostPort> result)
{
    if (done_)
        return;
    done_ = true;
    result_ = std::move(result);
    deadline_.stop();
    release();
    QMetaObject::invokeMethod(this, &AvahiResolveAttempt::finished, Qt::QueuedConnection);
}

void AvahiResolveAttempt::release()
{
    // A resolver of a client that has already failed is freed with that client.
    if (resolver_ && bonjour_.client())
        avahi_service_resolver_free(resolver_);
    resolver_ = nullptr;
}

#include "moc_AvahiResolveAttempt.cpp"
