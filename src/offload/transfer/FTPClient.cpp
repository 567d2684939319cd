/*
 * Runs an FTP conversation over one control socket, with a separate data socket for each listing
 * or file. `command` sends a line and reads one whole reply, and its callers judge that reply by
 * the code it starts with. Bytes received past a line wait in `pending_`, so replies have to be
 * read in the order the server owes them: a transfer has one before its data and one after its
 * data socket closes. `arm` comes before each send and receive made here and turns an abort or a
 * passed deadline into a failure. A watched socket is closed through `release`, which takes it off
 * the abort lists first.
 */
#include "offload/transfer/FTPClient.h"

#include "core/Clock.h"
#include "core/TextRules.h"
#include "offload/transfer/FTPAbort.h"

#include <QStringDecoder>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using Failure = FTPClient::Failure;

// A reply is complete at a line of a code and a space, or of a code alone.
bool endsReply(const QString &line)
{
    if (line.size() < 3 || !isAsciiDigit(line[0]) || !isAsciiDigit(line[1]) || !isAsciiDigit(line[2]))
        return false;
    // "226-Done" goes on, while "226 Done" and "226" end the reply. The size test comes first so
    // that the fourth character is read only where there is one.
    return line.size() == 3 || line[3] == u' ';
}

std::optional<qint64> readInteger(QStringView text)
{
    bool ok = false;
    // Empty text, stray letters and a value past 64 bits all clear `ok`, so an overflow is never
    // taken for a number.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Only spaces and tabs go. A line break stays in the text, which lets `size` turn down an answer
// of several lines.
QString trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start).toString();
}

