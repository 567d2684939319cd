#include "core/TcpConnect.h"

#include "core/ProcessPool.h"

#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

struct Candidate {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
};

using Lookup = std::expected<std::vector<Candidate>, NetworkError>;
using Dialled = std::expected<int, NetworkError>;

NetworkError cancelled()
{
    return NetworkError::posix(ECANCELED);
}

// Closes a descriptor on every path except the one that hands it on.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Wakes a waiting coroutine from whichever comes first: the awaited signal or cancellation.
class Wake : public QObject {
    Q_OBJECT
public:
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

// Waits for one emission of `signal`; false when cancellation came first.
template <typename Sender, typename Signal>
QCoro::Task<bool> signalOrCancel(Sender *sender, Signal signal, CancelToken cancel)
{
    Wake wake;
    QObject::connect(sender, signal, &wake, &Wake::fire);
    // Connected before the flag is read, so that a cancel from another thread is not missed.
    QObject::connect(cancel.notifier(), &CancelState::cancelled, &wake, &Wake::fire);
    if (!cancel.isCancelled())
        co_await qCoro(&wake, &Wake::fired);
    co_return !cancel.isCancelled();
}

Lookup lookUp(const QByteArray &host, const QByteArray &service, int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    addrinfo *list = nullptr;
    const int status = ::getaddrinfo(host.constData(), service.constData(), &hints, &list);
    if (status == EAI_SYSTEM)
        return std::unexpected(NetworkError::posix(errno));
    if (status != 0)
        return std::unexpected(NetworkError::dns(status));
    std::vector<Candidate> candidates;
    for (const addrinfo *entry = list; entry; entry = entry->ai_next) {
        if (entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        Candidate candidate;
        std::memcpy(&candidate.address, entry->ai_addr, entry->ai_addrlen);
        candidate.length = entry->ai_addrlen;
        candidate.family = entry->ai_family;
        candidates.push_back(candidate);
    }
    ::freeaddrinfo(list);
    if (candidates.empty())
        return std::unexpected(NetworkError::dns(EAI_NONAME));
    return candidates;
}

// A lookup blocks for as long as the resolver takes (seconds for a name nobody answers), so
// lookups have threads of their own: on the toolkit's global pool they would hold the window's
// painting, and each other. One that cannot be interrupted is not waited for at the end.
QThreadPool &lookupPool()
{
    static QThreadPool *const pool =
        makeProcessPool({.name = QStringLiteral("connect.lookups"), .maxThreads = 16, .exitWaitMs = 0});
    return *pool;
}

// Address literals are read at once; only names go to a worker, since a lookup may block
// for seconds.
QCoro::Task<Lookup> resolve(QString host, quint16 port, CancelToken cancel)
{
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    Lookup literal = lookUp(name, service, AI_NUMERICHOST);
    if (literal || literal.error() != NetworkError::dns(EAI_NONAME))
        co_return literal;
    QFutureWatcher<Lookup> watcher;
    watcher.setFuture(QtConcurrent::run(&lookupPool(), lookUp, name, service, 0));
    if (!co_await signalOrCancel(&watcher, &QFutureWatcherBase::finished, cancel))
        co_return std::unexpected(cancelled());
    co_return watcher.result();
}

QCoro::Task<Dialled> dial(Candidate candidate, CancelToken cancel)
{
    Descriptor socket(::socket(candidate.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        co_return std::unexpected(NetworkError::posix(errno));
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&candidate.address), candidate.length) ==
        0)
        co_return socket.release();
    if (errno != EINPROGRESS && errno != EINTR)
        co_return std::unexpected(NetworkError::posix(errno));
    {
        QSocketNotifier writable(socket.get(), QSocketNotifier::Write);
        if (!co_await signalOrCancel(&writable, &QSocketNotifier::activated, cancel))
            co_return std::unexpected(cancelled());
    }
    if (std::optional<NetworkError> failure = NetworkError::pendingOn(socket.get()))
        co_return std::unexpected(*failure);
    co_return socket.release();
}

TcpConnect::Result adopt(int fd)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        return std::unexpected(NetworkError::other(socket->errorString()));
    }
    return TcpConnect::Connection{std::move(socket)};
}

} // namespace

QCoro::Task<TcpConnect::Result> TcpConnect::open(QString host, quint16 port, CancelToken cancel)
{
    const Lookup candidates = co_await resolve(host, port, cancel);
    if (!candidates)
        co_return std::unexpected(candidates.error());
    NetworkError failure = cancelled();
    for (const Candidate &candidate : *candidates) {
        if (cancel.isCancelled())
            co_return std::unexpected(cancelled());
        Dialled dialled = co_await dial(candidate, cancel);
        if (dialled)
            co_return adopt(*dialled);
        failure = dialled.error();
    }
    co_return std::unexpected(failure);
}

#include "TcpConnect.moc"
