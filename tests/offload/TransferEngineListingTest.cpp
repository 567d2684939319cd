#include "TransferEngineFixture.h"

#include "offload/HyperDeckTransferConfig.h"
#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/DeckListing.h"
#include "offload/transfer/FTPAbort.h"
#include "offload/transfer/FTPDestination.h"
#include "support/HyperDeckFixture.h"
#include "transfer/FtpPeers.h"
#include "transfer/HostileDeck.h"
#include "transfer/TransferTestFiles.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using TransferTestFiles::fileBytes;
using TransferTestFiles::writeFile;

namespace {

const QString deckUnit = QStringLiteral("hyperdeck-uid:7C2E0D0A1B2C");
const QString otherUnit = QStringLiteral("hyperdeck-uid:0000DEADBEEF");

} // namespace

// A deck served by vsftpd, its control port by the HyperDeck fixture, and a folder destination.
class DeckListingTest : public TransferEngineTest {
protected:
    void SetUp() override
    {
        TransferEngineTest::SetUp();
        ASSERT_TRUE(ftp.startVsftpd()) << qPrintable(ftp.failure());
        ftp.put(QStringLiteral("/A001.mov"), "clip");
        ftp.put(QStringLiteral("/2/B10.mov"), "clip-ten");
        ftp.put(QStringLiteral("/2/B2.mov"), "clip-two");
        ftp.put(QStringLiteral("/._A001.mov"), "resource fork");
        // Recorded times, as MDTM gives them, decide the order before folders and names do.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        stamp(QStringLiteral("/2/B10.mov"), now.addSecs(-3600));
        stamp(QStringLiteral("/2/B2.mov"), now.addSecs(-1800));
        stamp(QStringLiteral("/A001.mov"), now);
        landingRoot = dir.filePath(QStringLiteral("landing"));
        QDir().mkpath(landingRoot);
    }

    void stamp(const QString &path, const QDateTime &at)
    {
        QFile file(ftp.root() + path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
    }

    void start(std::optional<QString> hardwareID = std::nullopt, int controlPort = -1)
    {
        source.hardwareID = std::move(hardwareID);
        makeWith({source}, {}, ftp.port(), controlPort < 0 ? control.port() : controlPort);
    }

    // The destination as a successful check leaves it, with the folders it read.
    void resolveLanding()
    {
        auto volume = std::make_shared<VolumeDestination>(landingRoot);
        const auto read = DeckFolders::readMarkers(*volume);
        ASSERT_TRUE(read);
        memory() = TransferEngine::ServerMemory{read->folders, read->index};
        useLanding(volume);
    }

    // Lists the deck and waits for the result to be applied.
    void listed()
    {
        listDeck(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->status != QStringLiteral("listing…"); }, 15000));
    }

    QStringList clips() const
    {
        QStringList list;
        for (const auto &clip : deck(0)->files)
            list << clip.path + u' ' + clip.stateText();
        return list;
    }

    FtpPeer ftp;
    HyperDeckFixture control;
    TransferSource source{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    QString landingRoot;
};

