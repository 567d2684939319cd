#include "drivers/camera/panel/SonyEnquiry.h"

#include <cerrno>

SonyEnquiry::SonyEnquiry(quint32 address, qint64 timeoutMs, quint16 port, quint16 discoveryPort,
                         QObject *parent)
    : QObject(parent)
    , address_(address)
    , timeoutMs_(timeoutMs)
    , port_(port)
    , discoveryPort_(discoveryPort)
    , deadline_(timeoutMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&deadline_, &ClockTimer::timeout, this, [this] { settle(std::nullopt); });
}

SonyEnquiry::~SonyEnquiry() = default;

QCoro::Task<SonyControllerDiscovery::Identified> SonyEnquiry::ask()
{
    start();
    while (!settled_) {
        const bool woken = co_await settledWake_.wait();
        if (!woken)
            co_return SonyControllerDiscovery::Identified();
    }
    co_return result_;
}

void SonyEnquiry::start()
{
    if (!asking_.bindAny(0))
        return settle(std::nullopt);
    // A panel may answer by broadcast to the discovery port; listen there while no other
    // program holds it.
    const bool listens = answers_.bindAny(discoveryPort_);
    result_.discoveryPortBusy = !listens && errno == EADDRINUSE;
    watch(asking_.fd());
    if (listens)
        watch(answers_.fd());
    if (!asking_.sendTo(address_, port_, SonyControllerDiscovery::networkEnquiry()))
        return settle(std::nullopt);
    deadline_.start(timeoutMs_);
}

void SonyEnquiry::watch(int fd)
{
    readers_.emplace_back(
        TurnReader::datagrams(fd, nullptr, QStringLiteral("Sony panel enquiry"), datagramsPerTurn,
                              SonyControllerDiscovery::replyLimit,
                              [this](const TurnReader::RawDatagram &datagram) { read(datagram); }));
}

void SonyEnquiry::read(const TurnReader::RawDatagram &datagram)
{
    // Listening on the discovery port hears every enquiry, this program's own included.
    if (settled_ || datagram.from != address_ || datagram.bytes == SonyControllerDiscovery::networkEnquiry())
        return;
    if (std::optional<SonyControllerDiscovery::Identity> identity =
            SonyControllerDiscovery::parseIdentity(datagram.bytes)) {
        reply_ = datagram.bytes;
        settle(std::move(identity));
    }
}

void SonyEnquiry::settle(std::optional<SonyControllerDiscovery::Identity> identity)
{
    if (settled_)
        return;
    settled_ = true;
    deadline_.stop();
    readers_.clear();
    result_.identity = std::move(identity);
    settledWake_.wake();
    Q_EMIT settled();
}

#include "moc_SonyEnquiry.cpp"
