#include "core/HttpIntake.h"
#include "core/TurnReader.h"

#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <cerrno>

#include <zlib.h>

namespace {

using Kind = HostileHttpPeer::Kind;
using Outcome = HttpAnswer::Outcome;

constexpr qint64 limit = 256 * 1024;
// The most libcurl hands its write callback at once.
constexpr qint64 largestWrite = 16 * 1024;

HttpRequest request(const HostileHttpPeer &peer, qint64 timeoutMs = 10000)
{
    HttpRequest asked;
    asked.url = QUrl(QStringLiteral("http://127.0.0.1:%1/answer").arg(peer.port()));
    asked.bodyLimit = limit;
    asked.timeoutMs = timeoutMs;
    return asked;
}

// Runs one request to its end on the event loop, keeping the most the intake held meanwhile.
struct Exchange {
    std::optional<HttpAnswer> answer;
    qint64 peakHeld = 0;
};

Exchange runOnce(HttpIntake &intake, HttpRequest asked)
{
    Exchange run;
    TestSupport::store(intake.send(std::move(asked)), &run.answer);
    const bool ended = QTest::qWaitFor(
        [&] {
            run.peakHeld = std::max(run.peakHeld, intake.heldBytes());
            return run.answer.has_value();
        },
        20000);
    Q_UNUSED(ended); // the caller checks the answer
    return run;
}

struct Flood {
    const char *name;
    Kind kind;
    Outcome outcome;
    qint64 heldBound;
    QString sentence;
};

class HttpIntakeFlood : public testing::TestWithParam<Flood> { };

// However the peer makes its answer endless, the request ends at its bound, having held no more
// than that, and the connection is dropped rather than read on.
TEST_P(HttpIntakeFlood, EndsAtItsBoundHoldingNoMore)
{
    HostileHttpPeer peer(GetParam().kind);
    HttpIntake intake;
    const Exchange run = runOnce(intake, request(peer));
    ASSERT_TRUE(run.answer);
    EXPECT_EQ(run.answer->outcome, GetParam().outcome) << run.answer->description.toStdString();
    EXPECT_EQ(run.answer->description, GetParam().sentence);
    EXPECT_LE(run.peakHeld, GetParam().heldBound);
    EXPECT_LE(run.answer->body.size(), limit);
    EXPECT_EQ(intake.heldBytes(), 0);
    const qint64 sentAtEnd = peer.bytesSent();
    // What the kernel's buffers took is all the peer ever got rid of: nobody reads on.
    EXPECT_LT(sentAtEnd, 64 * 1024 * 1024);
    QTest::qWait(50);
    EXPECT_LT(peer.bytesSent() - sentAtEnd, 16 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HttpIntakeFlood,
    testing::Values(Flood{"chunked", Kind::endlessChunkedBody, Outcome::bodyTooLarge, 2 * limit,
                          HttpAnswer::bodyTooLargeSentence(limit)},
                    Flood{"noLength", Kind::endlessBody, Outcome::bodyTooLarge, 2 * limit,
                          HttpAnswer::bodyTooLargeSentence(limit)},
                    Flood{"headers", Kind::endlessHeaders, Outcome::headersTooLarge,
                          2 * HttpIntake::headerBytesLimit, HttpAnswer::headersTooLargeSentence()},
                    Flood{"headerLine", Kind::endlessHeaderLine, Outcome::headersTooLarge,
                          2 * HttpIntake::headerBytesLimit, HttpAnswer::headersTooLargeSentence()},
                    // Bodies that never grow: what they cost as they come meets the bound.
                    Flood{"emptyGzipMembers", Kind::endlessEmptyMembers, Outcome::unreadable, limit,
                          HttpAnswer::brokenBodySentence()},
                    Flood{"emptyStoredBlocks", Kind::endlessEmptyBlocks, Outcome::unreadable, limit,
                          HttpAnswer::brokenBodySentence()}),
    [](const testing::TestParamInfo<Flood> &info) { return std::string(info.param.name); });

// A compressed answer is counted as it is unpacked: a few KiB that unpack to 16 MiB end at the
// limit, holding no more than it.
TEST(HttpIntake, CountsACompressedBodyAsItUnpacks)
{
    const QByteArray packed = qCompress(QByteArray(16 * 1024 * 1024, '\0')).mid(4); // the zlib stream alone
    HostileHttpPeer peer(Kind::fixed, HostileHttpPeer::answer(200, packed, "Content-Encoding: deflate\r\n"));
    HttpIntake intake;
    const Exchange run = runOnce(intake, request(peer));
    ASSERT_TRUE(run.answer);
    EXPECT_EQ(run.answer->outcome, Outcome::bodyTooLarge);
    EXPECT_EQ(run.answer->body.size(), limit);
    EXPECT_LE(run.peakHeld, 2 * limit);
}

// A compressed body broken part-way ends the same way however its bytes were split on the way:
// the peer sends it as two chunks, split at every point in turn, and whatever the limit, every
// split keeps what the unsplit body keeps and ends as it does.
TEST(HttpIntake, ABrokenCompressedBodyEndsTheSameWayAtEverySplit)
{
    QByteArray plain;
    for (int line = 0; line < 60; ++line)
        plain += "Camera " + QByteArray::number(line * 7919 % 1000) + " is on program\n";
    QByteArray body = qCompress(plain).mid(4);
    body[body.size() / 2] = char(body[body.size() / 2] ^ 0x5A);
    const auto chunk = [](const QByteArray &bytes) -> QByteArray {
        return bytes.isEmpty() ? QByteArray()
                               : QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    };
    QList<QByteArray> answers;
    for (qsizetype cut = 0; cut < body.size(); ++cut)
        answers.append("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: deflate\r\n\r\n" +
                       chunk(body.left(cut)) + chunk(body.mid(cut)) + "0\r\n\r\n");
    for (const qint64 bodyLimit : {qint64(limit), qint64(plain.size() / 4)}) {
        HostileHttpPeer peer(answers);
        HttpIntake intake;
        std::optional<HttpAnswer> whole;
        for (qsizetype cut = 0; cut < body.size(); ++cut) {
            HttpRequest asked = request(peer);
            asked.bodyLimit = bodyLimit;
            const HttpAnswer answer = TestSupport::run(intake.send(asked));
            if (!whole) {
                whole = answer;
                continue;
            }
            ASSERT_EQ(answer.outcome, whole->outcome) << "split at " << cut << ", limit " << bodyLimit;
            ASSERT_EQ(answer.body, whole->body) << "split at " << cut << ", limit " << bodyLimit;
        }
        if (bodyLimit == limit) {
            EXPECT_EQ(whole->outcome, Outcome::unreadable);
            EXPECT_EQ(whole->description, HttpAnswer::brokenBodySentence());
            EXPECT_TRUE(whole->body.isEmpty());
        }
    }
}

class HttpIntakeDeadline : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override { Clock::install(&clock_); }
    void TearDown() override { Clock::install(nullptr); }
    FakeClock clock_;
};

// A peer that trickles or never answers holds a request only to its deadline on the program's
// clock, not for as long as it goes on.
TEST_P(HttpIntakeDeadline, EndsAtTheDeadline)
{
    HostileHttpPeer peer(GetParam());
    HttpIntake intake;
    std::optional<HttpAnswer> answer;
    TestSupport::store(intake.send(request(peer, 5000)), &answer);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return peer.requests() == 1 && peer.bytesSent() >= (GetParam() == Kind::silent ? 0 : 45); }));
    clock_.advance(4999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer);
    clock_.advance(1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, Outcome::timedOut);
    EXPECT_EQ(answer->description, QStringLiteral("The request timed out."));
}