TEST_F(DeckListingTest, FindsClipsMarksLandedOnesAndClaimsTheConfirmedDecksFolder)
{
    const QString folder = landingRoot + QStringLiteral("/Deck A (127.0.0.1)");
    writeFile(folder + QStringLiteral("/A001.mov"), "clip"); // landed at full length
    writeFile(folder + QStringLiteral("/B2.mov"), "cl"); // short
    start(deckUnit);
    resolveLanding();
    listed();
    EXPECT_EQ(clips(), (QStringList{"/2/B10.mov listed", "/2/B2.mov listed", "/A001.mov already"}));
    EXPECT_EQ(deck(0)->status, QStringLiteral("3 clips"));
    EXPECT_EQ(deck(0)->summary, QStringLiteral("3 clips"));
    EXPECT_EQ(deck(0)->uniqueID, deckUnit);
    EXPECT_EQ(deck(0)->folderResolvedFor, landingPath());
    EXPECT_EQ(deck(0)->files[0].modified.size(), 14) << "the recorded time comes from MDTM";
    EXPECT_EQ(deck(0)->files[0].landing, QStringLiteral("B10.mov"));
    EXPECT_TRUE(deck(0)->markerWritten);
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/.vantrel-deck")), deckUnit.toUtf8() + '\n');
    EXPECT_EQ(memory()->index.value(deckUnit), QStringLiteral("Deck A (127.0.0.1)"));
    EXPECT_EQ(control.lines, QStringList{QStringLiteral("device info")});

    // A verified clip keeps its mark; a listed one takes the new record.
    deck(0)->files[1].state = Kind::verified;
    deck(0)->files[1].proof = ClipProof::whole;
    writeFile(folder + QStringLiteral("/B10.mov"), "clip-ten");
    ftp.put(QStringLiteral("/2/new.mov"), "x");
    const int checkSeq = deck(0)->checkSeq;
    listed();
    EXPECT_EQ(
        clips(),
        (QStringList{"/2/B10.mov already", "/2/B2.mov verified", "/A001.mov already", "/2/new.mov listed"}));
    EXPECT_EQ(deck(0)->files[1].proof, ClipProof::whole);
    EXPECT_EQ(deck(0)->checkSeq, checkSeq + 1);
}

TEST_F(DeckListingTest, AnUnconfirmedEntryIsListedWithoutClaimingOrTrustingItsFolder)
{
    QDir().mkpath(landingRoot + QStringLiteral("/Deck A (127.0.0.1)"));
    start(std::nullopt, closedPort());
    resolveLanding();
    listed();
    EXPECT_EQ(deck(0)->files.size(), 3);
    EXPECT_FALSE(deck(0)->held);
    EXPECT_EQ(deck(0)->uniqueID, std::nullopt);
    EXPECT_EQ(deck(0)->folderResolvedFor, QString());
    EXPECT_FALSE(deck(0)->markerWritten);
    EXPECT_FALSE(QFile::exists(landingRoot + QStringLiteral("/Deck A (127.0.0.1)/.vantrel-deck")));
}

TEST_F(DeckListingTest, HoldsForASilentOrDifferentUnitAndRefusesWithoutFolders)
{
    struct Case {
        const char *what;
        std::optional<QString> expected;
        bool silent;
        TransferEngine::HoldKind kind;
        std::optional<QString> identity;
    };
    const QList<Case> cases{
        {"silent control port", deckUnit, true, TransferEngine::HoldKind::unidentified, std::nullopt},
        {"another unit answers", otherUnit, false, TransferEngine::HoldKind::mismatch, deckUnit},
    };
    for (const Case &c : cases) {
        start(c.expected, c.silent ? closedPort() : -1);
        deck(0)->files = {clip("/old.mov", 3, Kind::listed)};
        listed();
        EXPECT_TRUE(deck(0)->held) << c.what;
        EXPECT_EQ(deck(0)->holdKind, c.kind) << c.what;
        EXPECT_EQ(deck(0)->uniqueID, c.identity) << c.what;
        EXPECT_TRUE(deck(0)->files.isEmpty()) << c.what;
        EXPECT_EQ(deck(0)->summary, deck(0)->status) << c.what;
        EXPECT_EQ(log->entries(false).front().kind, ActivityLogEntry::Kind::deckHeld) << c.what;
    }

    // Listed again once the entry expects the unit that answers: the hold is released.
    start(deckUnit);
    deck(0)->held = true;
    deck(0)->holdKind = TransferEngine::HoldKind::mismatch;
    listed();
    EXPECT_FALSE(deck(0)->held);
    EXPECT_EQ(deck(0)->status, QStringLiteral("3 clips"));

    // A destination whose folders could not be read places nothing and keeps the clips.
    start();
    useLanding(std::make_shared<VolumeDestination>(landingRoot));
    deck(0)->files = {clip("/old.mov", 3, Kind::listed)};
    listed();
    EXPECT_EQ(deck(0)->status,
              QStringLiteral(
                  "The server's folders could not be read, so this deck was not listed. Press Refresh."));
    EXPECT_EQ(deck(0)->files.size(), 1);
}

