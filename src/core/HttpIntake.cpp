#include "core/HttpIntake.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/ContentDecoder.h"
#include "core/HttpHead.h"
#include "core/TurnReader.h"

#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>

#include <curl/curl.h>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

CURLM *multiOf(void *multi)
{
    return static_cast<CURLM *>(multi);
}

void setUpLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    return -1;
}

// Whether the socket is the connection from `localPort` to `peer` at `peerPort`.
bool carries(qintptr socket, const QHostAddress &peer, int peerPort, int localPort)
{
    sockaddr_storage local{};
    sockaddr_storage remote{};
    socklen_t localSize = sizeof local;
    socklen_t remoteSize = sizeof remote;
    if (::getsockname(int(socket), reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
        ::getpeername(int(socket), reinterpret_cast<sockaddr *>(&remote), &remoteSize) != 0)
        return false;
    return portOf(local) == localPort && portOf(remote) == peerPort &&
        QHostAddress(reinterpret_cast<const sockaddr *>(&remote)).isEqual(peer);
}

// The system's TCP_INFO record as far as its byte counts: a layout that only ever grows at its
// end, and the C library's copy of it stops before them.
struct TcpCounts {
    quint8 before[120];
    quint64 bytesAcked;
    quint64 bytesReceived;
};
static_assert(offsetof(TcpCounts, bytesAcked) == 120 && offsetof(TcpCounts, bytesReceived) == 128);

// What the connection has moved either way, as the system counts it: the bytes the peer
// acknowledged and the bytes that came, whether or not anyone has read them yet.
quint64 movedBytes(qintptr socket)
{
    TcpCounts counts{};
    socklen_t size = sizeof counts;
    if (socket < 0 || ::getsockopt(int(socket), IPPROTO_TCP, TCP_INFO, &counts, &size) != 0 ||
        size < sizeof counts)
        return 0;
    return counts.bytesAcked + counts.bytesReceived;
}

// A request's body goes out with it for any method but GET and HEAD.
qint64 bodyToSend(const HttpRequest &request)
{
    return request.method == "GET" || request.method == "HEAD" ? 0 : request.body.size();
}

} // namespace

