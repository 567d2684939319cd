#include "registry/AvahiBonjour.h"

#include "registry/AvahiBonjourBrowser.h"
#include "registry/AvahiBonjourPublication.h"
#include "registry/AvahiResolveAttempt.h"

#include <QCoro/QCoroSignal>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-common/error.h>

AvahiBonjour::AvahiBonjour()
{
    connectToDaemon();
}

AvahiBonjour::~AvahiBonjour()
{
    if (client_)
        avahi_client_free(client_);
}

void AvahiBonjour::connectToDaemon()
{
    if (client_) {
        avahi_client_free(client_);
        client_ = nullptr;
    }
    int error = 0;
    AvahiClient *made = avahi_client_new(
        poll_.poll(), AVAHI_CLIENT_NO_FAIL,
        [](AvahiClient *c, AvahiClientState s, void *self) { clientCallback(c, s, self); }, this, &error);
    if (!made) {
        // No system bus at all: nothing will ever arrive, so the browsers fail.
        failure_ = error;
        setDaemon(Daemon::failed);
        return;
    }
    client_ = made;
}

void AvahiBonjour::clientCallback(AvahiClient *client, int state, void *userdata)
{
    auto *self = static_cast<AvahiBonjour *>(userdata);
    // The first call comes from inside avahi_client_new, before it has returned the client.
    self->client_ = client;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_S_COLLISION:
        self->setDaemon(Daemon::running);
        break;
    case AVAHI_CLIENT_CONNECTING:
        self->failure_ = AVAHI_ERR_NO_DAEMON;
        self->setDaemon(Daemon::connecting);
        break;
    case AVAHI_CLIENT_FAILURE:
        self->failure_ = avahi_client_errno(client);
        if (self->failure_ == AVAHI_ERR_DISCONNECTED) {
            // The daemon went away: wait for it again with a new client, made outside this
            // callback since the library still uses the old one here.
            self->setDaemon(Daemon::connecting);
            QTimer::singleShot(0, self, &AvahiBonjour::connectToDaemon);
        } else {
            self->setDaemon(Daemon::failed);
        }
        break;
    default:
        break;
    }
}

void AvahiBonjour::setDaemon(Daemon daemon)
{
    daemon_ = daemon;
    Q_EMIT daemonChanged();
}

BonjourError AvahiBonjour::lastError() const
{
    const int code = client_ && daemon_ == Daemon::running ? avahi_client_errno(client_) : failure_;
    return {code, QString::fromUtf8(avahi_strerror(code))};
}

QString AvahiBonjour::hostText(const QHostAddress &address)
{
    QString text = address.toString();
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const qsizetype suffix = text.indexOf(QLatin1Char('%'));
        if (suffix >= 0)
            text.truncate(suffix);
    }
    return text;
}

std::unique_ptr<BonjourBrowser> AvahiBonjour::browse(const QString &serviceType)
{
    return std::make_unique<AvahiBonjourBrowser>(*this, serviceType);
}

QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> AvahiBonjour::resolve(
    ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds timeout)
{
    AvahiResolveAttempt attempt(*this, std::move(service), version, timeout);
    if (!attempt.isDone())
        co_await qCoro(&attempt, &AvahiResolveAttempt::finished);
    co_return attempt.result();
}

std::unique_ptr<BonjourPublication> AvahiBonjour::publish(const QString &name, const QString &serviceType,
                                                          quint16 port)
{
    return std::make_unique<AvahiBonjourPublication>(*this, name, serviceType, port);
}

#include "moc_AvahiBonjour.cpp"