TEST_F(DeckListingTest, AFolderOfAnotherUnitHoldsADeckThatDoesNotSayWhichItIs)
{
    writeFile(landingRoot + QStringLiteral("/Deck A (127.0.0.1)/.vantrel-deck"), otherUnit.toUtf8() + '\n');
    start(std::nullopt, closedPort());
    resolveLanding();
    listed();
    EXPECT_TRUE(deck(0)->held);
    EXPECT_TRUE(
        deck(0)->status.startsWith(QStringLiteral("The folder under this deck's name on the server")));

    // The same deck saying which unit it is gets the name with the last four characters of its id.
    start();
    resolveLanding();
    listed();
    EXPECT_EQ(deck(0)->folder, QStringLiteral("Deck A (127.0.0.1) 1B2C"));
}

TEST_F(DeckListingTest, AFailedListingKeepsTheClipsAndIsLogged)
{
    QTcpServer busy;
    busy.listen(QHostAddress::LocalHost);
    QObject::connect(&busy, &QTcpServer::newConnection, [&] {
        QTcpSocket *peer = busy.nextPendingConnection();
        peer->write("421 Too many users, try later.\r\n");
    });
    source.hardwareID.reset();
    makeWith({source}, {}, busy.serverPort(), closedPort());
    deck(0)->files = {clip("/old.mov", 3, Kind::verified)};
    listed();
    EXPECT_EQ(deck(0)->status, QStringLiteral("421 Too many users, try later."));
    EXPECT_EQ(deck(0)->files.size(), 1);
    const ActivityLogEntry entry = log->entries(false).front();
    EXPECT_EQ(entry.kind, ActivityLogEntry::Kind::deckProblem);
    EXPECT_EQ(entry.phase, ActivityLogEntry::Phase::connect);
    EXPECT_EQ(entry.reason, QStringLiteral("Its clips could not be listed — 421 Too many users, try later."));
}

TEST_F(DeckListingTest, ALateResultOfAnOvertakenListingIsDropped)
{
    start();
    listDeck(0);
    deck(0)->listingSeq += 1; // a rename or a newer listing started meanwhile
    QThreadPool &pool = TransferEngine::listingPool();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool.activeThreadCount() == 0; }, 15000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(deck(0)->status, QStringLiteral("listing…"));
    EXPECT_TRUE(deck(0)->files.isEmpty());
}

// Decks that accept a connection and then say nothing keep their listings waiting; the deck
// beside them is listed all the same, long before their time-outs.
TEST_F(DeckListingTest, StalledDecksHoldBackNoOther)
{
    // They listen at the deck's port on addresses of their own, so all five move to a port free
    // on every one.
    std::vector<std::unique_ptr<QTcpServer>> silent;
    const quint16 port = TestSupport::startOnOwnPort([&](quint16 candidate) {
        silent.clear();
        for (int i = 2; i <= 5; ++i) {
            silent.push_back(std::make_unique<QTcpServer>());
            const QHostAddress host(QStringLiteral("127.0.0.%1").arg(i));
            if (const auto held = TestSupport::listenAt(*silent.back(), host, candidate);
                held != TestSupport::PortTry::started)
                return held;
        }
        return ftp.tryVsftpd(QStringLiteral("127.0.0.1"), candidate);
    });
    ASSERT_GT(port, 0) << qPrintable(ftp.failure());
    QList<TransferSource> sources;
    for (int i = 2; i <= 5; ++i) {
        const QString host = QStringLiteral("127.0.0.%1").arg(i);
        sources << TransferSource{QUuid::createUuid(), QStringLiteral("Stalled ") + host, host, {}};
    }
    sources << source;
    makeWith(sources, {}, ftp.port(), closedPort());
    for (int i = 0; i < sources.size(); ++i)
        listDeck(i);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck(4)->status != QStringLiteral("listing…"); }, 10000));
    EXPECT_EQ(deck(4)->status, QStringLiteral("3 clips"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(deck(i)->status, QStringLiteral("listing…")) << i;
}

// A new listing of a deck (Refresh, a change of sources) ends the one under way, which lets go
// of the deck at once rather than at its time-out.
TEST_F(TransferEngineTest, ANewListingEndsTheOneUnderWay)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> peers;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *peer = silent.nextPendingConnection())
            peers << peer;
    });
    const TransferSource source{
        QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    makeWith({source}, {}, silent.serverPort(), closedPort());
    listDeck(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peers.size() == 1; }, 10000));
    listDeck(0);
    // Well within the 12 s the first listing would otherwise wait for a greeting.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return peers[0]->state() == QAbstractSocket::UnconnectedState; }, 6000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return peers.size() == 2; }, 10000));
    EXPECT_EQ(deck(0)->status, QStringLiteral("listing…"));
}