struct HttpIntake::Transfer {
    ~Transfer()
    {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    void touched() { lastMovedMs = Clock::monotonicMs(); }

    // A byte that left for the peer and was taken counts as one that came: an upload over a slow
    // line is no idle peer, and neither is a peer that takes what was sent long after the program
    // handed it over.
    void noteMoved()
    {
        if (const quint64 moved = movedBytes(socket); moved != movedSeen) {
            movedSeen = moved;
            touched();
        }
    }

    bool stalled() const { return Clock::monotonicMs() - lastMovedMs >= request.idleTimeoutMs; }

    CURL *easy = nullptr;
    HttpIntake *owner = nullptr;
    HttpRequest request;
    curl_slist *headerList = nullptr;
    HttpAnswer answer;
    std::optional<HttpAnswer::Outcome> stoppedFor; // why a callback of ours ended it
    QString stoppedText;
    std::unique_ptr<ContentDecoder> decoder; // from the first byte of the body on
    qint64 headerBytes = 0;
    int headerCount = 0;
    bool headersEnded = false;
    bool headJudged = false; // its head came whole and was read for what libcurl reads unevenly
    bool headHeld = false; // paused until its head is judged, so that libcurl reads none of it first
    int headWaiting = 0; // the bytes of its head waiting when it was last looked at
    qintptr socket = -1; // the socket of its connection, known before any of its answer is read
    qint64 wireBytes = 0; // of its body as it came, before unpacking
    qint64 readThisTurn = 0; // of its body since its socket's reader last took its turn
    bool waitsForTurn = false; // paused once its share was read, until its reader's next turn
    std::unique_ptr<ClockTimer> deadline;
    std::unique_ptr<ClockTimer> idle; // looks for bytes moved, a tenth of the idle time apart
    qint64 lastMovedMs = 0;
    quint64 movedSeen = 0;
    QMetaObject::Connection cancelling;
    std::coroutine_handle<> waiter;
    bool done = false;
    char error[CURL_ERROR_SIZE] = {};
};

// Holds the transfer by a plain pointer: the awaiting frame keeps it alive, and GCC 12 may destroy
// a temporary of a co_await expression twice.
struct HttpIntake::Wait {
    Transfer *transfer;
    bool await_ready() const noexcept { return transfer->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { transfer->waiter = handle; }
    void await_resume() const noexcept { }
};

// The watches of one socket, from the moment libcurl first asks for it (or a transfer on it first
// waits for its turn) until it closes it. Each turn of its reader is one pass of libcurl's reading,
// which reads no more than a turn's share.
struct HttpIntake::Watch {
    TurnReader *read;
    QSocketNotifier *write;
    QTimer *gather; // ends a pause in which a trickle's bytes gather
    void *easy = nullptr; // the transfer that uses the socket now
    bool reading = false; // libcurl asked to hear of input
    bool paused = false;
    bool lastPassSmall = false;
};

size_t HttpIntake::onBody(char *data, size_t size, size_t count, void *context)
{
    auto *transfer = static_cast<Transfer *>(context);
    if (transfer->readThisTurn > 0 && (transfer->readThisTurn >= readPerTurn || TurnReader::passSpent()) &&
        transfer->owner->awaitTurn(*transfer)) {
        // libcurl keeps these bytes and reads nothing more until its next turn gives them back.
        transfer->waitsForTurn = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    transfer->readThisTurn += qint64(size * count);
    transfer->touched();
    HttpAnswer &answer = transfer->answer;
    if (!transfer->decoder) {
        const QByteArray coding = answer.header("Content-Encoding").value_or(QByteArray());
        transfer->decoder = std::make_unique<ContentDecoder>(ContentDecoder::coding(coding));
        if (transfer->decoder->state() == ContentDecoder::State::broken) {
            transfer->stoppedFor = HttpAnswer::Outcome::unreadable;
            transfer->stoppedText = HttpAnswer::unknownCodingSentence(coding);
            return 0;
        }
    }
    switch (feedWithin(*transfer, QByteArrayView(data, qsizetype(size * count)))) {
    case ContentDecoder::State::reading:
    case ContentDecoder::State::ended:
        return size * count;
    case ContentDecoder::State::tooLarge:
        transfer->stoppedFor = HttpAnswer::Outcome::bodyTooLarge;
        transfer->stoppedText = HttpAnswer::bodyTooLargeSentence(transfer->request.bodyLimit);
        return 0;
    case ContentDecoder::State::broken:
        break;
    }
    // A body that does not unpack is no answer: none of it is kept.
    answer.body.clear();
    transfer->stoppedFor = HttpAnswer::Outcome::unreadable;
    transfer->stoppedText = HttpAnswer::brokenBodySentence();
    return 0;
}

// What a body costs as it comes counts against its bound as what it unpacks to does: a packed body
// that unpacks to little or nothing (empty gzip members or stored blocks one after another,
// without end) would otherwise be read for as long as the peer sends. Only the bytes within the
// bound are unpacked, so where the body was split changes nothing of how it ends.
ContentDecoder::State HttpIntake::feedWithin(Transfer &transfer, QByteArrayView bytes)
{
    const qint64 limit = transfer.request.bodyLimit;
    const qint64 room = std::max<qint64>(limit - transfer.wireBytes, 0);
    const QByteArrayView within = bytes.first(qsizetype(std::min<qint64>(bytes.size(), room)));
    transfer.wireBytes += bytes.size();
    const ContentDecoder::State state = transfer.decoder->feed(within, transfer.answer.body, limit);
    if (within.size() == bytes.size() ||
        (state != ContentDecoder::State::reading && state != ContentDecoder::State::ended))
        return state;
    // A plain body past the bound is too large; a packed one that came past it is unreadable.
    return transfer.decoder->packed() ? ContentDecoder::State::broken : ContentDecoder::State::tooLarge;
}

size_t HttpIntake::onHeader(char *data, size_t size, size_t count, void *context)
{
    auto *transfer = static_cast<Transfer *>(context);
    transfer->touched();
    transfer->headerBytes += qint64(size * count);
    if (++transfer->headerCount > headerCountLimit || transfer->headerBytes > headerBytesLimit) {
        transfer->stoppedFor = HttpAnswer::Outcome::headersTooLarge;
        transfer->stoppedText = HttpAnswer::headersTooLargeSentence();
        return 0;
    }
    // No HTTP answer holds a NUL byte in its head. It is refused here, whatever line it is in,
    // as libcurl refuses it on its own only where it happens to look, which depends on how the
    // bytes were split on their way.
    if (std::memchr(data, 0, size * count)) {
        transfer->stoppedFor = HttpAnswer::Outcome::failed;
        transfer->stoppedText = HttpAnswer::nulInHeadSentence();
        return 0;
    }
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    HttpAnswer &answer = transfer->answer;
    transfer->headersEnded = line.isEmpty();
    if (line.startsWith("HTTP/")) {
        // A new answer begins (after an interim one): only the last one's headers count.
        answer.headers.clear();
        const QList<QByteArray> parts = line.split(' ');
        answer.status = parts.size() > 1 ? parts.at(1).toInt() : 0;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        answer.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

HttpIntake::HttpIntake(QObject *parent)
    : QObject(parent)
{
    setUpLibrary();
    multi_ = curl_multi_init();
    curl_multi_setopt(multiOf(multi_), CURLMOPT_SOCKETFUNCTION, &HttpIntake::onSocket);
    curl_multi_setopt(multiOf(multi_), CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multiOf(multi_), CURLMOPT_TIMERFUNCTION, &HttpIntake::onTimer);
    curl_multi_setopt(multiOf(multi_), CURLMOPT_TIMERDATA, this);
    curlTimer_.setSingleShot(true);
    connect(&curlTimer_, &QTimer::timeout, this, [this] {
        holdHeads();
        act(CURL_SOCKET_TIMEOUT, 0);
    });
}

HttpIntake::~HttpIntake()
{
    closing_ = true;
    cancelAll();
    curl_multi_cleanup(multiOf(multi_));
    qDeleteAll(watches_);
}

void HttpIntake::cancelAll()
{
    const QList<std::shared_ptr<Transfer>> running = running_.values();
    for (const std::shared_ptr<Transfer> &transfer : running)
        finish(*transfer, HttpAnswer::Outcome::cancelled, HttpAnswer::cancelledSentence());
    resumeFinished();
}

qint64 HttpIntake::heldBytes() const
{
    qint64 held = 0;
    for (const std::shared_ptr<Transfer> &transfer : running_) {
        held += transfer->answer.body.capacity();
        for (const auto &[name, value] : transfer->answer.headers)
            held += name.capacity() + value.capacity();
    }
    return held;
}

QCoro::Task<HttpAnswer> HttpIntake::send(HttpRequest request)
{
    const std::shared_ptr<Transfer> transfer = start(std::move(request));
    co_await Wait{transfer.get()};
    co_return std::move(transfer->answer);
}

std::shared_ptr<HttpIntake::Transfer> HttpIntake::start(HttpRequest request)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->owner = this;
    transfer->request = std::move(request);
    const HttpRequest &asked = transfer->request;
    if (closing_ || asked.cancel.isCancelled()) {
        transfer->answer.description = HttpAnswer::cancelledSentence();
        transfer->done = true;
        return transfer;
    }
    CURL *easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, asked.url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // HTTP/1.1 alone, so that a connection carries one transfer at a time: a transfer paused for
    // its turn is resumed by its socket's turn, which a second one multiplexed on the same socket
    // would never get.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Every client talks to the address it was given: a proxy set for the computer never leads
    // to a studio device, and an answer sending us elsewhere is the answer.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A request ended while its host name is still being looked up lets the lookup's thread run
    // out on its own rather than wait for it here, on the main thread.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // Bodies are unpacked here, not by libcurl, so that how they are split on the way changes
    // nothing of what is kept.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ContentDecoder::accepted);
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpIntake::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpIntake::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // A socket is watched until it is closed, not only while libcurl listens to it, so that a
    // transfer paused for its turn keeps its place.
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &HttpIntake::onClose);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    // libcurl may read an answer before it asks to hear of its socket (it sends a request on a kept
    // connection and reads what is there at once): a transfer learns its socket as its connection
    // is made or taken again, before its request goes, so that it can wait for that socket's turn.
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &HttpIntake::onOpen);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpIntake::onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    if (asked.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (asked.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, asked.method.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(asked.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, asked.body.constData());
    }
    // The body goes with the request: no peer here answers "100 Continue" first.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
    for (const auto &[name, value] : asked.headers)
        transfer->headerList =
            curl_slist_append(transfer->headerList, QByteArray(name + ": " + value).constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    if (std::exchange(freshConnect_, false))
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);

    Transfer *raw = transfer.get();
    transfer->deadline = std::make_unique<ClockTimer>(asked.timeoutMs, ClockTimer::Kind::singleShot);
    connect(transfer->deadline.get(), &ClockTimer::timeout, this, [this, raw] {
        finish(*raw, HttpAnswer::Outcome::timedOut, HttpAnswer::timedOutSentence());
        resumeFinished();
    });
    transfer->deadline->start();
    if (asked.idleTimeoutMs > 0)
        watchIdle(*transfer);
    transfer->cancelling = connect(asked.cancel.notifier(), &CancelState::cancelled, this, [this, raw] {
        finish(*raw, HttpAnswer::Outcome::cancelled, HttpAnswer::cancelledSentence());
        resumeFinished();
    });
    running_.insert(easy, transfer);
    if (curl_multi_add_handle(multiOf(multi_), easy) != CURLM_OK)
        finish(*transfer, HttpAnswer::Outcome::failed, QStringLiteral("The request could not be started."));
    return transfer;
}

// An idle peer is one that has moved no byte either way for the idle time. libcurl tells of its
// passes over the transfer, and the connection's own counts are looked at between them, for what
// goes out, or comes, while libcurl waits: the last of an upload leaving the system's buffers.
void HttpIntake::watchIdle(Transfer &transfer)
{
    transfer.touched();
    const qint64 idleMs = transfer.request.idleTimeoutMs;
    transfer.idle =
        std::make_unique<ClockTimer>(std::max<qint64>(idleMs / 10, 1), ClockTimer::Kind::repeating);
    Transfer *raw = &transfer;
    connect(transfer.idle.get(), &ClockTimer::timeout, this, [this, raw] {
        raw->noteMoved();
        if (!raw->stalled())
            return;
        finish(*raw, HttpAnswer::Outcome::timedOut, HttpAnswer::timedOutSentence());
        resumeFinished();
    });
    transfer.idle->start();
    curl_easy_setopt(transfer.easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(transfer.easy, CURLOPT_XFERINFOFUNCTION, &HttpIntake::onProgress);
    curl_easy_setopt(transfer.easy, CURLOPT_XFERINFODATA, &transfer);
}

static_assert(std::is_same_v<curl_off_t, std::int64_t>, "libcurl's progress callback is declared with it");

int HttpIntake::onProgress(void *transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    static_cast<Transfer *>(transfer)->noteMoved();
    return 0;
}

void HttpIntake::finish(Transfer &transfer, HttpAnswer::Outcome outcome, const QString &description)
{
    if (transfer.done)
        return;
    transfer.done = true;
    transfer.deadline.reset();
    transfer.idle.reset();
    disconnect(transfer.cancelling);
    transfer.answer.outcome = outcome;
    transfer.answer.description = description;
    curl_multi_remove_handle(multiOf(multi_), transfer.easy);
    if (std::shared_ptr<Transfer> owned = running_.take(transfer.easy))
        finished_.append(std::move(owned));
}

void HttpIntake::finishFromCurl(void *easy, int code)
{
    const std::shared_ptr<Transfer> transfer = running_.value(easy);
    if (!transfer)
        return;
    HttpAnswer &answer = transfer->answer;
    if (transfer->stoppedFor) {
        finish(*transfer, *transfer->stoppedFor, transfer->stoppedText);
        return;
    }
    long systemError = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_OS_ERRNO, &systemError);
    const QString said = QString::fromUtf8(transfer->error).trimmed();
    const QString words = said.isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(code))) : said;
    using Outcome = HttpAnswer::Outcome;
    switch (CURLcode(code)) {
    case CURLE_OK:
        // A packed body that ends inside its stream is no whole answer, however whole the
        // exchange looked.
        if (transfer->decoder && transfer->decoder->finish() == ContentDecoder::State::broken) {
            answer.body.clear();
            finish(*transfer, Outcome::unreadable, HttpAnswer::brokenBodySentence());
            return;
        }
        finish(*transfer, Outcome::answered, {});
        return;
    case CURLE_WEIRD_SERVER_REPLY:
        if (said.contains(QLatin1String("Nul byte"))) {
            finish(*transfer, Outcome::failed, HttpAnswer::nulInHeadSentence());
            return;
        }
        finish(*transfer, Outcome::failed, words);
        return;
    case CURLE_OUT_OF_MEMORY:
        // What libcurl says of a single header line past its own bound.
        if (!transfer->headersEnded) {
            finish(*transfer, Outcome::headersTooLarge, HttpAnswer::headersTooLargeSentence());
            return;
        }
        finish(*transfer, Outcome::failed, words);
        return;
    case CURLE_COULDNT_RESOLVE_HOST:
        answer.networkError = NetworkError::dns(EAI_NONAME);
        finish(*transfer, Outcome::hostNotFound,
               QStringLiteral("Host %1 not found").arg(transfer->request.url.host()));
        return;
    case CURLE_COULDNT_CONNECT:
        answer.networkError = NetworkError::posix(systemError ? int(systemError) : ECONNREFUSED);
        if (systemError == ECONNREFUSED || systemError == 0)
            finish(*transfer, Outcome::refused, QStringLiteral("Connection refused"));
        else
            finish(*transfer, Outcome::failed, words);
        return;
    case CURLE_OPERATION_TIMEDOUT:
        answer.networkError = NetworkError::posix(ETIMEDOUT);
        finish(*transfer, Outcome::timedOut, HttpAnswer::timedOutSentence());
        return;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        answer.networkError = NetworkError::posix(systemError ? int(systemError) : ECONNRESET);
        finish(*transfer, Outcome::closed, QStringLiteral("Connection closed"));
        return;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        answer.networkError = NetworkError::tls(code);
        finish(*transfer, Outcome::secureFailed, words);
        return;
    default:
        if (systemError)
            answer.networkError = NetworkError::posix(int(systemError));
        finish(*transfer, Outcome::failed, words);
        return;
    }
}

void HttpIntake::act(qintptr socket, int action)
{
    int running = 0;
    curl_multi_socket_action(multiOf(multi_), curl_socket_t(socket), action, &running);
    drain();
    resumeFinished();
}

void HttpIntake::readable(qintptr socket)
{
    Watch *watch = watches_.value(socket);
    if (!watch)
        return;
    if (Transfer *transfer = running_.value(watch->easy).get()) {
        transfer->readThisTurn = 0;
        if (transfer->waitsForTurn) {
            resumeTurn(*transfer, socket);
            return;
        }
    }
    // A pass costs the same whatever it reads, so a peer that writes its answer a few bytes at a
    // time would cost a pass for each: after a small pass, what comes next is let gather for a
    // moment and read in one. A sender's trickle costs at most a pass a pause, each byte about
    // what it costs in an answer written whole; an answer that comes whole waits for nothing.
    const int waiting = waitingBytes(socket);
    if (waiting > 0 && waiting < smallPass && watch->lastPassSmall) {
        pause(*watch);
        return;
    }
    if (!judgeHead(*watch, socket, waiting))
        return;
    pass(*watch, socket, waiting);
}

// False when the transfer has no socket whose turn could resume it: it reads on.
bool HttpIntake::awaitTurn(const Transfer &transfer)
{
    if (!sockets_.contains(transfer.socket))
        return false;
    // libcurl may not have asked to hear of the socket yet, or have stopped listening to it for
    // the last transfer that used it: its turn comes to this transfer all the same.
    Watch *watch = watches_.value(transfer.socket);
    if (!watch)
        watch = watchFor(transfer.socket);
    watch->easy = transfer.easy;
    watch->read->takeNextTurn();
    return true;
}

// The transfer's turn has come again: libcurl hands back what it kept, and reads on, each within
// this turn's share.
void HttpIntake::resumeTurn(Transfer &transfer, qintptr socket)
{
    transfer.waitsForTurn = false;
    ++readPasses_;
    const std::shared_ptr<Transfer> held = running_.value(transfer.easy);
    curl_easy_pause(transfer.easy, CURLPAUSE_CONT);
    if (transfer.stoppedFor) {
        finish(transfer, *transfer.stoppedFor, transfer.stoppedText);
        resumeFinished();
        return;
    }
    if (transfer.waitsForTurn) {
        drain();
        resumeFinished();
        return;
    }
    act(socket, CURL_CSELECT_IN);
}

void HttpIntake::pause(Watch &watch)
{
    watch.paused = true;
    watch.read->setEnabled(false);
    watch.gather->start();
}

// libcurl reads a head's lines as they come, and what it makes of some (a NUL byte in one)
// depends on where the bytes were split. So a plain answer's head is given to it only once it is
// whole, or past the intake's bound, or the peer has stopped, and a NUL byte in it is refused
// here, whatever the split. False when the pass is not to be made now.
bool HttpIntake::judgeHead(Watch &watch, qintptr socket, int waiting)
{
    Transfer *transfer = readingHead(watch);
    if (!transfer || (waiting <= 0 && !transfer->headHeld))
        return true;
    // Bytes held back are bytes that came: the peer is not idle.
    if (std::exchange(transfer->headWaiting, waiting) < waiting)
        transfer->touched();
    switch (HttpHead::look(socket, headerBytesLimit)) {
    case HttpHead::State::partial:
        hold(*transfer);
        pause(watch);
        return false;
    case HttpHead::State::holdsNul:
        finish(*transfer, HttpAnswer::Outcome::failed, HttpAnswer::nulInHeadSentence());
        resumeFinished();
        return false;
    case HttpHead::State::noStatus:
        finish(*transfer, HttpAnswer::Outcome::failed, HttpAnswer::noStatusSentence());
        resumeFinished();
        return false;
    case HttpHead::State::whole:
    case HttpHead::State::other:
        break;
    }
    transfer->headJudged = true;
    if (std::exchange(transfer->headHeld, false))
        curl_easy_pause(transfer->easy, CURLPAUSE_CONT);
    return true;
}

// libcurl also reads on its own, as its timers run a transfer, whatever its socket said: a
// transfer whose head is still to come is paused for it meanwhile, and its socket watched for the
// head here. Only once its request has gone whole: libcurl sends nothing while paused.
void HttpIntake::hold(Transfer &transfer)
{
    curl_off_t sent = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_SIZE_UPLOAD_T, &sent);
    const bool headToCome = !transfer.headJudged && transfer.headerBytes == 0;
    if (transfer.headHeld || !headToCome || transfer.request.url.scheme() != u"http" ||
        !sockets_.contains(transfer.socket) || sent < bodyToSend(transfer.request))
        return;
    curl_easy_pause(transfer.easy, CURLPAUSE_ALL);
    transfer.headHeld = true;
    Watch *watch = watches_.value(transfer.socket);
    if (!watch)
        watch = watchFor(transfer.socket);
    watch->easy = transfer.easy;
    watch->read->setEnabled(!watch->paused);
}

