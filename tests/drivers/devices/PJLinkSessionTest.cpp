// Conversations with a projector fixture on loopback: the lines on the wire, the password
// challenge, odd answers and endings, and the failures with their sentences, on fake time.
#include "PJLinkFixture.h"

#include "core/RunDetached.h"
#include "drivers/devices/PJLinkSession.h"
#include "drivers/runtime/DeviceConnection.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A class-one read command; anything else is spelled out where it is used.
PJLinkCommand query(const char *name)
{
    return PJLinkCommand{QLatin1Char('1'), QLatin1String(name), QStringLiteral("?")};
}

// Runs single conversations without a driver, so failures can be seen as the session reports them.
// A conversation writes to result and answers while it runs, and both live as long as the test.
class PJLinkSessionTest : public ::testing::Test {
protected:
    FakeClock clock;
    PJLinkFixture projector;
    // Two layers: the optional is empty while the conversation runs, and the Result inside then
    // tells success from failure.
    std::optional<PJLinkSession::Result> result;
    // Filled through a pointer as answers come in, so it also holds what arrived before a failure.
    // converse() clears neither this nor result; a test that converses repeatedly has to reset
    // what it checks.
    QList<PJLinkAnswer> answers;

    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    void converse(const QList<PJLinkCommand> &commands, const QString &password = {}, int port = -1)
    {
        // Started detached, so a conversation that waits for a time-out leaves result empty
        // instead of blocking the test. A negative port stands for the fixture's own.
        runDetached(TestSupport::store(PJLinkSession::converse(QStringLiteral("127.0.0.1"),
                                                               port < 0 ? projector.port() : port, password,
                                                               commands, &answers),
                                       &result));
        LoopbackWire::settle();
    }
    void pass(qint64 ms)
    {
        // One jump, not small steps, so a test can stop one millisecond short of a time-out and
        // then cross it.
        clock.advance(ms);
        LoopbackWire::settle();
    }
    QString failure() const
    {
        // Tells three states apart in one text: still running, ended well, or the sentence of the
        // failure. Comparing with "(none)" therefore also catches a conversation that never ended.
        if (!result)
            return QStringLiteral("(running)");
        return *result ? QStringLiteral("(none)") : result->error().sentence(QStringLiteral("Hall"));
    }
};