// The recorded times are asked within the listing's deadline: a deck that trickles its MDTM
// replies (a byte every 5 s, on a clock its thread moves) has its listing stopped there, and the
// clips found are shown with the reason.
TEST_F(TransferEngineTest, AListingEndsAtItsDeadlineWhileTheDeckTricklesRecordedTimes)
{
    SteppedClock stepped;
    Clock::install(&stepped);
    HostileDeck hostile;
    hostile.listing = [](const QString &, const HostileDeck::Send &send) {
        send(QByteArray(HostileDeck::line("A001.mov", 5) + HostileDeck::line("A002.mov", 5) +
                        HostileDeck::line("A003.mov", 5)));
    };
    hostile.modified = [&](const QString &, const HostileDeck::Send &send) {
        for (const char byte : QByteArray("213 20261216211300\r\n")) {
            stepped.advance(5000);
            if (!send(QByteArrayView(&byte, 1)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // one byte at a time
        }
    };
    DeckListingRun::Request request;
    request.source = {QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    request.deckPort = hostile.port();
    request.controlPort = closedPort();
    const DeckListingRun::Outcome outcome = DeckListingRun::run(request);
    const qint64 took = stepped.monotonicMs();
    Clock::install(nullptr);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.text,
              QStringLiteral("3 clips — listing the deck took more than 2 minutes, so it stopped there"));
    ASSERT_EQ(outcome.clips.size(), 3);
    EXPECT_EQ(outcome.clips[0].modified, QStringLiteral("20261216211300")) << "asked in time";
    EXPECT_LE(took, 200'000);
}

namespace {

// An FTP destination that trickles its folder listings, one byte at a time, for as long as a
// listing reads them (within `cap` of real time, so a listing that never lets go still ends), and a
// deck of one clip whose landing the listing then looks for there.
class TricklingDestination {
public:
    explicit TricklingDestination(
        std::function<void()> perByte = [] {}, std::chrono::milliseconds cap = std::chrono::seconds(30))
    {
        deck.listing = [](const QString &, const HostileDeck::Send &send) {
            send(HostileDeck::line("A001.mov", 5));
        };
        server.listing = [this, perByte, cap](const QString &, const HostileDeck::Send &send) {
            lists += 1;
            const auto until = std::chrono::steady_clock::now() + cap;
            while (std::chrono::steady_clock::now() < until) {
                perByte();
                if (!send("x"))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
    }
    std::shared_ptr<TransferDestination> destination() const
    {
        return std::make_shared<FTPDestination>(QStringLiteral("127.0.0.1"), server.port(), QString(),
                                                QString(), QStringLiteral("/dest"));
    }

    std::atomic<int> lists{0}; // folder listings begun; outlives the server's thread
    HostileDeck server;
    HostileDeck deck;
};

// A listing request for the trickling destination's deck, whose control port is closed.
DeckListingRun::Request requestLandingOn(const TricklingDestination &trickling, int closed)
{
    DeckListingRun::Request request;
    request.source = {QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    request.deckPort = trickling.deck.port();
    request.controlPort = closed;
    request.landing = trickling.destination();
    request.memory = TransferEngine::ServerMemory{};
    request.abort = std::make_shared<FTPAbort>();
    return request;
}

} // namespace

// The destination's folder is read within the listing's deadline: a server that trickles it (a
// byte every 5 s, on a clock its thread moves) ends the listing there, with the reason.
TEST_F(TransferEngineTest, AListingEndsAtItsDeadlineWhileTheDestinationTricklesItsFolder)
{
    SteppedClock stepped;
    Clock::install(&stepped);
    TricklingDestination trickling([&] { stepped.advance(5000); });
    const DeckListingRun::Outcome outcome = DeckListingRun::run(requestLandingOn(trickling, closedPort()));
    const qint64 took = stepped.monotonicMs();
    Clock::install(nullptr);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.text, QStringLiteral("The time allowed for this conversation ran out."));
    EXPECT_EQ(trickling.lists.load(), 1);
    EXPECT_LE(took, 130'000);
}

// An abort ends a listing stuck on the destination's folder at once, not when the server stops.
TEST_F(TransferEngineTest, AnAbortEndsAListingStuckOnTheDestination)
{
    TricklingDestination trickling;
    const DeckListingRun::Request request = requestLandingOn(trickling, closedPort());
    std::atomic<bool> ended{false};
    std::thread listing([&] {
        (void)DeckListingRun::run(request);
        ended = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return trickling.server.sent.load() > 0; }, 10000));
    QElapsedTimer sinceAbort;
    sinceAbort.start();
    request.abort->abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, 5000));
    EXPECT_LT(sinceAbort.elapsed(), 2000);
    listing.join();
}

namespace {
std::chrono::steady_clock::time_point exitBegan;

// The last exit hook: judges how long the program took to end after it was told to, and that
// the listing ended rather than being left running while the statics go.
void judgeExit()
{
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - exitBegan);
    const int running = TransferEngine::listingPool().activeThreadCount();
    std::fprintf(stderr, "the exit took %lld ms, %d listing running\n", static_cast<long long>(took.count()),
                 running);
    std::_Exit(took < std::chrono::seconds(2) && running == 0 ? 0 : 1);
}
} // namespace

// The program ends within two seconds while a listing is stuck on a destination that trickles
// its folder: the end pulls the listing's conversation instead of waiting for the server.
TEST_F(TransferEngineTest, TheProgramEndsAtOnceWhileAListingIsStuckOnTheDestination)
{
    const auto stuckThenExit = [&] {
        // Registered before the pools exist, so it runs after their exit hook.
        std::atexit(judgeExit);
        TricklingDestination trickling;
        const TransferSource source{
            QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
        makeWith({source}, {}, trickling.deck.port(), closedPort());
        landOn(trickling.destination());
        listDeck(0);
        if (!QTest::qWaitFor([&] { return trickling.server.sent.load() > 0; }, 10000))
            std::_Exit(2);
        exitBegan = std::chrono::steady_clock::now();
        std::exit(0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stuckThenExit(), ::testing::ExitedWithCode(0), "the exit took");
}

// Refresh after Refresh against a destination that never lets go: each listing ends the one
// before it, the deck never holds more than one listing thread, and the pool never grows.
TEST_F(TransferEngineTest, RefreshingADeckStuckOnTheDestinationTakesNoMoreThreads)
{
    TricklingDestination trickling;
    const TransferSource source{
        QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    makeWith({source}, {}, trickling.deck.port(), closedPort());
    landOn(trickling.destination());
    QThreadPool &pool = TransferEngine::listingPool();
    const int most = pool.maxThreadCount();
    listDeck(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trickling.lists.load() == 1; }, 10000));
    const int busy = pool.activeThreadCount();
    for (int refresh = 2; refresh <= 6; ++refresh) {
        listDeck(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return trickling.lists.load() == refresh; }, 5000)) << refresh;
        EXPECT_LE(pool.activeThreadCount(), busy) << refresh;
    }
    EXPECT_EQ(pool.maxThreadCount(), most);
    EXPECT_EQ(deck(0)->status, QStringLiteral("listing…"));
}

// Reading a deck again soon after this app erased it tells whether the erase took.
TEST_F(TransferEngineTest, ErasedDecksAreReadAgainOnFakeTime)
{
    struct Case {
        double age;
        int clips;
        const char *formatAfter;
        bool noted;
        bool keepsErasedAt;
    };
    const QList<Case> cases{
        {2, 2, "done", false, true},
        {10, 2,
         "this app reported the erase as done, but the deck still lists 2 clips. The media was not erased. "
         "See "
         "the Log for what the deck said.",
         true, false},
        {10, 1,
         "this app reported the erase as done, but the deck still lists 1 clip. The media was not erased. "
         "See "
         "the Log for what the deck said.",
         true, false},
        {10, 0, "done · the deck now lists no clips", false, false},
        {130, 2, "done", false, false},
        {130, 0, "done · the deck now lists no clips", false, false},
    };
    for (const Case &c : cases) {
        make({"Deck A"});
        deck(0)->erasedAt = TransferEngine::now() - c.age;
        deck(0)->formatState = QStringLiteral("done");
        deck(0)->formatLog = QStringLiteral("format: done");
        DeckListingRun::Outcome outcome;
        outcome.success = true;
        for (int i = 0; i < c.clips; ++i)
            outcome.clips << clip(QStringLiteral("/c%1.mov").arg(i), 5, Kind::listed);
        const qsizetype logged = log->entries(false).size();
        applyListing(0, outcome);
        EXPECT_EQ(deck(0)->formatState, QString::fromUtf8(c.formatAfter)) << c.age << " s, " << c.clips;
        EXPECT_EQ(deck(0)->erasedAt.has_value(), c.keepsErasedAt) << c.age << " s, " << c.clips;
        EXPECT_EQ(log->entries(false).size(), logged + (c.noted ? 1 : 0)) << c.age << " s, " << c.clips;
        if (c.noted) {
            const ActivityLogEntry entry = log->entries(false).front();
            EXPECT_EQ(entry.kind, ActivityLogEntry::Kind::eraseDidNotTake);
            EXPECT_EQ(entry.detail, QStringLiteral("format: done"));
            EXPECT_EQ(entry.reason,
                      QStringLiteral("This app reported the erase as done. Reading the deck again "
                                     "straight afterwards, it still lists ") +
                          QString::number(c.clips) + (c.clips == 1 ? " clip." : " clips."));
        }
    }
}

// Renaming a deck's folder moves it on the destination and keeps the deck's claim on it.
class RenameTest : public DeckListingTest {
protected:
    void SetUp() override
    {
        DeckListingTest::SetUp();
        start(deckUnit);
        resolveLanding();
        listed();
        ASSERT_EQ(deck(0)->folderResolvedFor, landingPath());
        writeFile(landingRoot + QStringLiteral("/Deck A (127.0.0.1)/A001.mov"), "clip");
        memory()->folders.append(QStringLiteral("Deck A (127.0.0.1)"));
    }
    void rename(const QString &name)
    {
        command(QStringLiteral("rename-folder ") + deck(0)->idText() + u' ' + name);
    }
    void renamed(const QString &name)
    {
        rename(name);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QString &status = deck(0)->status;
                return status != QStringLiteral("Renaming folder…") && status != QStringLiteral("listing…");
            },
            15000));
    }
};