INSTANTIATE_TEST_SUITE_P(Peers, HttpIntakeDeadline, testing::Values(Kind::trickle, Kind::silent));

TEST(HttpIntake, IdleTimeOutEndsAPeerThatSaysNothing)
{
    FakeClock clock;
    Clock::install(&clock);
    HostileHttpPeer peer(Kind::silent);
    HttpIntake intake;
    HttpRequest asked = request(peer, 5000);
    asked.idleTimeoutMs = 3000;
    std::optional<HttpAnswer> answer;
    TestSupport::store(intake.send(asked), &answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.requests() == 1; }));
    clock.advance(3000);
    Clock::install(nullptr);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, Outcome::timedOut);
}

// Ending a client mid-request neither waits for the peer nor for any thread: the awaiting task
// comes back cancelled before the destructor returns.
TEST(HttpIntake, EndsAtOnceWhenDestroyedMidRequest)
{
    HostileHttpPeer peer(Kind::trickle);
    auto intake = std::make_unique<HttpIntake>();
    std::optional<HttpAnswer> answer;
    HttpRequest asked = request(peer);
    TestSupport::store(intake->send(asked), &answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.bytesSent() > 0; }));
    QElapsedTimer took;
    took.start();
    intake.reset();
    EXPECT_LT(took.elapsed(), 500);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, Outcome::cancelled);
}

