#include "offload/transfer/FTPDestination.h"

#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/DeckListing.h"
#include "offload/transfer/XXHash64.h"

#include <cerrno>
#include <sys/socket.h>

namespace {

using Failure = FTPClient::Failure;

constexpr qint64 bufferSize = 1024 * 1024;

bool isMissing(const Failure &failure)
{
    return failure.kind == Failure::Kind::refused && failure.payload.startsWith(QLatin1String("550"));
}

QString nameOf(const QString &path)
{
    return path.section(u'/', -1);
}

QString listable(const QString &folder)
{
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// Receives from a data connection until `enough` bytes have come or the server closes it;
// `chunk` sees each piece as it arrives.
template <typename Chunk>
TransferResult<qint64> receive(int socket, qint64 enough, Chunk &&chunk)
{
    QByteArray buffer(bufferSize, Qt::Uninitialized);
    qint64 total = 0;
    while (total < enough) {
        const ssize_t got = ::recv(socket, buffer.data(), size_t(buffer.size()), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(Failure::transport(
                FTPClient::reason(errno, QStringLiteral("data connection"), QStringLiteral("read"))));
        if (got == 0)
            break;
        total += got;
        if (auto going = chunk(QByteArrayView(buffer.constData(), got), total); !going)
            return std::unexpected(going.error());
    }
    return total;
}

class FTPWrite final : public DestinationWrite {
public:
    FTPWrite(std::unique_ptr<FTPClient> client, std::unique_ptr<FTPClient::DataConnection> leg)
        : client_(std::move(client))
        , leg_(std::move(leg))
    { }
    // Dropped unfinished: the sockets close without QUIT, in this order.
    ~FTPWrite() override { leg_.reset(); }

    TransferResult<void> write(QByteArrayView bytes) override
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t sent =
                ::send(leg_->socket(), bytes.data() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return std::unexpected(Failure::transport(FTPClient::reason(
                    sent == 0 ? EPIPE : errno, QStringLiteral("data connection"), QStringLiteral("write"))));
            done += sent;
        }
        return {};
    }

    TransferResult<void> finish() override
    {
        if (auto done = leg_->finish(); !done)
            return done;
        client_->quit();
        return {};
    }

    void abandon() override
    {
        leg_->close();
        client_->quit();
    }

private:
    std::unique_ptr<FTPClient> client_;
    std::unique_ptr<FTPClient::DataConnection> leg_;
};

} // namespace

FTPDestination::FTPDestination(QString host, int port, QString user, QString password, QString root)
    : host_(std::move(host))
    , port_(port)
    , user_(std::move(user))
    , password_(std::move(password))
    , root_(std::move(root))
{ }

TransferResult<std::unique_ptr<FTPClient>> FTPDestination::session() const
{
    auto client = FTPClient::connect(host_, port_, 12, bounds_);
    if (!client)
        return client;
    if (auto login = (*client)->login(user_, password_); !login) {
        (*client)->quit();
        return std::unexpected(login.error());
    }
    return client;
}

template <typename T, typename Work>
TransferResult<T> FTPDestination::conversation(Work &&work) const
{
    auto client = session();
    if (!client)
        return std::unexpected(client.error());
    TransferResult<T> result = work(**client);
    (*client)->quit();
    return result;
}

TransferResult<void> FTPDestination::probe(const FTPClient::Bounds &bounds) const
{
    FTPDestination bounded(*this);
    bounded.bounds_ = bounds;
    return bounded.conversation<void>([&](FTPClient &client) {
        // The listing's content is not used: its first line, whatever it holds, ends the reading.
        return client.eachLine(QStringLiteral("LIST ") + listable(root_), FTPClient::maxLine,
                               [](QByteArrayView) { return false; });
    });
}

// Each listing is read an entry at a time and only wanted entries are kept: a server that answers
// every listing with tens of thousands of folders costs one listing of the deck's folder.
TransferResult<QHash<QString, qint64>> FTPDestination::inventory(const InventoryWanted &wanted) const
{
    return conversation<QHash<QString, qint64>>(
        [&](FTPClient &client) -> TransferResult<QHash<QString, qint64>> {
            QHash<QString, qint64> files;
            QSet<QString> level{wanted.under()};
            for (int depth = 1; depth <= inventoryDepth && !level.isEmpty(); ++depth) {
                QSet<QString> next;
                for (const QString &path : std::as_const(level)) {
                    auto listed = client.eachEntry(listable(path), [&](const FTPClient::Entry &entry) {
                        const QString full = path + u'/' + entry.name;
                        if (entry.isDirectory && wanted.wantsFolder(full))
                            next.insert(full);
                        else if (!entry.isDirectory && wanted.wantsFile(full))
                            files.insert(full, entry.size);
                        return true;
                    });
                    if (!listed && isMissing(listed.error()))
                        continue;
                    if (!listed)
                        return std::unexpected(listed.error());
                }
                level = std::move(next);
            }
            return files;
        });
}

TransferResult<std::optional<qint64>> FTPDestination::size(const QString &path) const
{
    return conversation<std::optional<qint64>>([&](FTPClient &client) { return client.size(path); });
}

TransferResult<void> FTPDestination::prepare(const QString &filePath) const
{
    return conversation<void>([&](FTPClient &client) -> TransferResult<void> {
        // A folder that exists already is refused; only reaching the server matters here.
        for (const QString &folder : DeckFolders::foldersLeadingTo(filePath))
            (void)client.command(QStringLiteral("MKD ") + folder);
        return {};
    });
}

TransferResult<std::unique_ptr<DestinationWrite>> FTPDestination::open(const QString &path,
                                                                       WriteIntent intent) const
{
    auto client = session();
    if (!client)
        return std::unexpected(client.error());
    const auto refuse = [&](Failure failure) {
        (*client)->quit();
        return std::unexpected(std::move(failure));
    };
    auto size = (*client)->size(path);
    if (!size)
        return refuse(size.error());
    const QString name = nameOf(path);
    if (!intent.carryOnFrom && size->value_or(0) != 0)
        return refuse(Failure::transport(
            QStringLiteral("There is already a %1-byte file at ").arg(**size) + name +
            QStringLiteral(" on the server, and this app did not write it. Nothing was changed.")));
    const qint64 offset = intent.carryOnFrom.value_or(0);
    if (size->value_or(0) != offset)
        return refuse(Failure::transport(name +
                                         QStringLiteral(" is %1 bytes on the server, but this clip was meant "
                                                        "to carry on from %2. Nothing was changed.")
                                             .arg(size->value_or(0))
                                             .arg(offset)));
    auto leg = (*client)->openStore(path, true);
    if (!leg)
        return refuse(leg.error());
    return std::make_unique<FTPWrite>(std::move(*client), std::move(*leg));
}

TransferResult<std::uint64_t> FTPDestination::digest(const QString &path, const Progress &progress) const
{
    return conversation<std::uint64_t>([&](FTPClient &client) -> TransferResult<std::uint64_t> {
        auto leg = client.openRetrieve(path, 0);
        if (!leg)
            return std::unexpected(leg.error());
        XXHash64 hasher;
        auto received = receive((*leg)->socket(), std::numeric_limits<qint64>::max(),
                                [&](QByteArrayView chunk, qint64 total) -> TransferResult<void> {
                                    hasher.update(chunk);
                                    return progress ? progress(total) : TransferResult<void>();
                                });
        if (!received)
            return std::unexpected(received.error());
        if (auto done = (*leg)->finish(); !done)
            return std::unexpected(done.error());
        return hasher.digest();
    });
}

TransferResult<QStringList> FTPDestination::subfolders(const QString &folder) const
{
    return conversation<QStringList>([&](FTPClient &client) -> TransferResult<QStringList> {
        QStringList names;
        qint64 held = 0;
        qsizetype read = 0;
        bool over = false;
        auto listed = client.eachEntry(listable(folder), [&](const FTPClient::Entry &entry) {
            const bool kept =
                entry.isDirectory && !entry.name.startsWith(u'.') && entry.name.size() <= folderNameUnits;
            if (kept)
                held += DeckListing::heldCost(entry.name.size()) + qint64(sizeof(QString));
            over = ++read > listedEntries || held > subfolderHeldBytes;
            if (kept && !over)
                names.append(entry.name);
            return !over;
        });
        if (!listed && isMissing(listed.error()))
            return QStringList();
        if (!listed)
            return std::unexpected(listed.error());
        if (over)
            return std::unexpected(Failure::transport(tooManyEntries(listable(folder))));
        return names;
    });
}

QString FTPDestination::tooManyEntries(const QString &folder)
{
    return QStringLiteral("The server lists more in ") + folder +
        QStringLiteral(" than this app reads of one folder, so it was not read on. Give the offload a "
                       "folder of its own on the server.");
}

TransferResult<QByteArray> FTPDestination::read(const QString &path, qint64 offset, qint64 count) const
{
    if (count <= 0)
        return QByteArray();
    return conversation<QByteArray>([&](FTPClient &client) -> TransferResult<QByteArray> {
        auto leg = client.openRetrieve(path, offset);
        if (!leg)
            return std::unexpected(leg.error());
        QByteArray bytes;
        auto received =
            receive((*leg)->socket(), count, [&](QByteArrayView chunk, qint64) -> TransferResult<void> {
                bytes.append(chunk);
                return {};
            });
        // Closed at once, unfinished: the server sees an aborted transfer, and QUIT eats its reply.
        (*leg)->close();
        if (!received)
            return std::unexpected(received.error());
        bytes.truncate(count);
        return bytes;
    });
}

TransferResult<std::optional<QByteArray>> FTPDestination::readSmall(const QString &path) const
{
    return conversation<std::optional<QByteArray>>(
        [&](FTPClient &client) { return readSmallOn(client, path); });
}

// One login for every marker: a destination with thousands of folders is read in one conversation.
TransferResult<QList<std::optional<QByteArray>>> FTPDestination::readSmallEach(const QStringList &paths) const
{
    return conversation<QList<std::optional<QByteArray>>>(
        [&](FTPClient &client) -> TransferResult<QList<std::optional<QByteArray>>> {
            QList<std::optional<QByteArray>> files;
            files.reserve(paths.size());
            for (const QString &path : paths) {
                auto file = readSmallOn(client, path);
                if (!file)
                    return std::unexpected(file.error());
                files.append(*std::move(file));
            }
            return files;
        });
}

TransferResult<std::optional<QByteArray>> FTPDestination::readSmallOn(FTPClient &client, const QString &path)
{
    auto leg = client.openRetrieve(path, 0);
    if (!leg && isMissing(leg.error()))
        return std::optional<QByteArray>();
    if (!leg)
        return std::unexpected(leg.error());
    QByteArray bytes;
    QByteArray buffer(4096, Qt::Uninitialized);
    for (;;) {
        // Each receive waits at most the client's time-out, so the deadline is met between them.
        if (client.expired())
            return std::unexpected(Failure::transport(
                FTPClient::reason(ETIMEDOUT, QStringLiteral("data connection"), QStringLiteral("read"))));
        const ssize_t got = ::recv((*leg)->socket(), buffer.data(), size_t(buffer.size()), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(Failure::transport(
                FTPClient::reason(errno, QStringLiteral("data connection"), QStringLiteral("read"))));
        if (got == 0)
            break;
        bytes.append(buffer.constData(), got);
        if (bytes.size() > markerLimit) {
            (*leg)->close();
            return std::unexpected(Failure::transport(tooLargeForMarker(path)));
        }
    }
    if (auto done = (*leg)->finish(); !done)
        return std::unexpected(done.error());
    return std::optional<QByteArray>(std::move(bytes));
}

// A sibling listing that fails or runs past the entries a folder is read to skips the check,
// as one that cannot be read does; the rename's own refusal then speaks for the server.
TransferResult<void> FTPDestination::move(const QString &from, const QString &to) const
{
    return conversation<void>([&](FTPClient &client) -> TransferResult<void> {
        const QString wanted = nameOf(to);
        bool taken = false;
        qsizetype read = 0;
        (void)client.eachEntry(parentOf(to), [&](const FTPClient::Entry &entry) {
            taken = entry.name == wanted;
            return !taken && ++read < listedEntries;
        });
        if (taken)
            return std::unexpected(Failure::transport(QStringLiteral("There is already a folder called ") +
                                                      wanted + QStringLiteral(" there.")));
        return client.rename(from, to);
    });
}

std::unique_ptr<TransferDestination> FTPDestination::within(const FTPClient::Bounds &bounds) const
{
    auto bounded = std::make_unique<FTPDestination>(*this);
    bounded->bounds_ = bounds;
    return bounded;
}