TEST_F(RenameTest, MovesTheFolderAndListsTheDeckAgain)
{
    renamed(QStringLiteral("Stage: Left/1"));
    const QString moved = landingRoot + QStringLiteral("/Stage- Left-1");
    EXPECT_TRUE(QFile::exists(moved + QStringLiteral("/A001.mov")));
    EXPECT_EQ(fileBytes(moved + QStringLiteral("/.vantrel-deck")), deckUnit.toUtf8() + '\n');
    EXPECT_FALSE(QFile::exists(landingRoot + QStringLiteral("/Deck A (127.0.0.1)")));
    EXPECT_EQ(deck(0)->folder, QStringLiteral("Stage- Left-1"));
    EXPECT_EQ(memory()->index.value(deckUnit), QStringLiteral("Stage- Left-1"));
    EXPECT_TRUE(memory()->folders.contains(QStringLiteral("Stage- Left-1")));
    EXPECT_EQ(deck(0)->status, QStringLiteral("3 clips"));
    EXPECT_TRUE(clips().contains(QStringLiteral("/A001.mov already"))) << "listed in the new folder";

    // Blanks only, or the name it has: nothing happens.
    const int seq = deck(0)->listingSeq;
    rename(QStringLiteral(" . "));
    rename(QStringLiteral("Stage- Left-1"));
    EXPECT_EQ(deck(0)->listingSeq, seq);
}

