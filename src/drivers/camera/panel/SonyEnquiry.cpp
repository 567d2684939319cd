#include "drivers/camera/panel/SonyEnquiry.h"

#include <QCoro/QCoroSignal>
#include <QSocketNotifier>

#include <cerrno>

SonyEnquiry::SonyEnquiry(quint32 address, qint64 timeoutMs, quint16 port, QObject *parent)
    : QObject(parent)
    , address_(address)
    , timeoutMs_(timeoutMs)
    , port_(port)
    , deadline_(timeoutMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&deadline_, &ClockTimer::timeout, this, [this] { settle(std::nullopt); });
}

SonyEnquiry::~SonyEnquiry() = default;

QCoro::Task<SonyControllerDiscovery::Identified> SonyEnquiry::ask()
{
    start();
    while (!settled_)
        co_await qCoro(this, &SonyEnquiry::settled);
    co_return result_;
}

void SonyEnquiry::start()
{
    if (!asking_.bindAny(0))
        return settle(std::nullopt);
    // A panel may answer by broadcast to the discovery port; listen there while no other
    // program holds it.
    const bool listens = answers_.bindAny(SonyControllerDiscovery::port);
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
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { read(fd); });
    notifiers_.push_back(std::move(notifier));
}

void SonyEnquiry::read(int fd)
{
    char buffer[SonyControllerDiscovery::replyLimit];
    // The notifier comes again on the next turn while datagrams wait.
    for (int taken = 0; taken < datagramsPerTurn && !settled_; ++taken) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got < 0)
            return;
        const QByteArray datagram(buffer, got);
        // Listening on the discovery port hears every enquiry, this program's own included.
        if (from.sin_family != AF_INET || ntohl(from.sin_addr.s_addr) != address_ ||
            datagram == SonyControllerDiscovery::networkEnquiry())
            continue;
        if (std::optional<SonyControllerDiscovery::Identity> identity =
                SonyControllerDiscovery::parseIdentity(datagram)) {
            reply_ = datagram;
            settle(std::move(identity));
        }
    }
}

void SonyEnquiry::settle(std::optional<SonyControllerDiscovery::Identity> identity)
{
    if (settled_)
        return;
    settled_ = true;
    deadline_.stop();
    notifiers_.clear();
    result_.identity = std::move(identity);
    Q_EMIT settled();
}

#include "moc_SonyEnquiry.cpp"
