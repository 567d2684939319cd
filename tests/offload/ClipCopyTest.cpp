#include "DeckCopyFixture.h"

#include "core/RouterVendor.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/TransferDestination.h"
#include "support/HyperDeckFixture.h"

#include <QElapsedTimer>
#include <QSemaphore>

using HoldKind = TransferEngine::HoldKind;

namespace {

QByteArray fileBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ClipCopyTest : public DeckCopyTest {
protected:
    void transferDeck() { command(QStringLiteral("transfer-deck ") + deck(0)->idText()); }
};

// A fresh copy is read back: a clip up to 24 MiB in full, a bigger one in three windows.
TEST_F(ClipCopyTest, FreshCopiesAreProvedWholeOrSampled)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    const QByteArray small = putClip(QStringLiteral("/1/A001.mov"), 10 * 1024 * 1024);
    const QByteArray big = putClip(QStringLiteral("/2/A002.mov"), 30 * 1024 * 1024);
    transferDeck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->runState() == u"idle" && !deck(0)->working; }, 120000));
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_EQ(file(0, 0).proof, ClipProof::whole);
    EXPECT_EQ(file(0, 1).stateText(), u"verified");
    EXPECT_EQ(file(0, 1).proof, ClipProof::sampled);
    EXPECT_EQ(file(0, 1).done, big.size());
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("A001.mov"))) == small);
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("A002.mov"))) == big);
    EXPECT_FALSE(deck(0)->checking.has_value());
    EXPECT_TRUE(logged().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->landingCheck.has_value(); }, 10000))
        << "a finished run checks what landed";
    EXPECT_EQ(deck(0)->landingCheck->here, 2);
}

// A deck whose folder is not known for this destination asks which unit it is, takes its own
// folder and claims it with a marker before the first clip lands.
TEST_F(ClipCopyTest, AFolderIsResolvedAndClaimedBeforeTheFirstClipLands)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    const QString unit =
        *RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, QStringLiteral("7C2E0D0A1B2C"));
    deck(0)->source.hardwareID = unit;
    deck(0)->folderResolvedFor.clear();
    const QByteArray bytes = putClip(QStringLiteral("/1/A001.mov"), 4096);
    transferDeck();
    ASSERT_TRUE(settled(0));
    const QString folder = media + QStringLiteral("/Deck A (127.0.0.1)");
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_EQ(deck(0)->folder, u"Deck A (127.0.0.1)");
    EXPECT_EQ(deck(0)->folderResolvedFor, media);
    EXPECT_TRUE(deck(0)->markerWritten);
    EXPECT_EQ(memory()->index.value(unit), u"Deck A (127.0.0.1)");
    EXPECT_TRUE(fileBytesOf(folder + QStringLiteral("/A001.mov")) == bytes);
    EXPECT_EQ(fileBytesOf(folder + QStringLiteral("/.vantrel-deck")), unit.toUtf8() + '\n');
}

// The readiness question is asked before every copy, whatever port the deck serves FTP on: a
// deck that is recording, that is another unit, or whose control port is silent is not read.
TEST_F(ClipCopyTest, TheReadinessGateHoldsADeckThatMustNotBeRead)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    ASSERT_NE(peer.port(), 21);
    putClip(QStringLiteral("/1/A001.mov"), 4096);
    struct Case {
        const char *what;
        std::function<void()> arrange;
        HoldKind kind;
    };
    const QList<Case> cases{
        {"recording", [&] { control.transport.insert(QStringLiteral("status"), QStringLiteral("record")); },
         HoldKind::recording},
        {"another unit", [&] { deck(0)->source.hardwareID = QStringLiteral("hyperdeck-uid:0000DEADBEEF"); },
         HoldKind::mismatch},
        {"silent", [&] { setPorts(peer.port(), closedPort()); }, HoldKind::unreachable},
    };
    for (const Case &c : cases) {
        c.arrange();
        transferDeck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->held; }, 10000)) << c.what;
        EXPECT_EQ(deck(0)->holdKind, c.kind) << c.what;
        EXPECT_EQ(file(0, 0).state, Kind::queued) << c.what;
        EXPECT_FALSE(QFileInfo::exists(landed(QStringLiteral("A001.mov")))) << c.what;
        command(QStringLiteral("cancel"));
        control.transport.insert(QStringLiteral("status"), QStringLiteral("stopped"));
        deck(0)->source.hardwareID.reset();
        setPorts(peer.port(), control.port());
        deck(0)->held = false;
        file(0, 0).state = Kind::listed;
    }
    EXPECT_EQ(control.count(QStringLiteral("transport info")), 2) << "asked once per copy that reached it";

    // The deck that is the expected unit and not recording is read.
    deck(0)->source.hardwareID =
        *RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, control.uniqueID);
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
}