TEST_F(RenameTest, RefusalsChangeNothingOnTheServer)
{
    struct Case {
        const char *sentence;
        std::function<void()> arrange;
    };
    const QList<Case> cases{
        {"Wait for the run to finish before renaming this folder.",
         [&] { setRunState(QStringLiteral("running")); }},
        {"Resolve the hold on this deck before renaming its folder.", [&] { deck(0)->held = true; }},
        {"Not connected to the server, so its folder cannot be renamed.", [&] { memory().reset(); }},
        {"This deck has not yet said which unit it is against this server. Press Refresh and try again.",
         [&] { deck(0)->folderResolvedFor.clear(); }},
        {"Confirm this entry against its deck first — an unconfirmed entry cannot mark a folder as its "
         "deck's.",
         [&] { deck(0)->source.hardwareID.reset(); }},
    };
    for (const Case &c : cases) {
        const auto saved = memory();
        const TransferSource source = deck(0)->source;
        const QString resolvedFor = deck(0)->folderResolvedFor;
        c.arrange();
        rename(QStringLiteral("Elsewhere"));
        EXPECT_EQ(deck(0)->status, QString::fromUtf8(c.sentence));
        EXPECT_FALSE(QFile::exists(landingRoot + QStringLiteral("/Elsewhere")));
        setRunState(QStringLiteral("idle"));
        deck(0)->held = false;
        memory() = saved;
        deck(0)->source = source;
        deck(0)->folderResolvedFor = resolvedFor;
    }
}