TEST(HttpIntake, ACancelledTokenEndsItsRequestAlone)
{
    HostileHttpPeer peer(Kind::silent);
    HttpIntake intake;
    HttpRequest asked = request(peer);
    std::optional<HttpAnswer> kept;
    TestSupport::store(intake.send(asked), &kept);
    HttpRequest other = asked;
    other.cancel = CancelToken();
    std::optional<HttpAnswer> cancelled;
    TestSupport::store(intake.send(other), &cancelled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.requests() == 2; }));
    other.cancel.cancel();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->outcome, Outcome::cancelled);
    EXPECT_FALSE(kept);
    EXPECT_EQ(intake.requestsInFlight(), 1);
}

TEST(HttpIntake, GivesTheStatusHeadersAndBodyOfAnAnswer)
{
    HostileHttpPeer peer(Kind::fixed,
                         HostileHttpPeer::answer(401, "nope", "WWW-Authenticate: Digest realm=\"x\"\r\n"));
    HttpIntake intake;
    HttpRequest asked = request(peer);
    asked.method = "POST";
    asked.body = "{}";
    asked.headers = {{"Content-Type", "application/json"}};
    for (int round = 0; round < 2; ++round) {
        const Exchange run = runOnce(intake, asked);
        ASSERT_TRUE(run.answer);
        EXPECT_EQ(run.answer->outcome, Outcome::answered);
        EXPECT_EQ(run.answer->status, 401);
        EXPECT_EQ(run.answer->header("www-authenticate"), QByteArray("Digest realm=\"x\""));
        EXPECT_EQ(run.answer->body, "nope");
    }
    // The second request went over the same connection.
    EXPECT_EQ(peer.requests(), 2);
}

TEST(HttpIntake, NamesARefusedConnection)
{
    HttpIntake intake;
    HttpRequest asked;
    asked.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(TestSupport::closedPort()));
    asked.bodyLimit = limit;
    asked.timeoutMs = 5000;
    const Exchange run = runOnce(intake, asked);
    ASSERT_TRUE(run.answer);
    EXPECT_EQ(run.answer->outcome, Outcome::refused);
    EXPECT_EQ(run.answer->networkError, NetworkError::posix(ECONNREFUSED));
}

} // namespace

namespace {

QByteArray gzipped(const QByteArray &plain)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(plain.size())) + 32), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

// A gzip body whose stated length ends inside its stream is no whole answer: it is unreadable,
// with its sentence, and none of it is kept. One of several members is read whole, each member
// in turn.
TEST(HttpIntake, AGzipBodyCutShortIsUnreadableAndEveryMemberIsRead)
{
    const QByteArray first = QByteArray("{\"name\": \"Camera 1\", \"value\": \"").repeated(40) + "\"}";
    const QByteArray second = QByteArray("Program ").repeated(300);
    const QByteArray packed = gzipped(first);
    const auto gzipAnswer = [](const QByteArray &body) {
        return HostileHttpPeer::answer(200, body, "Content-Encoding: gzip\r\n");
    };
    HostileHttpPeer peer({gzipAnswer(packed.left(packed.size() / 2)), gzipAnswer(packed + gzipped(second))});
    HttpIntake intake;
    const HttpAnswer cut = TestSupport::run(intake.send(request(peer)));
    EXPECT_EQ(cut.outcome, Outcome::unreadable);
    EXPECT_EQ(cut.description, HttpAnswer::brokenBodySentence());
    EXPECT_TRUE(cut.body.isEmpty());
    const HttpAnswer members = TestSupport::run(intake.send(request(peer)));
    EXPECT_EQ(members.outcome, Outcome::answered) << members.description.toStdString();
    EXPECT_EQ(members.body, first + second);
}

