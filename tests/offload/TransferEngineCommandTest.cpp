#include "TransferEngineFixture.h"

#include "support/HyperDeckFixture.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>

TEST_F(TransferEngineTest, CommandsAreSplitAtSpacesAndMatchedExactly)
{
    make({"Deck A"});
    connectDestination();
    const QString id = deck(0)->idText();
    deck(0)->files = {clip("/1/a b.mov", 10, Kind::listed), clip("/1/c.mov", 10, Kind::listed),
                      clip("/1/d.mov", 10, Kind::listed)};
    setRunState(QStringLiteral("paused")); // so that nothing starts copying
    command(QStringLiteral("Pause"));
    command(QStringLiteral("transfer ") + id.toLower() + QStringLiteral(" /1/c.mov"));
    EXPECT_EQ(file(0, 1).state, Kind::listed) << "lower-case ids match no deck";

    command(QStringLiteral("transfer  ") + id + QStringLiteral(" /1/a b.mov") + QChar(1) +
            QStringLiteral("/1/c.mov"));
    EXPECT_EQ(file(0, 0).state, Kind::active);
    EXPECT_EQ(file(0, 1).state, Kind::queued);
    EXPECT_EQ(file(0, 2).state, Kind::listed);

    command(QStringLiteral("transfer ") + id + QStringLiteral("  /1/d.mov"));
    EXPECT_EQ(file(0, 2).state, Kind::listed) << "the second space belongs to the path";
    EXPECT_EQ(deck(0)->status, QStringLiteral("could not find  /1/d.mov on this deck — press Refresh"));
}

TEST_F(TransferEngineTest, RandomLinesDoWhatTheirVerbSaysOrNothing)
{
    make({"Deck A"});
    deck(0)->files = {clip("/1/a.mov", 10, Kind::verified)};
    auto *random = QRandomGenerator::global();
    const QStringList harmless{"", " ", "xyzzy", "\t", "PAUSE", "transfer", "expect", "rename-folder"};
    for (int i = 0; i < 2000; ++i) {
        QString line = harmless[random->bounded(int(harmless.size()))];
        const int extra = random->bounded(40);
        for (int k = 0; k < extra; ++k)
            line += QChar(char16_t(random->bounded(1, 0x3000)));
        if (line.startsWith(QStringLiteral("expect ")) || line.startsWith(QStringLiteral("transfer ")) ||
            line.startsWith(QStringLiteral("rename-folder ")))
            continue;
        command(line);
    }
    EXPECT_EQ(file(0, 0).state, Kind::verified);
    EXPECT_EQ(engine->runState(), QStringLiteral("idle"));
    EXPECT_EQ(engine->generation(), 0);
}