// A deck that cannot say which unit it is places nothing where it cannot be sure of its folder.
TEST_F(ClipCopyTest, NoClipLandsWithoutASafeFolder)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    control.uniqueID.clear();
    putClip(QStringLiteral("/1/A001.mov"), 4096);
    struct Case {
        std::optional<TransferEngine::ServerMemory> memory;
        QString failure;
    };
    const QList<Case> cases{
        {std::nullopt,
         QStringLiteral("failed the server's folders could not be read, so this clip has nowhere "
                        "safe to land yet")},
        {TransferEngine::ServerMemory{
             {QStringLiteral("Deck A (127.0.0.1)")},
             {{QStringLiteral("hyperdeck-uid:OTHER"), QStringLiteral("Deck A (127.0.0.1)")}}},
         QStringLiteral(
             "failed The folder under this deck's name on the server belongs to a different unit, and "
             "this deck did not say which unit it is — so nothing is placed. Check its control port "
             "(9993), or confirm the entry against its deck, then press Refresh.")},
    };
    for (const Case &each : cases) {
        memory() = each.memory;
        deck(0)->folderResolvedFor.clear();
        file(0, 0).state = Kind::listed;
        transferDeck();
        ASSERT_TRUE(settled(0));
        EXPECT_TRUE(file(0, 0).stateText().startsWith(each.failure)) << file(0, 0).stateText().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(media + QStringLiteral("/Deck A (127.0.0.1)/A001.mov")));
}

// Bytes already on the server (a paused copy) are carried on after their last 8 MiB matched the
// deck; the deck is asked to restart 8 MiB before them, and the carried copy is not yet proved.
TEST_F(ClipCopyTest, CarriesOnAfterTheBytesAlreadyThere)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    const QByteArray bytes = putClip(QStringLiteral("/1/A001.mov"), 20 * 1024 * 1024, Kind::partial);
    writeBytes(landed(QStringLiteral("A001.mov")), bytes.left(12 * 1024 * 1024));
    file(0, 0).done = 12 * 1024 * 1024;
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"done");
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("A001.mov"))) == bytes);
    EXPECT_EQ(fileBytesOf(peer.root() + QStringLiteral("/../rest.log")), QByteArray("4194304\n"));
}

// A data connection reset mid-copy is tried again silently, carrying on from what landed.
TEST_F(ClipCopyTest, AResetIsRetriedSilentlyAndCarriesOn)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    const QByteArray bytes = putClip(QStringLiteral("/1/resetonce.mov"), 12 * 1024 * 1024);
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"done");
    EXPECT_EQ(file(0, 0).attempts, 1);
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("resetonce.mov"))) == bytes);
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(ClipCopyTest, ResetsEveryTimeFailAfterThreeTries)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    putClip(QStringLiteral("/1/reset.mov"), 8 * 1024 * 1024);
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_TRUE(file(0, 0).stateText().startsWith(u"failed ")) << file(0, 0).stateText().toStdString();
    EXPECT_TRUE(file(0, 0).stateText().endsWith(u" Tried 3 times.")) << file(0, 0).stateText().toStdString();
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, ActivityLogEntry::Kind::clipFailed);
    EXPECT_TRUE(entries[0].detail.endsWith(u"\nTried 3 times."));
}

