#pragma once

#include "core/ClockTimer.h"
#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "core/RoutingTable.h"
#include "drivers/router/extron/ExtronSIS.h"
#include "drivers/router/extron/ExtronSISLine.h"
#include "drivers/router/extron/ExtronSISLineReader.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>

// The half of the Extron SIS driver that knows the protocol. It asks the matrix what it is,
// reads every tie, turns each line the matrix sends into routing state, and reports it: one
// `connected` event with the whole state once the first answers have settled, then one
// `routeChanged` per changed tie. Level 0 is video, level 1 audio.
//
// The matrix answers commands in the order it gets them, so the parser keeps what it still
// expects: the tie queries of the last poll, and the ties this program sent. A tie is answered
// by the matrix's echo of that output; an error code that comes while a tie waits is that tie's
// refusal, and the tie's outputs are read again so the display shows what the matrix really did.
// What the matrix sends costs in proportion: its size is taken only from the answers to this
// side's own requests, and its notices that ties changed start at most one poll at a time.
class ExtronSISParser {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;

    static constexpr qint64 initialPollDelayMs = 600;
    static constexpr qint64 settleDelayMs = 700;
    static constexpr qint64 noAnswerDelayMs = 6000;
    // Two queries per output of the largest matrix, and as many waiting ties: more is never
    // expected, so anything beyond is dropped rather than kept.
    static constexpr std::size_t maxPendingQueries = 2 * ExtronSIS::largestSize;
    static constexpr std::size_t maxOutstandingTies = 2 * ExtronSIS::largestSize;

    ExtronSISParser(const RouterConnection &connection, Emit emit);
    ExtronSISParser(const ExtronSISParser &) = delete;
    ExtronSISParser &operator=(const ExtronSISParser &) = delete;

    // Writes one command; unset writes nothing. The outcome of a write is not observed here.
    std::function<void(const QByteArray &bytes)> send;

    // The connection is ready: identify the matrix and read its ties.
    void begin();
    void ingest(QByteArrayView bytes);
    // Reads every tie again.
    void pollTies();
    // Sends a tie of `source` to `destination` on the levels (both 0 and 1, or one of them) and
    // waits for the matrix to answer it.
    void tie(int source, int destination, const QList<int> &levels);
    // A write failed: the ties still waiting may not have reached the matrix. Reads their outputs
    // again and gives true when there were any.
    bool tiesUnsent();

    qint64 lastInboundMs() const { return lastInboundMs_; }
    bool needsPassword() const { return needsPassword_; }
    bool connectedEmitted() const { return connectedEmitted_; }
    int sourceCount() const { return sourceCount_; }
    int destinationCount() const { return destinationCount_; }

private:
    struct Query {
        int level = 0;
        int destination = 0;
        quint64 sequence = 0;
    };
    struct Tie {
        int destination = 0;
        QList<int> levels;
        quint64 sequence = 0;
    };

    void apply(const QString &line);
    void errorCode(const QString &code);
    void tiesChanged();
    // A poll asked for while the last one was under way starts once that one is answered.
    void pollIfAskedMeanwhile();
    void broadcast(const ExtronSIS::Broadcast &tie);
    void outIn(const ExtronSIS::OutIn &tie);
    void information(const ExtronSIS::MatrixSize &size);
    void model(const ExtronSIS::Model &model);
    void tieValue(int value);
    void record(int level, int destination, std::optional<int> source);
    void requery(const Tie &tie);
    void query(int level, int destination);
    void finishWhenSettled();
    void settled();
    void noAnswerCheck();
    RouterState state() const;
    void write(const QByteArray &bytes);
    quint64 nextSequence() { return ++sequence_; }
    static quint64 correctionKey(int level, int destination)
    {
        return (quint64(quint32(level)) << 32) | quint32(destination);
    }

    Emit emit_;
    QString deviceName_;
    int sourceCount_;
    int destinationCount_;
    ExtronSISLineReader reader_;
    qint64 lastInboundMs_;
    RoutingTable routing_;
    bool connectedEmitted_ = false;
    bool sawAnyAnswer_ = false;
    QString model_;
    std::deque<Query> pendingQueries_;
    std::deque<Tie> outstandingTies_;
    quint64 sequence_ = 0;
    // Ties read back after a refusal or a failed write; their next answer is reported even
    // when it changes nothing here. At most two per output.
    QSet<quint64> correcting_;
    ClockTimer settleTimer_;
    std::function<void()> settleAction_;
    ClockTimer noAnswerTimer_;
    bool needsPassword_ = false;
    bool sized_ = false;
    // The size and part number requests of the last connect, until each is answered.
    bool sizeAsked_ = false;
    bool partNumberAsked_ = false;
    bool pollAgain_ = false; // the ties changed while a poll was under way
};