void setTimeouts(int fd, double timeout)
{
    // A time-out of zero would mean none at all: the shortest wait is a millisecond.
    const double seconds = std::max(timeout, 0.001);
    // 2.5 seconds become 2 in `tv_sec` and 500000 in `tv_usec`; taking off the whole seconds keeps
    // the second field below a million, as the call demands.
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(seconds);
    limit.tv_usec = static_cast<suseconds_t>((seconds - double(limit.tv_sec)) * 1e6);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

std::optional<in_addr> resolveIPv4(const QString &host)
{
    const QByteArray name = host.toUtf8();
    in_addr address{};
    // A dotted address is taken as it is, without a lookup; `openPassive` relies on this when it
    // passes the peer's address back as text.
    if (::inet_pton(AF_INET, name.constData(), &address) == 1)
        return address;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    // The hints admit IPv4 results only, which is what makes this cast valid. The first address
    // found is the one used, copied out before the list is freed.
    address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

void release(int fd, FTPAbort *abort)
{
    if (abort)
        abort->forget(fd);
    // Forgetting a socket that was never taken in does nothing, so `open` can come here even when
    // the process-wide `watch` has just refused it.
    FTPAbort::process().forget(fd);
    ::close(fd);
}

Failure stopped()
{
    return Failure::transport(QStringLiteral("The conversation was stopped before it ended."));
}

Failure outOfTime()
{
    return Failure::transport(QStringLiteral("The time allowed for this conversation ran out."));
}

// Adds a reply line to what is kept of the reply, up to `FTPClient::keptReply` characters; false
// once the kept text was cut. A pair of surrogates stays whole or goes whole.
bool keepLine(QString &kept, QStringView line)
{
    // The line break counts towards the limit. With 290 characters kept and a line of 20, the join
    // takes 1 and the room is 9, so the text ends at exactly 300.
    const qsizetype join = kept.isEmpty() ? 0 : 1;
    const qsizetype room = FTPClient::keptReply - kept.size() - join;
    if (room < 0 || (room == 0 && !line.isEmpty()))
        return false;
    if (join)
        kept += u'\n';
    if (line.size() <= room) {
        kept += line;
        return true;
    }
    // The room is at least 1 here, since a line that is not empty has already returned at 0, so
    // the index cannot fall below the start.
    const qsizetype take = line[room - 1].isHighSurrogate() ? room - 1 : room;
    kept += line.first(take);
    return false;
}

// The next line break of a listing, LF or CR, at or after `from`; -1 when none has arrived.
qsizetype nextBreak(QByteArrayView bytes, qsizetype from)
{
    // CR and LF each count as a break, so CR LF yields an empty line between them, which
    // `eachLine` skips.
    for (qsizetype at = from; at < bytes.size(); ++at) {
        if (bytes[at] == '\n' || bytes[at] == '\r')
            return at;
    }
    return -1;
}

bool startsWithAny(const QString &reply, std::initializer_list<const char *> codes)
{
    for (const char *code : codes) {
        if (reply.startsWith(QLatin1String(code)))
            return true;
    }
    return false;
}

} // namespace

FTPClient::DataConnection::DataConnection(int socket, FTPClient *owner)
    : socket_(socket)
    , owner_(owner)
{ }

FTPClient::DataConnection::~DataConnection()
{
    close();
}

void FTPClient::DataConnection::close()
{
    // The flag makes a second close harmless. Without it the destructor would close a number that
    // may belong to another socket by then.
    if (!closed_) {
        owner_->closeSocket(socket_);
        closed_ = true;
    }
}

// Closes first because, on an upload, the end of the data is what tells the server that the file
// is complete; its last reply follows that. Call it once for a transfer: a second call would wait
// for a reply nobody owes.
FTPClient::Result<void> FTPClient::DataConnection::finish()
{
    close();
    auto reply = owner_->readReply();
    if (!reply)
        return std::unexpected(reply.error());
    if (!startsWithAny(*reply, {"226", "250"}))
        return std::unexpected(Failure::refused(*reply));
    return {};
}

FTPClient::~FTPClient()
{
    if (control_ >= 0)
        closeSocket(control_);
}

void FTPClient::closeSocket(int fd) const
{
    // This must be the same abort that `open` was given, or the socket would stay in a list after
    // its number is free again.
    release(fd, bounds_.abort.get());
}

void FTPClient::limitTo(qint64 at)
{
    if (!bounds_.deadline || at < *bounds_.deadline)
        bounds_.deadline = at;
}

bool FTPClient::expired() const
{
    return bounds_.deadline && Clock::monotonicMs() >= *bounds_.deadline;
}

double FTPClient::waitWithin(double limit) const
{
    if (!bounds_.deadline)
        return limit;
    // With a limit of 12 seconds and a deadline 1500 ms away this gives 1.5. Past the deadline it
    // is zero or negative, which `setTimeouts` raises to its shortest wait.
    return std::min(limit, double(*bounds_.deadline - Clock::monotonicMs()) / 1000.0);
}

FTPClient::Result<void> FTPClient::arm(int fd) const
{
    // The abort is looked at before the deadline, so a conversation that was stopped says so even
    // when its time has run out as well.
    if ((bounds_.abort && bounds_.abort->aborted()) || FTPAbort::process().aborted())
        return std::unexpected(stopped());
    // Without a deadline the time-outs set in `open` still hold and need no renewal.
    if (!bounds_.deadline)
        return {};
    if (expired())
        return std::unexpected(outOfTime());
    // Set afresh before each wait: with a time-out of 12 seconds and 3 left, the next wait gets 3.
    // Left at 12, it could run 9 seconds past the deadline.
    setTimeouts(fd, waitWithin(timeout_));
    return {};
}

QString FTPClient::tooMuch()
{
    return QStringLiteral("The server sent more than this app will read in one reply.");
}

FTPClient::Result<int> FTPClient::open(const QString &host, int port, double timeout, FTPAbort *abort)
{
    // Done before a socket exists, so a name that does not resolve leaves nothing to close.
    const std::optional<in_addr> address = resolveIPv4(host);
    if (!address)
        return std::unexpected(
            Failure::transport(u'"' + host + QStringLiteral("\" did not resolve to an address.")));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::unexpected(Failure::transport(QStringLiteral("Could not create a socket.")));
    // Watched before the connect, so that an abort can also end a connect that is still waiting. A
    // refused socket is in no list yet, hence the plain close.
    if (abort && !abort->watch(fd)) {
        ::close(fd);
        return std::unexpected(stopped());
    }
    if (!FTPAbort::process().watch(fd)) {
        release(fd, abort);
        return std::unexpected(stopped());
    }
    // Linux has no per-socket broken-pipe switch: every send passes MSG_NOSIGNAL instead.
    setTimeouts(fd, timeout);
    // Has to come before the cast to 16 bits below, which would turn 65557 into port 21 without a
    // word.
    if (port < 1 || port > 65535) {
        release(fd, abort);
        return std::unexpected(
            Failure::transport(QString::number(port) + QStringLiteral(" is not a port number.")));
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    peer.sin_addr = *address;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<sockaddr *>(&peer), sizeof peer);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        release(fd, abort);
        return std::unexpected(Failure::transport(host + u':' + QString::number(port) +
                                                  QStringLiteral(" refused or timed out.")));
    }
    return fd;
}