// A deck that ends the data early fails at the confirmation; the file is never taken as the clip.
TEST_F(ClipCopyTest, AnEarlyCloseFailsAtTheConfirmation)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    putClip(QStringLiteral("/1/early.mov"), 8 * 1024 * 1024);
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_TRUE(file(0, 0).stateText().startsWith(u"failed 426")) << file(0, 0).stateText().toStdString();
    EXPECT_TRUE(file(0, 0).contentMismatched);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].phase, ActivityLogEntry::Phase::confirm);
}

// The deck listed more than it delivers.
TEST_F(ClipCopyTest, ALongerListingThanDeliveredArrivesShort)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    putClip(QStringLiteral("/1/A001.mov"), 5 * 1024 * 1024);
    file(0, 0).size = 6 * 1024 * 1024;
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"failed arrived 5242880 of 6291456 bytes");
    EXPECT_EQ(file(0, 0).done, 5242880);
    EXPECT_TRUE(file(0, 0).contentMismatched);
}

// The deck sends more than it listed: the copy stops at the listed size, so a deck cannot fill
// the destination that every other deck lands on.
TEST_F(ClipCopyTest, NothingPastTheListedSizeIsWritten)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    putClip(QStringLiteral("/1/A001.mov"), 5 * 1024 * 1024);
    file(0, 0).size = 1000;
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(),
              u"failed the deck sent more than the 1000 bytes its clip list gives for this clip, so the copy "
              "stopped there. List the deck again before copying it once more");
    EXPECT_LE(QFileInfo(landed(QStringLiteral("A001.mov"))).size(), 1000);
    for (const QFileInfo &left :
         QDir(media + QStringLiteral("/Deck A")).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_LE(left.size(), 1000) << left.fileName().toStdString();
}

// One byte per segment: progress is kept a tenth of a second at a time, not a sample a receive.
TEST_F(ClipCopyTest, ATrickleKeepsAFewSamplesASecond)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    const QByteArray bytes = putClip(QStringLiteral("/1/trickle.mov"), 40'000);
    QElapsedTimer clock;
    clock.start();
    transferDeck();
    ASSERT_TRUE(settled(0));
    const double seconds = clock.elapsed() / 1000.0;
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("trickle.mov"))) == bytes);
    EXPECT_LE(deck(0)->samples.size(), 2 + qsizetype(seconds / 0.1)) << seconds << " s";
}

// A share with more folders than are read for markers: the first ones in text order are read,
// all in one login, and a deck's marker past them is not looked for.
TEST_F(ClipCopyTest, FolderMarkersAreReadInOneLoginFromABoundedNumberOfFolders)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    const qsizetype folders = DeckFolders::markerFolderLimit + 20;
    for (qsizetype i = 0; i < folders; ++i)
        QDir().mkpath(peer.root() + QStringLiteral("/share/Folder %1").arg(i, 5, 10, QLatin1Char('0')));
    peer.put(QStringLiteral("/share/Folder 00005/.vantrel-deck"), "FIRST\n");
    peer.put(QStringLiteral("/share/Folder %1/.vantrel-deck").arg(folders - 1, 5, 10, QLatin1Char('0')),
             "LAST\n");
    const FTPDestination destination(QStringLiteral("127.0.0.1"), peer.port(), QStringLiteral("op"),
                                     QStringLiteral("secret"), QStringLiteral("/share"));
    const auto memory = DeckFolders::readMarkers(destination);
    ASSERT_TRUE(memory) << memory.error().text().toStdString();
    EXPECT_EQ(memory->folders.size(), folders);
    EXPECT_EQ(memory->index.value(QStringLiteral("hyperdeck-uid:FIRST")), QStringLiteral("Folder 00005"));
    EXPECT_FALSE(memory->index.contains(QStringLiteral("hyperdeck-uid:LAST")));
    QFile quits(peer.root() + QStringLiteral("/../quit.log"));
    ASSERT_TRUE(quits.open(QIODevice::ReadOnly));
    EXPECT_EQ(quits.readAll().count("QUIT"), 2) << "one login lists the folders, one reads their markers";
}