// A NUL byte in an answer's head ends the exchange the same way however the head is cut on its
// way: whole, or in two at any of the points that made libcurl end it three different ways.
TEST(HttpIntake, ANulInTheHeadEndsTheSameWayHoweverItArrives)
{
    const QByteArray nul(1, '\0');
    const QByteArray heads[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n" + nul + "\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-Name: a" + nul + "b\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX: 1\r" + nul + "\n\r\n",
    };
    for (const QByteArray &head : heads) {
        for (const qsizetype cut :
             {qsizetype(0), head.indexOf('\0'), head.indexOf('\0') + 1, head.size() - 1}) {
            QList<QByteArray> pieces;
            if (cut > 0)
                pieces.append(head.left(cut));
            pieces.append(head.mid(cut));
            HostileHttpPeer peer(Kind::pieces, pieces);
            HttpIntake intake;
            HttpRequest asked = request(peer);
            asked.method = "HEAD";
            const HttpAnswer answer = TestSupport::run(intake.send(asked));
            EXPECT_EQ(answer.outcome, Outcome::failed) << "cut at " << cut;
            EXPECT_EQ(answer.description, HttpAnswer::nulInHeadSentence()) << "cut at " << cut;
        }
    }
    // In a body, a NUL byte is data.
    HostileHttpPeer peer(Kind::fixed, HostileHttpPeer::answer(200, QByteArray("a\0b", 3)));
    HttpIntake intake;
    EXPECT_EQ(TestSupport::run(intake.send(request(peer))).body, QByteArray("a\0b", 3));
}

// An answer written a byte at a time costs about the passes it costs written whole, not one for
// each byte: each pause lets what comes next gather. Counted in passes over the socket, bounded
// by what the bytes and the time they took allow however fast the machine is.
TEST(HttpIntake, ATrickledAnswerCostsPassesByItsTimeNotByItsBytes)
{
    const QByteArray body(8 * 1024, 'a');
    HostileHttpPeer peer(Kind::bytewise, HostileHttpPeer::answer(200, body));
    HttpIntake intake;
    QElapsedTimer took;
    took.start();
    const HttpAnswer answer = TestSupport::run(intake.send(request(peer, 60000)));
    const qint64 elapsedMs = took.elapsed();
    ASSERT_EQ(answer.outcome, Outcome::answered) << answer.description.toStdString();
    EXPECT_EQ(answer.body, body);
    const qint64 bound =
        2 * (body.size() / HttpIntake::smallPass + 1) + elapsedMs / HttpIntake::trickleGatherMs + 4;
    EXPECT_LE(intake.readPasses(), bound) << "over " << elapsedMs << " ms";
}

// However fast a body comes, one turn of its socket's reader takes no more than its share of it:
// a body that never grows, read to its bound as it came, costs a turn for each share.
TEST(HttpIntake, EachTurnReadsNoMoreThanItsShareOfABody)
{
    HostileHttpPeer peer(Kind::endlessEmptyMembers);
    HttpIntake intake;
    HttpRequest asked = request(peer, 60000);
    asked.bodyLimit = 4 * 1024 * 1024;
    const HttpAnswer answer = TestSupport::run(intake.send(asked));
    EXPECT_EQ(answer.outcome, Outcome::unreadable) << answer.description.toStdString();
    // Each share ends within one of libcurl's writes past its bytes.
    EXPECT_GE(intake.readPasses(), asked.bodyLimit / (HttpIntake::readPerTurn + largestWrite));
}

// libcurl may read an answer before it asks to hear of the socket its request went out on: on a
// kept connection where the answer is there already, it sends the request and reads on at once. An
// answer longer than a turn's share, read that way, waits for its socket's next turn and is read to
// its end, on the same connection.
TEST(HttpIntake, AnAnswerThereBeforeItsSocketIsAskedForIsReadToItsEnd)
{
    // The second answer goes out behind the first, before its request comes; the first is longer
    // than libcurl's first read of it, so that none of the second is read with the first.
    const QByteArray first = HostileHttpPeer::answer(200, QByteArray(3 * largestWrite, 'a'));
    const QByteArray body(3 * HttpIntake::readPerTurn, 'b');
    const QByteArray second = HostileHttpPeer::answer(200, body);
    HostileHttpPeer peer({first + second, QByteArray()});
    HttpIntake intake;
    const HttpAnswer one = TestSupport::run(intake.send(request(peer)));
    ASSERT_EQ(one.outcome, Outcome::answered) << one.description.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.bytesSent() == first.size() + second.size(); }, 5000));
    const qint64 passesBefore = intake.readPasses();
    const HttpAnswer two = TestSupport::run(intake.send(request(peer)));
    EXPECT_EQ(two.outcome, Outcome::answered) << two.description.toStdString();
    EXPECT_TRUE(two.body == body) << two.body.size() << " bytes of " << body.size();
    EXPECT_EQ(peer.connections(), 1);
    // Read a share a turn, as any body is, not all at once for want of a turn to wait for.
    EXPECT_GE(intake.readPasses() - passesBefore, body.size() / (HttpIntake::readPerTurn + largestWrite));
}