FTPClient::Result<std::unique_ptr<FTPClient>> FTPClient::connect(const QString &host, int port,
                                                                 double timeout, Bounds bounds)
{
    auto client = std::make_unique<FTPClient>();
    client->timeout_ = timeout;
    // The bounds go in before `open`, because the expiry test, the wait and the abort passed to it
    // are all read from them.
    client->bounds_ = std::move(bounds);
    if (client->expired())
        return std::unexpected(outOfTime());
    auto fd = open(host, port, client->waitWithin(timeout), client->bounds_.abort.get());
    if (!fd)
        return std::unexpected(fd.error());
    // The client owns the socket from here on: a failure below drops the client, and its
    // destructor closes the connection.
    client->control_ = *fd;
    auto greeting = client->readReply();
    if (!greeting)
        return std::unexpected(greeting.error());
    if (!greeting->startsWith(QLatin1String("220")))
        return std::unexpected(Failure::refused(*greeting));
    return client;
}

FTPClient::Result<QString> FTPClient::readLine()
{
    if (control_ < 0)
        return std::unexpected(Failure::transport(QStringLiteral("Not connected.")));
    // An earlier receive may have brought this line along already; then nothing is read from the
    // socket, which could otherwise wait for bytes that are not coming.
    qsizetype end = pending_.indexOf('\n');
    while (end < 0) {
        // Tested before each receive, so the buffer holds at most 8192 + 4096 = 12288 bytes
        // without a line break.
        if (pending_.size() > maxLine)
            return std::unexpected(Failure::transport(tooMuch()));
        if (auto armed = arm(control_); !armed)
            return std::unexpected(armed.error());
        char buffer[4096];
        const ssize_t got = ::recv(control_, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(Failure::transport(
                reason(errno, QStringLiteral("control connection"), QStringLiteral("read"))));
        if (got == 0)
            return std::unexpected(
                Failure::transport(QStringLiteral("The control connection was closed by the other end.")));
        // Only the new bytes are searched, as the earlier ones are known to hold no break.
        const qsizetype searched = pending_.size();
        pending_.append(buffer, got);
        end = pending_.indexOf('\n', searched);
    }
    // Catches a long line whose break came with the last receive: 8000 bytes waiting and a break
    // at 9000 never meet the test in the loop.
    if (end > maxLine)
        return std::unexpected(Failure::transport(tooMuch()));
    QString line = QString::fromUtf8(pending_.constData(), end);
    // What follows the break stays for the next call; it may be the start of the next line or of
    // the next reply.
    pending_.remove(0, end + 1);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

FTPClient::Result<QString> FTPClient::readReply()
{
    QString kept;
    bool cut = false;
    qsizetype size = 0;
    for (;;) {
        auto line = readLine();
        if (!line)
            return std::unexpected(line.error());
        // The 1 stands for the line break, so a reply made of nothing but empty lines reaches the
        // limit too.
        size += line->size() + 1;
        if (size > maxReply)
            return std::unexpected(Failure::transport(tooMuch()));
        // Once the text is cut, later lines are read but no longer added; otherwise a short line
        // could still be joined on after the gap.
        cut = cut || !keepLine(kept, *line);
        if (endsReply(*line))
            return cut ? kept + u'…' : kept;
    }
}

FTPClient::Result<void> FTPClient::sendAll(const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (auto armed = arm(control_); !armed)
            return std::unexpected(armed.error());
        // The kernel may take only part of the bytes, so `sent` moves on by what was taken and the
        // loop sends the rest.
        const ssize_t wrote =
            ::send(control_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            // A result of zero sets no `errno`, and an old value would give the wrong reason, so
            // it is reported as a closed pipe.
            const int error = wrote == 0 ? EPIPE : errno;
            return std::unexpected(Failure::transport(
                reason(error, QStringLiteral("control connection"), QStringLiteral("write"))));
        }
        sent += wrote;
    }
    return {};
}

FTPClient::Result<QString> FTPClient::command(const QString &line)
{
    if (control_ < 0)
        return std::unexpected(Failure::transport(QStringLiteral("Not connected.")));
    // A line break ends an FTP command, so one inside a path would make the server read the rest
    // as another command. The test comes before the send, so nothing has gone out and no reply is
    // owed.
    if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(0)))
        return std::unexpected(Failure::transport(
            QStringLiteral("A file name with a line break in it cannot be sent over FTP.")));
    if (auto sent = sendAll(line.toUtf8() + "\r\n"); !sent)
        return std::unexpected(sent.error());
    return readReply();
}