// Whatever already lies at a clip's landing place that is not the clip stays as it was.
TEST_F(ClipCopyTest, NameConflictsNeverOverwrite)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    struct Case {
        QByteArray onServer;
        bool knownWrong;
        QString failure;
    };
    const qint64 size = 3 * 1024 * 1024;
    const QList<Case> cases{
        {QByteArray(size + 10, 'x'), false,
         QStringLiteral(
             "failed the server already holds 3145738 bytes here, but this clip is 3145728 — move or "
             "remove it and try again")},
        {QByteArray(1024 * 1024, 'y'), false,
         QStringLiteral(
             "failed the 1048576 bytes where this clip would carry on do not match the deck, so the "
             "1048576 bytes already on the server are not the start of this clip. Nothing was "
             "written to it — move or remove that file and try again")},
        {QByteArray(size, 'z'), true,
         QStringLiteral(
             "failed the 3145728 bytes already on the server are the right length but are not this "
             "clip's bytes. Nothing was written to them — use Copy This Clip Again to land a fresh "
             "copy beside them")},
    };
    for (const Case &each : cases) {
        deck(0)->files.clear();
        putClip(QStringLiteral("/1/A001.mov"), size);
        file(0, 0).contentMismatched = each.knownWrong;
        writeBytes(landed(QStringLiteral("A001.mov")), each.onServer);
        transferDeck();
        ASSERT_TRUE(settled(0));
        EXPECT_EQ(file(0, 0).stateText(), each.failure);
        EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("A001.mov"))) == each.onServer);
    }
}

// A second copy lands beside the first under the clip's recorded time, the first untouched.
TEST_F(ClipCopyTest, ASecondCopyLandsBesideTheFirst)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    const QByteArray bytes = putClip(QStringLiteral("/1/A001.mov"), 1024 * 1024, Kind::verified);
    file(0, 0).modified = QStringLiteral("20261216211300");
    const QByteArray first(1024 * 1024, 'f');
    writeBytes(landed(QStringLiteral("A001.mov")), first);
    command(QStringLiteral("transfer-again-deck ") + deck(0)->idText());
    ASSERT_TRUE(settled(0));
    const QString beside = landed(QStringLiteral("A001 (recorded 20261216-211300).mov"));
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_EQ(file(0, 0).landedAs, beside);
    EXPECT_TRUE(fileBytesOf(beside) == bytes);
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("A001.mov"))) == first);
}

// A landed copy changed before it is read back is a mismatch, with both digests for the operator.
TEST_F(ClipCopyTest, ACopyChangedUnderTheReadBackFailsWithBothDigests)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    putClip(QStringLiteral("/1/A001.mov"), 10 * 1024 * 1024);
    auto changed = std::make_shared<WrappedDestination>(media);
    changed->beforeRead = [](const QString &path) {
        flipByte(path, 4096);
        return false;
    };
    landOn(changed);
    transferDeck();
    ASSERT_TRUE(settled(0));
    const QString deckDigest = xxhsum(peer.root() + QStringLiteral("/1/A001.mov"));
    const QString serverDigest = xxhsum(landed(QStringLiteral("A001.mov")));
    ASSERT_EQ(deckDigest.size(), 16);
    EXPECT_EQ(
        file(0, 0).stateText(),
        QStringLiteral("failed the copy on the server does not match the deck at bytes 0–10485760 — deck ") +
            deckDigest + QStringLiteral(", server ") + serverDigest);
    EXPECT_TRUE(file(0, 0).contentMismatched);
    EXPECT_EQ(file(0, 0).done, 0);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, ActivityLogEntry::Kind::clipMismatch);
    EXPECT_EQ(entries[0].phase, ActivityLogEntry::Phase::verify);
}

