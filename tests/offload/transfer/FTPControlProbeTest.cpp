/*
 * Runs the control-port probe against a fixture deck on loopback and checks the fields it reads
 * and the short error text each failed connection gives. Where the fixture must answer, the probe
 * runs on a pool thread while the test thread turns the event loop. The transcript parser is then
 * fed text directly, with no socket.
 */
#include "offload/transfer/FTPControlProbe.h"

#include "support/HyperDeckFixture.h"

#include <QFutureWatcher>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

// The probe blocks; the deck fixture answers on this thread's event loop meanwhile.
template <typename Work>
auto offThread(Work work)
{
    QFuture future = QtConcurrent::run(work);
    // A timeout here only records a failure; result() below still blocks until the work ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.result();
}

} // namespace

TEST(FTPControlProbe, ReadsIdentityAndTransportStatus)
{
    HyperDeckFixture deck;
    deck.transport.insert(QStringLiteral("status"), QStringLiteral("record"));
    // Read on this thread and captured by value, so the worker never touches the fixture.
    const quint16 port = deck.port();
    const auto probe = offThread([port] {
        return FTPControlProbe::run(QStringLiteral("127.0.0.1"), port, FTPControlProbe::readinessQuestions(),
                                    2);
    });
    ASSERT_TRUE(probe) << qPrintable(probe.error().text());
    EXPECT_EQ(probe->status, QStringLiteral("record"));
    EXPECT_EQ(probe->uniqueID, QStringLiteral("7C2E0D0A1B2C"));
    // Compared before the second conversation, which goes to the same fixture.
    EXPECT_EQ(deck.lines, FTPControlProbe::readinessQuestions());

    const auto identity =
        offThread([port] { return FTPControlProbe::identity(QStringLiteral("localhost"), port, 2); });
    EXPECT_EQ(identity, QStringLiteral("hyperdeck-uid:7C2E0D0A1B2C"));
}

TEST(FTPControlProbe, SilenceAndFailuresLeaveNoIdentity)
{
    HyperDeckFixture deck;
    deck.answers = false;
    const quint16 port = deck.port();
    const auto silent = offThread([port] {
        return FTPControlProbe::run(QStringLiteral("127.0.0.1"), port, FTPControlProbe::identityQuestions(),
                                    0.2);
    });
    // Silence is not an error: the run succeeds with both fields empty.
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->uniqueID, std::nullopt);
    EXPECT_EQ(silent->status, std::nullopt);

    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const int free = closed.serverPort();
    // Closing the listener leaves a port number that refuses connections, so these runs need no
    // event loop and stay on this thread.
    closed.close();
    EXPECT_EQ(FTPControlProbe::run(QStringLiteral("127.0.0.1"), free, {}, 1).error().text(),
              QStringLiteral("connect"));
    EXPECT_EQ(FTPControlProbe::run(QStringLiteral("no-such-deck.invalid"), 9993, {}, 1).error().text(),
              QStringLiteral("address"));
    // 70000 is above the highest port, 65535; cut to 16 bits it would become 4464.
    EXPECT_EQ(FTPControlProbe::run(QStringLiteral("127.0.0.1"), 70000, {}, 1).error().text(),
              QStringLiteral("connect"));
    EXPECT_EQ(FTPControlProbe::identity(QStringLiteral("127.0.0.1"), free, 1), std::nullopt);
}

TEST(FTPControlProbe, TranscriptsTable)
{
    // Values lose their surrounding spaces: " ABC " is read as "ABC".
    const auto probe = FTPControlProbe::fromTranscript(QStringLiteral(
        "500 connection info:\r\nmodel: X\r\n\r\n208 transport info:\r\n  status: play \r\n\r\n"
        "204 device info:\r\nunique id:  ABC \r\n\r\n"));
    EXPECT_EQ(probe.status, QStringLiteral("play"));
    EXPECT_EQ(probe.uniqueID, QStringLiteral("ABC"));
    EXPECT_EQ(FTPControlProbe::fromTranscript(QStringLiteral("garbage\r\n")).uniqueID, std::nullopt);
}