void HttpIntake::holdHeads()
{
    const QList<std::shared_ptr<Transfer>> running = running_.values();
    for (const std::shared_ptr<Transfer> &transfer : running)
        hold(*transfer);
}

HttpIntake::Transfer *HttpIntake::readingHead(const Watch &watch) const
{
    Transfer *transfer = running_.value(watch.easy).get();
    const bool plain = transfer && transfer->request.url.scheme() == u"http";
    return plain && !transfer->headJudged ? transfer : nullptr;
}

void HttpIntake::gathered(qintptr socket)
{
    Watch *watch = watches_.value(socket);
    if (!watch)
        return;
    watch->paused = false;
    const Transfer *transfer = running_.value(watch->easy).get();
    const bool listening = watch->reading || (transfer && transfer->headHeld);
    watch->read->setEnabled(listening);
    const int waiting = waitingBytes(socket);
    if (listening && judgeHead(*watch, socket, waiting))
        pass(*watch, socket, waiting);
}

void HttpIntake::pass(Watch &watch, qintptr socket, int waiting)
{
    watch.lastPassSmall = waiting < smallPass;
    ++readPasses_;
    act(socket, CURL_CSELECT_IN);
}

int HttpIntake::waitingBytes(qintptr socket)
{
    int waiting = 0;
    return ::ioctl(int(socket), FIONREAD, &waiting) == 0 ? waiting : 0;
}

