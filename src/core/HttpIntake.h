#pragma once

#include "core/ContentDecoder.h"
#include "core/HttpAnswer.h"
#include "core/HttpRequest.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <coroutine>
#include <cstdint>
#include <memory>

class QSocketNotifier;

// Where every HTTP answer enters the program. Requests run on the main thread's event loop,
// with no thread of their own (libcurl driven by socket notifiers and a timer), so that ending
// a client never waits: its requests end as cancelled at once. What a peer sends is bounded
// where it arrives: the headers in count and size, the body, counted as it comes (chunked, of no
// stated length or compressed alike), at the request's limit, and the whole exchange by its
// deadline on the program's clock.
class HttpIntake : public QObject {
    Q_OBJECT
public:
    // No device, service or feed sends more than a few dozen headers of a few hundred bytes. At
    // most this much of a peer's headers is ever held for one request.
    static constexpr int headerCountLimit = 100;
    static constexpr qint64 headerBytesLimit = 64 * 1024;

    explicit HttpIntake(QObject *parent = nullptr);
    // Every request still running ends as cancelled; the tasks awaiting them resume before this
    // returns and must check that their owner is being torn down.
    ~HttpIntake() override;

    QCoro::Task<HttpAnswer> send(HttpRequest request);
    // Ends every request in flight as cancelled.
    void cancelAll();
    // The next request opens a new connection rather than reuse a kept one.
    void dropConnections() { freshConnect_ = true; }

    // A pass over a socket that finds less than this waiting is a trickle's: the next one is let
    // gather for this long first.
    static constexpr int smallPass = 4096;
    static constexpr int trickleGatherMs = 5;
    // The most of a body one turn of a socket's reader takes (it ends sooner once the thread's
    // readers have spent the pass's time); libcurl is paused there until the reader's next turn.
    static constexpr qint64 readPerTurn = 64 * 1024;

    int requestsInFlight() const { return int(running_.size()); }
    // How many passes of reading the intake has made over its sockets: the work a peer's answer
    // cost, whatever it held.
    qint64 readPasses() const { return readPasses_; }
    // How many bytes of answers the requests in flight hold right now: the budget a peer can
    // make this intake keep.
    qint64 heldBytes() const;

private:
    struct Transfer;
    struct Wait;
    struct Watch;

    std::shared_ptr<Transfer> start(HttpRequest request);
    void watchIdle(Transfer &transfer);
    void finish(Transfer &transfer, HttpAnswer::Outcome outcome, const QString &description);
    void finishFromCurl(void *easy, int code);
    void act(qintptr socket, int action);
    void readable(qintptr socket);
    void gathered(qintptr socket);
    void pass(Watch &watch, qintptr socket, int waiting);
    void pause(Watch &watch);
    bool awaitTurn(const Transfer &transfer);
    void resumeTurn(Transfer &transfer, qintptr socket);
    Watch *watchFor(qintptr socket);
    bool judgeHead(Watch &watch, qintptr socket, int waiting);
    void hold(Transfer &transfer);
    void holdHeads();
    Transfer *readingHead(const Watch &watch) const;
    static int waitingBytes(qintptr socket);
    void drain();
    void resumeFinished();
    static size_t onBody(char *data, size_t size, size_t count, void *transfer);
    static ContentDecoder::State feedWithin(Transfer &transfer, QByteArrayView bytes);
    static size_t onHeader(char *data, size_t size, size_t count, void *transfer);
    static int onSocket(void *easy, int socket, int what, void *intake, void *watch);
    static int onTimer(void *multi, long ms, void *intake);
    static int onProgress(void *transfer, std::int64_t, std::int64_t, std::int64_t, std::int64_t);
    static int onOpen(void *intake, int socket, int purpose);
    static int onConnected(void *transfer, char *peer, char *local, int peerPort, int localPort);
    static int onClose(void *intake, int socket);

    void *multi_;
    QTimer curlTimer_;
    QHash<void *, std::shared_ptr<Transfer>> running_;
    QList<std::shared_ptr<Transfer>> finished_;
    QHash<qintptr, Watch *> watches_;
    QSet<qintptr> sockets_; // every socket libcurl opened for this intake and has not closed
    qint64 readPasses_ = 0;
    bool freshConnect_ = false;
    bool closing_ = false;
};