// A body that comes faster than it is read takes its share a turn and lets the thread's other
// readers in between: a datagram sent while it floods is taken within a few passes of the loop
// (its socket's announcement comes a pass after it is noticed, and the body's reader may take a
// share on each before the datagram's turn comes), each time; a reader woken first on every pass
// once kept it waiting until the body ended.
TEST(HttpIntake, AFloodingBodyLetsTheThreadsOtherReadersIn)
{
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    int taken = 0;
    TurnReader::datagrams(socket, QStringLiteral("beside"), 16, -1,
                          [&](const QNetworkDatagram &) { ++taken; });
    HostileHttpPeer peer(Kind::endlessEmptyMembers);
    HttpIntake intake;
    HttpRequest asked = request(peer, 60000);
    asked.bodyLimit = 1024 * 1024 * 1024;
    std::optional<HttpAnswer> answer;
    TestSupport::store(intake.send(asked), &answer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return intake.readPasses() > 4; }, 10000));
    QUdpSocket sender;
    int longestWait = 0;
    for (int sent = 1; sent <= 20 && !answer; ++sent) {
        sender.writeDatagram("ping", QHostAddress::LocalHost, socket.localPort());
        int loopPasses = 0;
        for (; taken < sent && loopPasses < 100'000; ++loopPasses)
            QCoreApplication::processEvents();
        ASSERT_EQ(taken, sent) << "the datagram was never taken";
        longestWait = std::max(longestWait, loopPasses);
    }
    EXPECT_FALSE(answer) << "the body was to flood throughout";
    EXPECT_LE(longestWait, 6) << "passes of the loop before a datagram was taken";
    intake.cancelAll();
}

// Every head up to the final answer's is judged: a NUL byte in the final head after an interim
// "100 Continue" ends the exchange the same way however the bytes fall (whole, cut in two at every
// point, a byte a write).
TEST(HttpIntake, ANulInTheFinalHeadAfterAnInterimOneEndsTheSameWayHoweverItArrives)
{
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    const QByteArray nul(1, '\0');
    // The NUL byte as a line of its own, inside a header, and between a line's end and its feed.
    const QByteArray heads[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n" + nul + "\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-Name: a" + nul + "b\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX: 1\r" + nul + "\n\r\n",
    };
    struct Arrival {
        std::string how;
        Kind kind;
        QList<QByteArray> pieces;
    };
    for (const QByteArray &head : heads) {
        const QByteArray answer = interim + head;
        std::vector<Arrival> arrivals{{"whole", Kind::fixed, {answer}},
                                      {"bytewise", Kind::bytewise, {answer}}};
        for (qsizetype cut = 1; cut < answer.size(); ++cut)
            arrivals.push_back(
                {"cut at " + std::to_string(cut), Kind::pieces, {answer.left(cut), answer.mid(cut)}});
        for (const Arrival &arrival : arrivals) {
            HostileHttpPeer peer(arrival.kind, arrival.pieces);
            HttpIntake intake;
            // What ends the exchange is judged, not how soon: a machine running every test at once
            // under the sanitizers gave the peer's thread too few turns to send its second piece
            // within ten seconds.
            const HttpAnswer got = TestSupport::run(intake.send(request(peer, 60000)));
            EXPECT_EQ(got.outcome, Outcome::failed) << arrival.how << " of " << head.indexOf('\0');
            EXPECT_EQ(got.description, HttpAnswer::nulInHeadSentence())
                << arrival.how << " of " << head.indexOf('\0');
        }
    }
}

// A status line without a status code is read from that line alone, never from the heads that
// follow it: the answer ends with the same sentence whole, cut at every point, or a byte a write,
// whatever a later head holds.
TEST(HttpIntake, AHeadWithoutAStatusCodeEndsTheSameWayHoweverItArrives)
{
    const QByteArray nul(1, '\0');
    const QByteArray answers[] = {
        "HTTP/1.1\r\n\r\nHTTP/1.1 103 x\r\nA: " + nul + "\r\n\r\n",
        "HTTP/1.1\r\n\r\n",
        "HTTP/1.1 20\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 OK\r\nContent-Length: 0\r\n\r\n",
    };
    for (const QByteArray &answer : answers) {
        std::vector<std::pair<std::string, QList<QByteArray>>> arrivals{{"whole", {answer}}};
        // Cut after the first byte, and at and after every line feed: inside a status line, between
        // the heads, and inside the next one.
        QList<qsizetype> cuts{1};
        for (qsizetype at = answer.indexOf('\n'); at >= 0; at = answer.indexOf('\n', at + 1))
            cuts << at << at + 1;
        for (const qsizetype cut : cuts) {
            if (cut < answer.size())
                arrivals.push_back({"cut at " + std::to_string(cut), {answer.left(cut), answer.mid(cut)}});
        }
        for (const auto &[how, pieces] : arrivals) {
            HostileHttpPeer peer(Kind::pieces, pieces);
            HttpIntake intake;
            const HttpAnswer got = TestSupport::run(intake.send(request(peer, 60000)));
            EXPECT_EQ(got.outcome, Outcome::failed) << how << " of " << answer.toStdString();
            EXPECT_EQ(got.description, HttpAnswer::noStatusSentence())
                << how << " of " << answer.toStdString();
        }
    }
}