TEST_F(RenameTest, FailuresAreReportedAndAMovedFolderIsStillAdopted)
{
    QDir().mkpath(landingRoot + QStringLiteral("/Taken"));
    renamed(QStringLiteral("Taken"));
    EXPECT_EQ(deck(0)->status,
              QStringLiteral("Could not rename the folder — there is already a folder called Taken there."));
    EXPECT_EQ(deck(0)->folder, QStringLiteral("Deck A (127.0.0.1)"));
    const ActivityLogEntry entry = log->entries(false).front();
    EXPECT_EQ(entry.kind, ActivityLogEntry::Kind::deckProblem);
    EXPECT_EQ(entry.subject, QStringLiteral("Taken"));

    // The folder moves, but its marker names another unit: the deck goes with its folder.
    writeFile(landingRoot + QStringLiteral("/Deck A (127.0.0.1)/.vantrel-deck"), otherUnit.toUtf8() + '\n');
    renamed(QStringLiteral("Moved"));
    EXPECT_TRUE(QFile::exists(landingRoot + QStringLiteral("/Moved/A001.mov")));
    EXPECT_EQ(deck(0)->folder, QStringLiteral("Moved"));
    EXPECT_FALSE(deck(0)->markerWritten);
    EXPECT_EQ(log->entries(false).front().reason,
              QStringLiteral(
                  "Could not rename its folder — the renamed folder could not be marked as this deck's."));
}

TEST(DeckListingRun, SortsClipsInPlaceInTheClipOrder)
{
    QList<TransferEngine::ClipFile> clips;
    QList<DeckListing::OrderKey> keys;
    for (int i = 0; i < 300; ++i) {
        TransferEngine::ClipFile clip;
        clip.path = QStringLiteral("/%1/C%2.mov").arg(i % 3).arg((i * 7919) % 301);
        if (i % 4 != 0)
            clip.modified = QStringLiteral("202612%1100000").arg(1 + (i * 13) % 28, 2, 10, QLatin1Char('0'));
        keys.append({HyperDeckTransferConfig::recordedSeconds(clip.modified), clip.path});
        clips.append(clip);
    }
    std::sort(keys.begin(), keys.end(), DeckListing::clipOrder);
    DeckListingRun::sortClips(clips);
    ASSERT_EQ(clips.size(), keys.size());
    for (qsizetype i = 0; i < clips.size(); ++i)
        EXPECT_EQ(clips[i].path, keys[i].path) << i;
}