void HttpIntake::drain()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multiOf(multi_), &left))
        if (message->msg == CURLMSG_DONE)
            finishFromCurl(message->easy_handle, message->data.result);
}

void HttpIntake::resumeFinished()
{
    // A resumed task may end this intake; its destructor wakes whatever is left.
    const QPointer<HttpIntake> self(this);
    while (self && !finished_.isEmpty()) {
        const std::shared_ptr<Transfer> transfer = finished_.takeFirst();
        if (const std::coroutine_handle<> waiter = std::exchange(transfer->waiter, {}))
            waiter.resume();
    }
}

int HttpIntake::onSocket(void *easy, int socket, int what, void *context, void *)
{
    auto *intake = static_cast<HttpIntake *>(context);
    Watch *watch = intake->watches_.value(socket);
    if (what == CURL_POLL_REMOVE) {
        // Only unwatched: a transfer paused for its turn, or a connection kept for the next
        // request, uses the socket again, and its reader keeps its place in line meanwhile.
        if (watch) {
            watch->reading = false;
            watch->read->setEnabled(false);
            watch->write->setEnabled(false);
            watch->gather->stop();
            watch->paused = false;
            // How the last answer came says nothing of the next.
            watch->lastPassSmall = false;
            const Transfer *transfer = intake->running_.value(watch->easy).get();
            if (transfer && transfer->headHeld)
                watch->read->setEnabled(true);
            else if (!transfer || !transfer->waitsForTurn)
                watch->easy = nullptr;
        }
        return 0;
    }
    if (!watch)
        watch = intake->watchFor(socket);
    watch->easy = easy;
    watch->reading = what & CURL_POLL_IN;
    watch->read->setEnabled(watch->reading && !watch->paused);
    watch->write->setEnabled(what & CURL_POLL_OUT);
    return 0;
}