TEST_F(TransferEngineTest, PerformQueuesTheCommandForTheEnginesThread)
{
    make({"Deck A"});
    engine->perform(QStringLiteral("pause"));
    EXPECT_EQ(engine->runState(), QStringLiteral("idle"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(engine->runState(), QStringLiteral("paused"));
}

TEST_F(TransferEngineTest, QueueingByDeckFollowsEachStatesRule)
{
    struct Case {
        Kind from;
        bool recopy;
        Kind to;
        qint64 doneAfter;
        bool recopyMark;
    };
    const QList<Case> cases{
        {Kind::listed, false, Kind::queued, 0, false},        {Kind::failed, false, Kind::queued, 0, false},
        {Kind::partial, false, Kind::queued, 40, false},      {Kind::done, false, Kind::done, 100, false},
        {Kind::verified, false, Kind::verified, 100, false},  {Kind::partial, true, Kind::queued, 0, false},
        {Kind::verified, true, Kind::queued, 0, true},        {Kind::already, true, Kind::queued, 0, true},
        {Kind::verifying, true, Kind::verifying, 100, false},
    };
    for (const Case &c : cases) {
        make({"Deck A", "Deck B"});
        connectDestination();
        setRunSeq(4);
        const qint64 done = c.from == Kind::partial ? 40 : 100;
        deck(1)->files = {clip("/1/busy.mov", 10, Kind::active)}; // keeps both decks from starting a copy
        deck(1)->working = true;
        deck(0)->files = {clip("/1/a.mov", 100, c.from, done)};
        command(c.recopy ? QStringLiteral("transfer-again-deck ") + deck(0)->idText()
                         : QStringLiteral("transfer-deck ") + deck(0)->idText());
        const auto &f = file(0, 0);
        EXPECT_EQ(f.state, c.to) << int(c.from) << c.recopy;
        EXPECT_EQ(f.done, c.doneAfter) << int(c.from) << c.recopy;
        EXPECT_EQ(f.recopy, c.recopyMark) << int(c.from) << c.recopy;
        EXPECT_EQ(f.verifiedBefore, c.recopyMark && c.from == Kind::verified);
        if (c.to == Kind::queued) {
            EXPECT_EQ(f.run, 4) << "joins the run under way";
        }
        EXPECT_EQ(engine->runState(), QStringLiteral("running"));
    }
}

TEST_F(TransferEngineTest, AMismatchedFailedClipIsQueuedForASecondCopy)
{
    make({"Deck A"});
    connectDestination();
    deck(0)->files = {clip("/1/a.mov", 100, Kind::failed)};
    file(0, 0).contentMismatched = true;
    setRunState(QStringLiteral("paused"));
    command("transfer-again");
    EXPECT_TRUE(file(0, 0).recopy);
    EXPECT_FALSE(file(0, 0).contentMismatched);
    EXPECT_EQ(engine->runSeq(), 1);
}

TEST_F(TransferEngineTest, QueueingWithoutADestinationExplainsAndQueuesNothing)
{
    make({"Deck A"});
    deck(0)->files = {clip("/1/a.mov", 100, Kind::listed)};
    command("transfer-all");
    EXPECT_EQ(file(0, 0).state, Kind::listed);
    EXPECT_EQ(engine->runState(), QStringLiteral("idle"));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.front().value(QStringLiteral("xfer.destination status")),
              QStringLiteral("not connected to the server yet — press Refresh, or check "
                             "the address and login in this device's settings"));
    EXPECT_EQ(engine->destinationStatus(), QStringLiteral("checking…"))
        << "and the destination is checked again";
}

TEST_F(TransferEngineTest, ExpectSetsTheIdentityAndListsAgainOnlyWhenItMatters)
{
    make({"Deck A"});
    const QString id = deck(0)->idText();
    deck(0)->uniqueID = QStringLiteral("hyperdeck-uid:A1");
    deck(0)->files = {clip("/1/a.mov", 100, Kind::listed)};
    const int listings = deck(0)->listingSeq;
    command(QStringLiteral("expect ") + id + QStringLiteral(" \t hyperdeck-uid:A1 \u00a0"));
    EXPECT_EQ(deck(0)->source.hardwareID, QStringLiteral("hyperdeck-uid:A1"));
    command(QStringLiteral("expect ") + id);
    EXPECT_EQ(deck(0)->source.hardwareID, std::nullopt);
    EXPECT_EQ(deck(0)->listingSeq, listings);
}

TEST_F(TransferEngineTest, EraseRequestsAreRefusedUntilTheDeckCanBeVouchedFor)
{
    const auto clips = [](int count, Kind state) {
        QList<TransferEngine::ClipFile> list;
        for (int i = 0; i < count; ++i)
            list << clip(QStringLiteral("/1/C%1.mov").arg(i), 10, state);
        return list;
    };
    struct Case {
        const char *what;
        QList<TransferEngine::ClipFile> files;
        bool working;
        QString verb;
        QString sentence;
    };
    const QString unverified = QStringLiteral(" not verified on the server yet ");
    const QList<Case> cases{
        {"no clips",
         {},
         false,
         "format-force",
         "there are no clips listed for this deck, so there is nothing this app "
         "can vouch for. Press Refresh first."},
        {"one listed", clips(1, Kind::listed), false, "format",
         "1 clip on this deck is" + unverified + "(C0.mov). Transfer them first."},
        {"three landed", clips(3, Kind::done), false, "format",
         "3 clips on this deck are" + unverified +
             "(C0.mov, C1.mov, C2.mov). They are on the server, but this app has not read them back to prove "
             "they are "
             "the deck's own bytes — press Verify on Server."},
        {"five mixed", clips(2, Kind::already) + clips(3, Kind::failed), false, "format",
         "5 clips on this deck are" + unverified +
             "(C0.mov, C1.mov, C0.mov, …). Transfer the ones that have not landed, then press Verify on "
             "Server for "
             "the rest."},
        {"transferring", clips(2, Kind::verified), true, "format-force",
         "this deck is transferring. Let it finish first."},
    };
    for (const Case &c : cases) {
        make({"Deck A"});
        deck(0)->files = c.files;
        deck(0)->working = c.working;
        command(c.verb + u' ' + deck(0)->idText());
        EXPECT_EQ(deck(0)->formatState, c.sentence) << c.what;
        EXPECT_FALSE(deck(0)->formatting) << c.what;
        EXPECT_FALSE(reports.isEmpty()) << c.what;
    }
    log->waitForDiskIdle();
    EXPECT_EQ(log->entries(false).size(), cases.size());
    EXPECT_EQ(log->entries(false).front().kind, ActivityLogEntry::Kind::eraseFailed);
}

TEST_F(TransferEngineTest, ASecondEraseWhileOneRunsDoesNothingButLeaveANote)
{
    HyperDeckFixture control;
    control.transport.insert(QStringLiteral("status"), QStringLiteral("record"));
    makeWith({{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}}, {},
             closedPort(), control.port());
    deck(0)->files = {clip("/1/a.mov", 10, Kind::verified)};
    command("format " + deck(0)->idText() + " HFS+");
    EXPECT_TRUE(deck(0)->formatting);
    EXPECT_EQ(deck(0)->formatState, QStringLiteral("working: Checking this deck is not recording…"));
    EXPECT_FALSE(last().value(key(0, ".formatStarted")).isEmpty());
    reports.clear();
    command("format " + deck(0)->idText());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(deck(0)->formatState, QStringLiteral("working: Checking this deck is not recording…"));
    EXPECT_EQ(log->entries(false).size(), 1);
    EXPECT_EQ(log->entries(false).front().reason,
              QStringLiteral("Erase was pressed again while an erase was already running on this deck. "
                             "The first one is still going; the second did nothing."));

    // The first run goes on alone and ends at the deck's answer: recording, nothing erased.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deck(0)->formatting; }, 10000));
    EXPECT_EQ(deck(0)->formatState,
              QStringLiteral(
                  "this deck is recording. Nothing was erased. Stop the recording and press Erase again."));
    EXPECT_EQ(control.count(QStringLiteral("transport info")), 1);
    EXPECT_EQ(log->entries(false).size(), 2);
    EXPECT_EQ(deck(0)->files.size(), 1);

    command("format 00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(log->entries(false).front().device, QStringLiteral("Offload"));
}
