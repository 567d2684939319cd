/*
 * Hands out browsers and publications that the caller owns while keeping guarded pointers to them
 * for the test, and answers resolutions from a table, at once or after release().
 */
#include "support/FakeBonjour.h"

#include <QCoro/QCoroSignal>

std::unique_ptr<BonjourBrowser> FakeBonjour::browse(const QString &serviceType)
{
    auto browser = std::make_unique<FakeBonjourBrowser>(serviceType);
    browsers_.append(browser.get());
    // The caller owns the browser; the QPointer kept here turns null when it is destroyed, which
    // browsers() relies on to skip dead ones.
    ++made_;
    return browser;
}

QList<FakeBonjourBrowser *> FakeBonjour::browsers(const QString &serviceType) const
{
    QList<FakeBonjourBrowser *> live;
    for (const QPointer<FakeBonjourBrowser> &browser : browsers_) {
        if (browser && browser->serviceType() == serviceType)
            live.append(browser.data());
    }
    return live;
}

QString FakeBonjour::key(const QString &name, IpVersion version)
{
    return name + (version == IpVersion::v4 ? QStringLiteral("/4") : QStringLiteral("/6"));
}

void FakeBonjour::setAddress(const QString &name, IpVersion version, ConnectionEndpoint::HostPort address)
{
    answers_.insert(key(name, version), std::move(address));
}

void FakeBonjour::release()
{
    // Cleared before the signal, so a resolution started by a resumed waiter does not wait again.
    held_ = false;
    Q_EMIT released();
}

QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> FakeBonjour::resolve(
    ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds timeout)
{
    // Recorded before any wait, so a test can see the request while it is held. The timeout is
    // just noted and does not end the wait.
    requests_.append({service, version, timeout});
    if (held_)
        co_await qCoro(this, &FakeBonjour::released);
    // Looked up after the wait, so an address set while held still counts; a missing key yields an
    // empty optional.
    co_return answers_.value(key(service.name, version));
}

std::unique_ptr<BonjourPublication> FakeBonjour::publish(const QString &name, const QString &serviceType,
                                                         quint16 port)
{
    auto publication = std::make_unique<FakeBonjourPublication>(name, serviceType, port);
    publications_.append(publication.get());
    return publication;
}

QList<FakeBonjourPublication *> FakeBonjour::publications() const
{
    QList<FakeBonjourPublication *> live;
    for (const QPointer<FakeBonjourPublication> &publication : publications_) {
        if (publication)
            live.append(publication.data());
    }
    return live;
}

#include "moc_FakeBonjour.cpp"