// A head the peer stops inside, before its empty line, ends the same way however its bytes came:
// whole, four bytes a write, or its first byte alone before the rest. One that holds a NUL byte
// is refused for it.
TEST(HttpIntake, AHeadThePeerStopsInsideEndsTheSameWayHoweverItArrives)
{
    const QByteArray nul(1, '\0');
    const QByteArray heads[] = {
        "HTTP/1.1 200 OK\r\nX-Name: a" + nul + "b\r\nContent-Length: 0\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Name: ab",
    };
    for (const QByteArray &head : heads) {
        QList<QByteArray> fourAWrite;
        for (qsizetype at = 0; at < head.size(); at += 4)
            fourAWrite.append(head.mid(at, 4));
        const QList<QList<QByteArray>> arrivals{{head}, fourAWrite, {head.left(1), head.mid(1)}};
        std::optional<HttpAnswer> whole;
        for (const QList<QByteArray> &pieces : arrivals) {
            HostileHttpPeer peer(Kind::piecesThenHangUp, pieces);
            HttpIntake intake;
            const HttpAnswer got = TestSupport::run(intake.send(request(peer, 60000)));
            if (!whole) {
                whole = got;
                continue;
            }
            EXPECT_EQ(got.outcome, whole->outcome) << pieces.size() << " pieces of " << head.indexOf('\0');
            EXPECT_EQ(got.description, whole->description) << pieces.size() << " pieces";
            EXPECT_EQ(got.status, whole->status) << pieces.size() << " pieces";
        }
        if (head.contains('\0'))
            EXPECT_EQ(whole->description, HttpAnswer::nulInHeadSentence());
    }
}

namespace {

// The protocols a TLS client offers in its hello (the ALPN extension), read from its first record.
QList<QByteArray> offeredProtocols(const QByteArray &hello)
{
    const auto byte = [&](qsizetype at) { return at < hello.size() ? qsizetype(uchar(hello[at])) : 0; };
    const auto pair = [&](qsizetype at) { return byte(at) << 8 | byte(at + 1); };
    constexpr int alpn = 16;
    // The record's head, the handshake's, the version and the random.
    qsizetype at = 5 + 4 + 2 + 32;
    at += 1 + byte(at); // session
    at += 2 + pair(at); // cipher suites
    at += 1 + byte(at); // compression methods
    const qsizetype end = std::min(at + 2 + pair(at), hello.size());
    QList<QByteArray> names;
    for (at += 2; at + 4 <= end; at += 4 + pair(at + 2)) {
        if (pair(at) != alpn)
            continue;
        for (qsizetype name = at + 6; name < at + 4 + pair(at + 2); name += 1 + byte(name))
            names.append(hello.mid(name + 1, byte(name)));
    }
    return names;
}

} // namespace

// A secure peer is offered HTTP/1.1 alone: no second transfer shares a connection with one paused
// for its socket's turn, which only its own socket's turn resumes.
TEST(HttpIntake, OffersASecurePeerOneTransferToAConnection)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray hello;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [&hello, socket] { hello += socket->readAll(); });
    });
    HttpIntake intake;
    HttpRequest asked;
    asked.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort()));
    asked.bodyLimit = limit;
    asked.timeoutMs = 10000;
    std::optional<HttpAnswer> answer;
    TestSupport::store(intake.send(asked), &answer);
    const auto recordLength = [&] { return 5 + (qsizetype(uchar(hello[3])) << 8 | uchar(hello[4])); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return hello.size() >= 5 && hello.size() >= recordLength(); }));
    EXPECT_EQ(offeredProtocols(hello), QList<QByteArray>{"http/1.1"});
    intake.cancelAll();
}