FTPClient::Result<void> FTPClient::login(const QString &user, const QString &password)
{
    auto reply = command(QStringLiteral("USER ") + (user.isEmpty() ? QStringLiteral("anonymous") : user));
    // The password goes out only when the server asks for it with 331. A 230 to USER means the
    // login is done, and the check below accepts it directly.
    if (reply && reply->startsWith(QLatin1String("331")))
        reply = command(QStringLiteral("PASS ") + password);
    if (!reply)
        return std::unexpected(reply.error());
    if (!reply->startsWith(QLatin1String("230")))
        return std::unexpected(Failure::refused(*reply));
    // Image type moves bytes unchanged. In text type line ends may be rewritten, and sizes and
    // restart offsets would no longer match the file.
    if (auto type = command(QStringLiteral("TYPE I")); !type)
        return std::unexpected(type.error());
    return {};
}

FTPClient::Result<std::pair<QString, int>> FTPClient::parsePassive(const QString &reply)
{
    const qsizetype open = reply.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : reply.indexOf(u')', open + 1);
    if (!reply.startsWith(QLatin1String("227")) || close < 0)
        return std::unexpected(Failure::refused(reply));
    std::vector<qint64> numbers;
    for (QStringView piece :
         QStringView(reply).sliced(open + 1, close - open - 1).split(u',', Qt::SkipEmptyParts)) {
        // A piece that is no number is left out here, and the count of six below then turns the
        // reply down.
        if (auto number = readInteger(trimmedBlanks(piece)))
            numbers.push_back(*number);
    }
    // With each number at most 255 the port cannot pass 255 * 256 + 255 = 65535. A port of 0 gets
    // through here and is refused by `open`.
    const bool bytes = std::ranges::all_of(numbers, [](qint64 n) { return n >= 0 && n <= 255; });
    if (numbers.size() != 6 || !bytes)
        return std::unexpected(Failure::transport(QStringLiteral("Unparseable PASV reply: ") + reply));
    const QString address =
        QStringLiteral("%1.%2.%3.%4").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]).arg(numbers[3]);
    return std::pair{address, int(numbers[4] * 256 + numbers[5])};
}