HttpIntake::Watch *HttpIntake::watchFor(qintptr socket)
{
    auto *watch = new Watch{TurnReader::notices(int(socket), this, QStringLiteral("HTTP"), 1,
                                                [this, socket] {
                                                    readable(socket);
                                                    return false;
                                                }),
                            new QSocketNotifier(socket, QSocketNotifier::Write, this), new QTimer(this)};
    // Heard only once libcurl asks for it.
    watch->read->setEnabled(false);
    watch->write->setEnabled(false);
    connect(watch->write, &QSocketNotifier::activated, this,
            [this, socket] { act(socket, CURL_CSELECT_OUT); });
    watch->gather->setSingleShot(true);
    watch->gather->setInterval(trickleGatherMs);
    connect(watch->gather, &QTimer::timeout, this, [this, socket] { gathered(socket); });
    watches_.insert(socket, watch);
    return watch;
}

int HttpIntake::onOpen(void *context, curl_socket_t socket, int)
{
    static_cast<HttpIntake *>(context)->sockets_.insert(socket);
    return CURL_SOCKOPT_OK;
}

int HttpIntake::onConnected(void *context, char *peer, char *, int peerPort, int localPort)
{
    auto *transfer = static_cast<Transfer *>(context);
    const QHostAddress peerAddress(QString::fromLatin1(peer));
    const QSet<qintptr> &open = transfer->owner->sockets_;
    const auto found = std::find_if(open.begin(), open.end(), [&](qintptr socket) {
        return carries(socket, peerAddress, peerPort, localPort);
    });
    transfer->socket = found == open.end() ? -1 : *found;
    return CURL_PREREQFUNC_OK;
}

int HttpIntake::onClose(void *context, curl_socket_t socket)
{
    auto *intake = static_cast<HttpIntake *>(context);
    intake->sockets_.remove(socket);
    if (Watch *watch = intake->watches_.take(socket)) {
        // Either notifier, or the timer, may be the one whose signal is being handled.
        watch->read->setEnabled(false);
        watch->write->setEnabled(false);
        watch->gather->stop();
        watch->read->deleteLater();
        watch->write->deleteLater();
        watch->gather->deleteLater();
        delete watch;
    }
    return ::close(socket) == 0 ? 0 : 1;
}

int HttpIntake::onTimer(void *, long ms, void *context)
{
    auto *intake = static_cast<HttpIntake *>(context);
    if (ms < 0)
        intake->curlTimer_.stop();
    else
        intake->curlTimer_.start(int(std::min<long>(ms, std::numeric_limits<int>::max())));
    return 0;
}

#include "moc_HttpIntake.cpp"