// A clip that left the deck fails with the deck's own refusal and is not tried again.
TEST_F(ClipCopyTest, AVanishedSourceFailsWithTheDecksReply)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    putClip(QStringLiteral("/1/A001.mov"), 1024 * 1024);
    QFile::remove(peer.root() + QStringLiteral("/1/A001.mov"));
    transferDeck();
    ASSERT_TRUE(settled(0));
    EXPECT_TRUE(file(0, 0).stateText().startsWith(u"failed 550")) << file(0, 0).stateText().toStdString();
    EXPECT_EQ(file(0, 0).attempts, 0);
    EXPECT_FALSE(QFileInfo::exists(landed(QStringLiteral("A001.mov"))) &&
                 QFileInfo(landed(QStringLiteral("A001.mov"))).size() > 0);
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].phase, ActivityLogEntry::Phase::connect);
}

// Pausing mid-stream keeps the bytes written and queues the clip; resuming carries on from them.
TEST_F(ClipCopyTest, PauseThenResumeCarriesOn)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    const QByteArray bytes = putClip(QStringLiteral("/1/slow.mov"), 16 * 1024 * 1024);
    transferDeck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return file(0, 0).done >= 4 * 1024 * 1024; }, 30000));
    command(QStringLiteral("pause"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deck(0)->working; }, 30000));
    EXPECT_EQ(file(0, 0).stateText(), u"queued");
    EXPECT_GT(file(0, 0).done, 0);
    EXPECT_LT(file(0, 0).done, bytes.size());
    EXPECT_EQ(QFileInfo(landed(QStringLiteral("slow.mov"))).size(), file(0, 0).done);
    command(QStringLiteral("resume"));
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"done");
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("slow.mov"))) == bytes);
}

// Every receive shows on the clip at once: a deck that sends a little and then stalls still
// moves the progress bar, instead of holding it until a whole buffer has filled or the
// 12-second socket time-out has passed.
TEST_F(ClipCopyTest, EachReceiveShowsAsProgressWhileTheDeckStalls)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    const QByteArray bytes = putClip(QStringLiteral("/1/stall.mov"), 8 * 1024 * 1024);
    const auto release = [&] { writeBytes(peer.root() + QStringLiteral("/../release"), "go"); };
    transferDeck();
    const bool moved = QTest::qWaitFor([&] { return file(0, 0).done > 0; }, 6000);
    const qint64 shown = file(0, 0).done;
    release();
    EXPECT_TRUE(moved) << "nothing showed while the deck stalled";
    EXPECT_LT(shown, 4 * 1024 * 1024);
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_TRUE(fileBytesOf(landed(QStringLiteral("stall.mov"))) == bytes);
}

// A copy's write hangs on the share's mount, where no time limit can end it: the destination row
// says the share does not answer, and takes its word back once the write returns.
TEST_F(ClipCopyTest, ACopyHungOnTheShareSaysTheShareDoesNotAnswerUntilItDoes)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    auto share = std::make_shared<WrappedDestination>(media);
    QSemaphore gate;
    std::atomic<int> writes = 0;
    share->whileWriting = [&] {
        if (++writes == 1)
            gate.acquire();
    };
    landOn(share);
    putClip(QStringLiteral("/1/A001.mov"), 1024 * 1024);
    transferDeck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes.load() == 1; }, 10000));
    const auto status = [&] { return last().value(QStringLiteral("xfer.destination status")); };
    clock.advance(TransferEngine::fileSystemLimitMs - 1000);
    EXPECT_EQ(status(), QStringLiteral("reachable"));
    clock.advance(1000);
    EXPECT_EQ(status(),
              QStringLiteral("The share does not answer — a clip could not be written or read within 15 "
                             "seconds. Press Refresh."));
    gate.release();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    clock.advance(1000);
    EXPECT_EQ(status(), QStringLiteral("reachable"));
}