FTPClient::Result<int> FTPClient::openPassive()
{
    auto reply = command(QStringLiteral("PASV"));
    if (!reply)
        return std::unexpected(reply.error());
    auto target = parsePassive(*reply);
    if (!target)
        return std::unexpected(target.error());
    // The reply's address is only checked, never used: a server could otherwise aim the data
    // connection, and the clips sent on it, at any host. Data goes to the control peer.
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(control_, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return std::unexpected(Failure::transport(QStringLiteral("Not connected.")));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    // Waits up to 12 seconds whatever `timeout_` is, or less when the deadline is nearer. The
    // caller owns the socket returned.
    return open(QString::fromLatin1(text), target->second, waitWithin(12), bounds_.abort.get());
}

// Opens a passive data connection and sends `line` on the control connection; the reply must
// announce the transfer. The data socket is closed on every failure.
FTPClient::Result<int> FTPClient::openDataWith(const QString &line)
{
    // The data connection is made before the command is sent, as the server needs it in place to
    // start the transfer.
    auto data = openPassive();
    if (!data)
        return data;
    auto reply = command(line);
    if (!reply || !startsWithAny(*reply, {"150", "125"})) {
        closeSocket(*data);
        return std::unexpected(reply ? Failure::refused(*reply) : reply.error());
    }
    return data;
}

// Reads a data connection until the peer ends it (true) or `chunk` asks to stop (false); on a
// failure the connection is closed.
FTPClient::Result<bool> FTPClient::drain(int fd, const std::function<bool(QByteArrayView)> &chunk)
{
    QByteArray buffer(65536, Qt::Uninitialized);
    for (;;) {
        if (auto armed = arm(fd); !armed) {
            closeSocket(fd);
            return std::unexpected(armed.error());
        }
        const ssize_t got = ::recv(fd, buffer.data(), size_t(buffer.size()), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved before the socket is closed, since that call may change `errno`.
            const int error = errno;
            closeSocket(fd);
            return std::unexpected(Failure::transport(
                reason(error, QStringLiteral("listing connection"), QStringLiteral("read"))));
        }
        if (got == 0)
            return true;
        // The view is good only during the call, because the next receive overwrites the buffer.
        // On either way out without a failure the socket stays open and the caller must close it.
        if (!chunk(QByteArrayView(buffer.constData(), got)))
            return false;
    }
}

FTPClient::Result<void> FTPClient::eachLine(const QString &line, qsizetype maxLine,
                                            const std::function<bool(QByteArrayView)> &take)
{
    auto data = openDataWith(line);
    if (!data)
        return std::unexpected(data.error());
    QByteArray pending;
    // Hands on each complete line in `pending` and keeps the unfinished rest; false to stop.
    const auto handOn = [&] {
        qsizetype start = 0;
        // For "a\r\nb" this hands on "a", skips the empty line between CR and LF, and leaves "b"
        // waiting for its break.
        for (qsizetype end = nextBreak(pending, 0); end >= 0; end = nextBreak(pending, start)) {
            const QByteArrayView one(pending.constData() + start, end - start);
            start = end + 1;
            if (one.isEmpty())
                continue;
            if (one.size() > maxLine) {
                take(one.first(maxLine + 1));
                return false;
            }
            if (!take(one))
                return false;
        }
        // One removal for the whole chunk moves the rest only once, and the views handed out above
        // stay valid because `pending` does not change during the loop.
        pending.remove(0, start);
        // A rest within the limit may wait for more, so `pending` never holds more than `maxLine`
        // plus one chunk of 65536 bytes.
        if (pending.size() <= maxLine)
            return true;
        take(QByteArrayView(pending).first(maxLine + 1));
        return false;
    };
    const auto ended = drain(*data, [&](QByteArrayView chunk) {
        pending.append(chunk);
        return handOn();
    });
    // `drain` has closed the data socket already; closing it here again could hit a reused number.
    if (!ended)
        return std::unexpected(ended.error());
    bool whole = *ended;
    // The listing may end without a line break, so its last line is still waiting here. It is no
    // longer than `maxLine`, as `handOn` has checked it.
    if (whole && !pending.isEmpty())
        whole = take(pending);
    // Closed before the reply is read: after an early stop the server may still be sending, and
    // the close ends that so that it can answer.
    closeSocket(*data);
    auto reply = readReply();
    if (!reply)
        return std::unexpected(reply.error());
    // A listing cut short by this end may be answered with anything; a whole one must succeed.
    if (whole && !startsWithAny(*reply, {"226", "250"}))
        return std::unexpected(Failure::refused(*reply));
    return {};
}

namespace {

// The entries of decoded lines without ASCII breaks, split at the wider ones (U+0085, U+2028,
// U+2029), handed on in order.
template <typename Take>
void parseLines(QStringView text, Take &&take)
{
    qsizetype from = 0;
    // Runs one step past the last character, so that the end of the text closes the last entry as
    // a break would.
    for (qsizetype end = 0; end <= text.size(); ++end) {
        const bool wideBreak = end < text.size() &&
            (text[end].unicode() == 0x85 || text[end].unicode() == 0x2028 || text[end].unicode() == 0x2029);
        if (end < text.size() && !wideBreak)
            continue;
        if (end > from) {
            if (auto entry = FTPClient::parseListLine(text.sliced(from, end - from)))
                take(std::move(*entry));
        }
        from = end + 1;
    }
}

// The entries of a listing's bytes, decoded a piece between ASCII line breaks at a time, so that
// a listing of many entries never holds its whole text decoded beside its bytes; the pieces decode
// as the whole would, where only the listing's very first bytes (`atStart`) lose a byte-order mark.
template <typename Take>
void parseBytes(QByteArrayView bytes, bool atStart, Take &&take)
{
    // Cutting at these bytes never splits a character: in UTF-8 the bytes of a longer character
    // are all 0x80 or above.
    const auto isAsciiBreak = [](char c) { return c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    qsizetype start = 0;
    for (qsizetype at = 0; at <= bytes.size(); ++at) {
        if (at < bytes.size() && !isAsciiBreak(bytes[at]))
            continue;
        if (at > start) {
            const QByteArrayView piece(bytes.constData() + start, at - start);
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            // `take` is passed as it is and not forwarded, because later pieces call it again.
            parseLines(atStart && start == 0 ? QString::fromUtf8(piece) : QString(decoder(piece)), take);
        }
        start = at + 1;
    }
}

} // namespace

FTPClient::Result<void> FTPClient::eachEntry(const QString &path,
                                             const std::function<bool(const Entry &)> &take)
{
    bool first = true;
    bool tooLong = false;
    bool going = true;
    auto read = eachLine(QStringLiteral("LIST ") + path, maxLine, [&](QByteArrayView line) {
        // `eachLine` marks a line that is too long by handing on one byte more than the limit,
        // 8193 here. It must not be parsed, as its name would be cut.
        if (line.size() > maxLine) {
            tooLong = true;
            return false;
        }
        parseBytes(line, std::exchange(first, false), [&](Entry &&entry) {
            // Wider breaks can put several entries in one line. After `take` has asked to stop,
            // the others in that line are passed over.
            if (going)
                going = take(entry);
        });
        return going;
    });
    if (!read)
        return read;
    // The last reply of the transfer has been read by now, so the client can go on with another
    // command after this failure.
    if (tooLong)
        return std::unexpected(Failure::transport(lineTooLong(path)));
    return {};
}

QString FTPClient::lineTooLong(const QString &path)
{
    return QStringLiteral("The server listed ") + path +
        QStringLiteral(" with a line longer than %1 bytes, which no name needs, so it was not read on.")
            .arg(maxLine);
}

// "-rw-r--r-- 1 user group 1048576 Jan 5 12:00 my clip.mov" gives a file named "my clip.mov" of
// 1048576 bytes. A line that does not fit this form, such as "total 12", gives nothing.
std::optional<FTPClient::Entry> FTPClient::parseListLine(QStringView line)
{
    QStringView fields[9];
    int count = 0;
    qsizetype at = 0;
    while (count < 8) {
        // Columns are padded with runs of spaces, so the first eight fields skip them all.
        while (at < line.size() && line[at] == u' ')
            ++at;
        if (at >= line.size())
            return std::nullopt;
        const qsizetype end = line.indexOf(u' ', at);
        if (end < 0) {
            fields[count++] = line.sliced(at);
            at = line.size();
            break;
        }
        fields[count++] = line.sliced(at, end - at);
        at = end;
    }
    // The name is everything after the single space that ends the eighth field.
    if (count != 8 || at >= line.size())
        return std::nullopt;
    // Just one space is skipped, so further spaces belong to the name. When nothing follows it the
    // name is empty and is turned down below.
    fields[8] = line.sliced(at + 1);
    const auto size = fields[4].isEmpty() ? std::nullopt : readInteger(fields[4]);
    // Only plain files and directories count; links and devices start with another letter.
    if (!size || fields[0].isEmpty() || (fields[0][0] != u'-' && fields[0][0] != u'd'))
        return std::nullopt;
    const QStringView name = fields[8];
    // An entry has to name something directly inside the listed directory, which a slash or a dot
    // name would not.
    if (name.isEmpty() || name.startsWith(u"._") || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(QChar(0)))
        return std::nullopt;
    return Entry{name.toString(), *size, fields[0][0] == u'd'};
}

FTPClient::Result<std::optional<qint64>> FTPClient::size(const QString &path)
{
    auto reply = command(QStringLiteral("SIZE ") + path);
    if (!reply)
        return std::unexpected(reply.error());
    // A 550 is an answer and not a failure: the result holds an empty optional, so a caller has
    // two levels to test.
    if (reply->startsWith(QLatin1String("550")))
        return std::optional<qint64>();
    if (!reply->startsWith(QLatin1String("213")))
        return std::unexpected(Failure::refused(*reply));
    // A byte count is digits only: a sign, a fraction or a second line is not one.
    const QString rest = trimmedBlanks(QStringView(*reply).sliced(3));
    // "213 1048576" leaves "1048576". A digit string too long for 64 bits passes this test, but
    // `readInteger` then gives nothing and the reply is refused.
    const bool digits = !rest.isEmpty() && std::ranges::all_of(rest, isAsciiDigit);
    const auto value = digits ? readInteger(rest) : std::nullopt;
    if (!value)
        return std::unexpected(Failure::refused(QStringLiteral("SIZE answered ") + *reply +
                                                QStringLiteral(", which is not a byte count")));
    return std::optional<qint64>(*value);
}

FTPClient::Result<void> FTPClient::rename(const QString &from, const QString &to)
{
    auto first = command(QStringLiteral("RNFR ") + from);
    if (!first)
        return std::unexpected(first.error());
    // 350 means that the server holds the first name and waits for the second. RNTO has to be the
    // very next command, or the pair is lost.
    if (!first->startsWith(QLatin1String("350")))
        return std::unexpected(Failure::refused(*first));
    auto second = command(QStringLiteral("RNTO ") + to);
    if (!second)
        return std::unexpected(second.error());
    if (!second->startsWith(QLatin1String("250")))
        return std::unexpected(Failure::refused(*second));
    return {};
}

FTPClient::Result<std::unique_ptr<FTPClient::DataConnection>> FTPClient::openRetrieve(const QString &path,
                                                                                      qint64 offset)
{
    auto data = openPassive();
    if (!data)
        return std::unexpected(data.error());
    // The connection owns the socket from here, so each failure below closes it simply by
    // returning.
    auto connection = std::make_unique<DataConnection>(*data, this);
    // REST applies to the command right after it, so it is sent after PASV and directly before
    // RETR. An offset of 0 needs none.
    if (offset > 0) {
        auto reply = command(QStringLiteral("REST ") + QString::number(offset));
        if (!reply)
            return std::unexpected(reply.error());
        if (!reply->startsWith(QLatin1String("350")))
            return std::unexpected(Failure::refused(*reply));
    }
    auto reply = command(QStringLiteral("RETR ") + path);
    if (!reply)
        return std::unexpected(reply.error());
    if (!startsWithAny(*reply, {"150", "125"}))
        return std::unexpected(Failure::refused(*reply));
    return connection;
}

FTPClient::Result<std::unique_ptr<FTPClient::DataConnection>> FTPClient::openStore(const QString &path,
                                                                                   bool append)
{
    // APPE adds to the end of a file that exists, while STOR replaces it.
    auto data = openDataWith((append ? QStringLiteral("APPE ") : QStringLiteral("STOR ")) + path);
    if (!data)
        return std::unexpected(data.error());
    return std::make_unique<DataConnection>(*data, this);
}

void FTPClient::quit()
{
    // Makes a second call do nothing. After an abort or past the deadline QUIT fails in `arm`
    // without being sent, and the socket is closed all the same.
    if (control_ < 0)
        return;
    (void)command(QStringLiteral("QUIT"));
    closeSocket(control_);
    // Keeps the destructor from closing the number again and makes later commands fail as not
    // connected.
    control_ = -1;
}

QString FTPClient::reason(int error, const QString &what, const QString &verb)
{
    switch (error) {
    case EPIPE:
        return QStringLiteral("The ") + what + QStringLiteral(" was already closed when this app tried to ") +
            verb + u'.';
    // On these blocking sockets EAGAIN is how a wait that outlasts the limit from `setTimeouts`
    // shows itself, so it reads as a time-out.
    case EAGAIN:
    case ETIMEDOUT:
        return QStringLiteral("The ") + what + QStringLiteral(" timed out mid-") + verb + u'.';
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
        return QStringLiteral("The network went away mid-") + verb + u'.';
    case ECONNRESET:
        return QStringLiteral("The ") + what + QStringLiteral(" was closed by the other end mid-") + verb +
            u'.';
    default:
        return QStringLiteral("The ") + what + QStringLiteral(" failed mid-") + verb + QStringLiteral(": ") +
            QString::fromLocal8Bit(std::strerror(error)) + u'.';
    }
}