TEST_F(PJLinkSessionTest, SendsOneLineAtATimeAndCollectsAnswers)
{
    projector.projectorClass = 2;
    converse({query("POWR"), query("INPT"), PJLinkCommand{QLatin1Char('2'), "INNM", "?31"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(failure(), QStringLiteral("(none)"));
    EXPECT_EQ(projector.received, QStringList({"%1POWR ?", "%1INPT ?", "%2INNM ?31"}));
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers.at(0), (PJLinkAnswer{"POWR", "1", std::nullopt}));
    // The answer line to INNM does not name the input it is about; the subject is taken from the
    // command's own "?31".
    EXPECT_EQ(answers.at(2).subject, QStringLiteral("31"));
}

TEST_F(PJLinkSessionTest, DigestLeadsTheFirstLineOnly)
{
    projector.password = QStringLiteral("JBMIAProjectorLink");
    converse({query("POWR"), query("INPT")}, QStringLiteral("JBMIAProjectorLink"));
    EXPECT_EQ(failure(), QStringLiteral("(none)"));
    // The fixture's default random text and this password are the pair of the standard's example,
    // which is why the digest is a known constant. It stands directly before the percent sign,
    // with no space.
    EXPECT_EQ(projector.received, QStringList({"5d8409bc1c3fa39749434aa3a5c38682%1POWR ?", "%1INPT ?"}));
}

TEST_F(PJLinkSessionTest, OpenProjectorGetsNoDigestEvenWithAPassword)
{
    converse({query("POWR")}, QStringLiteral("secret"));
    // The greeting decides, not the password at hand: after "PJLINK 0" the line goes out bare.
    EXPECT_EQ(projector.received, QStringList({"%1POWR ?"}));
}

TEST_F(PJLinkSessionTest, GreetingsThatEndTheConversation)
{
    struct Case {
        const char *greeting;
        const char *password;
        const char *sentence;
    };
    // The quoted greeting is cut after 40 characters, which is why the SSH line ends at "of w". A
    // challenge with seven digits counts as not PJLink, even though a password is there.
    const Case cases[] = {
        {"PJLINK ERRA", "x", "Hall refused the PJLink password. Check it in this device's settings."},
        {"PJLINK 1 498e4a67", "", "Hall asks for a PJLink password. Set it in this device's settings."},
        {"PJLINK 1 498e4a6", "x",
         "Hall answered, but not as a PJLink projector (it said “PJLINK 1 498e4a6”)."},
        {"pjlink 0", "", "Hall answered, but not as a PJLink projector (it said “pjlink 0”)."},
        {"SSH-2.0-OpenSSH_9.2 and a long tail of words after it", "",
         "Hall answered, but not as a PJLink projector (it said “SSH-2.0-OpenSSH_9.2 and a long tail of "
         "w”)."},
    };
    for (const Case &c : cases) {
        projector.greeting = QLatin1String(c.greeting);
        projector.received.clear();
        result.reset();
        converse({query("POWR")}, QLatin1String(c.password));
        // Read as UTF-8 because the sentences contain curly quotes. The next check makes sure no
        // command went out after such a greeting.
        EXPECT_EQ(failure(), QString::fromUtf8(c.sentence)) << c.greeting;
        EXPECT_TRUE(projector.received.isEmpty()) << c.greeting;
    }
}

TEST_F(PJLinkSessionTest, WrongDigestIsRefusedInPlaceOfTheAnswer)
{
    projector.password = QStringLiteral("right");
    converse({query("POWR")}, QStringLiteral("wrong"));
    // The fixture sends "PJLINK ERRA" where the POWR answer belongs and then closes. The refusal
    // has to win over the closing, or the user would read only that the connection was closed.
    EXPECT_EQ(failure(),
              QStringLiteral("Hall refused the PJLink password. Check it in this device's settings."));
}

TEST_F(PJLinkSessionTest, ReadsAnyLineEndAndSkipsStrayAndLowerCaseLines)
{
    // The fixture ends its greeting with the same bytes, so this covers both kinds of line. With
    // "\r\n" the second byte must not turn into an answer of its own.
    for (const char *end : {"\r", "\n", "\r\n"}) {
        projector.lineEnd = end;
        projector.lowerCase = true;
        // A well-formed answer, but to a command that was not asked; it has to be passed over
        // without ending the wait for POWR.
        projector.strayBeforeAnswer = QStringLiteral("%1INPT=31");
        answers.clear();
        result.reset();
        converse({query("POWR")});
        EXPECT_EQ(failure(), QStringLiteral("(none)"));
        EXPECT_EQ(answers, (QList<PJLinkAnswer>{{"POWR", "1", std::nullopt}})) << end;
    }
}

TEST_F(PJLinkSessionTest, ClosingKeepsTheAnswersBeforeIt)
{
    projector.closeAfterAnswer = true;
    converse({query("POWR"), query("INPT"), query("AVMT")});
    // The first answer is complete before the line closes, so it is kept although the conversation
    // as a whole fails at INPT.
    EXPECT_EQ(failure(), QStringLiteral("Hall closed the connection."));
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(PJLinkSessionTest, SilenceRunsIntoEachTimeOut)
{
    projector.silent = true;
    converse({query("POWR")});
    EXPECT_FALSE(result);
    // Checks the limit from both sides: still running at 4999 ms, failed at 5000 ms.
    pass(4999);
    EXPECT_FALSE(result);
    pass(1);
    EXPECT_EQ(failure(), QStringLiteral("Hall did not answer POWR within 5 seconds."));

    // Now not even a greeting comes, which has a time-out and a sentence of its own. The result is
    // emptied first so that the old failure cannot be read again.
    projector.mute = true;
    result.reset();
    converse({query("POWR")});
    pass(5000);
    EXPECT_EQ(failure(), QStringLiteral("Hall did not answer with its PJLink greeting."));
}

TEST_F(PJLinkSessionTest, OverlongLineIsNotPJLink)
{
    // Without a line end the greeting never becomes a line, so only its length counts. 4096 bytes
    // are still allowed and run into the greeting's time-out; with 4097 the conversation fails
    // before any fake time passes.
    projector.lineEnd = "";
    projector.greeting = QString(4096, QLatin1Char('x'));
    converse({query("POWR")});
    EXPECT_FALSE(result) << "4096 bytes still wait for their line end";
    pass(5000);
    EXPECT_EQ(failure(), QStringLiteral("Hall did not answer with its PJLink greeting."));

    projector.greeting = QString(4097, QLatin1Char('x'));
    result.reset();
    converse({query("POWR")});
    EXPECT_EQ(failure(),
              QStringLiteral("Hall answered, but not as a PJLink projector (it said “a line longer than any "
                             "PJLink answer”)."));
}

// A projector may send several long lines in one go; each is within the bound however the reads
// cut them.
TEST_F(PJLinkSessionTest, LongLinesArrivingTogetherAreEachWithinTheBound)
{
    // Each stray line has 4007 characters, under the 4096 allowed, but three together are well
    // over it. The bound must apply to a line, not to all that has been received. The last one
    // gets its line end from the fixture.
    const QString stray = QStringLiteral("%1XXXX=") + QString(4000, QLatin1Char('a'));
    projector.greeting = QStringLiteral("PJLINK 0\r") + stray + u'\r' + stray + u'\r' + stray;
    converse({query("POWR")});
    ASSERT_TRUE(result);
    EXPECT_EQ(failure(), QStringLiteral("(none)"));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0).command, QStringLiteral("POWR"));
}

// A reply may be cut anywhere and may bring more lines than one read holds, or lines and a
// failure in one read: each wake-up that brings about reaches the waiting step once, the lines
// before a failure are answers, and the failure then ends the conversation.
TEST_F(PJLinkSessionTest, RepliesInPiecesWithManyLinesOrAnOverlongOneAreReadInOrder)
{
    // One byte past what a line may hold, and without a line end.
    const QByteArray overlong(PJLinkSession::bufferLimit + 1, 'x');
    QByteArray strays;
    // Grows in lines of 68 bytes to at least one and a half times what a single read takes, so the
    // answer behind them cannot arrive in the first read.
    while (strays.size() < 3 * DeviceConnection::receiveChunk / 2)
        strays += "%1XXXX=" + QByteArray(60, 'a') + '\r';
    const QString tooLong = QStringLiteral(
        "Hall answered, but not as a PJLink projector (it said “a line longer than any PJLink answer”).");
    const struct {
        const char *name;
        QList<QByteArray> pieces;
        qsizetype answered;
        QString failure;
    } cases[] = {
        {"more stray lines than one read holds", {strays + "%1PO", "WR=1\r"}, 3, QStringLiteral("(none)")},
        {"a line and the overflow in one piece", {"%1PO", "WR=1\r" + overlong}, 1, tooLong},
        {"two lines, then the overflow", {"%1POWR=1\r%1IN", "PT=31\r" + overlong}, 2, tooLong},
        {"the overflow cut across pieces",
         {"%1POWR=1\r" + overlong.left(3000), overlong + "\r%1INPT=31\r"},
         1,
         tooLong},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only POWR is answered in pieces; INPT and AVMT get the fixture's normal replies, which
        // make up the three answers of the first case.
        projector.piecesFor = {{QStringLiteral("POWR"), c.pieces}};
        answers.clear();
        result.reset();
        converse({query("POWR"), query("INPT"), query("AVMT")});
        // A reply after a burst this size may still be on its way once the wire looks quiet; its
        // time-outs run on fake time, so only the reply can end the wait.
        ASSERT_TRUE(QTest::qWaitFor([this] { return result.has_value(); }, 5000));
        EXPECT_EQ(failure(), c.failure);
        // Asserted before the first answer is looked at, since at(0) on an empty list would abort
        // the run.
        ASSERT_EQ(answers.size(), c.answered);
        EXPECT_EQ(answers.at(0).command, QStringLiteral("POWR"));
        EXPECT_EQ(answers.at(0).value, QStringLiteral("1"));
    }
}

TEST_F(PJLinkSessionTest, RefusedConnectionFailsAtOnce)
{
    converse({query("POWR")}, {}, TestSupport::closedPort());
    // No fake time has passed, so the failure comes from the refused connection itself and not
    // from a time-out. The result must exist before its error is read.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->error().is<PJLinkFailure::Transport>()) << failure().toStdString();
    EXPECT_TRUE(failure().contains(QStringLiteral("127.0.0.1"))) << failure().toStdString();
}

} // namespace
