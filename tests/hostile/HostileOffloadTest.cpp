// A HyperDeck's offload side, connected the way the application connects it: an offload device of
// the registry lists the deck over FTP and copies its clips, through its engine and its controller,
// from a deck that answers every reply as largely as the client reads, lists a new clip on every
// line at names as long as allowed, trickles a listing that never ends, sends a reply line without
// end and sends a clip past its listed size and a byte at a time, and lands the clips on a server
// that answers every listing with a megabyte of new names. The application's peak heap over
// the connected offload's and the main thread's longest stall must stay within the offload's
// budget, whatever the deck does.
#include "BudgetTable.h"
#include "StallMeter.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "offload/HyperDeckTransportDriver.h"
#include "offload/TransferEngine.h"
#include "offload/transfer/DeckListing.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/HeapRise.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/HostileFtpPeer.h"
#include "support/HyperDeckFixture.h"
#include "support/MemorySecretStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using Send = HostileFtpPeer::Send;

const BudgetTable::Entry &budget = BudgetTable::hyperDeckOffload;

// Sends lines made by `line` until the client stops reading.
void endless(const Send &send, const std::function<QByteArray(int)> &line)
{
    for (int i = 0;; i += 100) {
        QByteArray batch;
        for (int j = 0; j < 100; ++j)
            batch += line(i + j);
        if (!send(batch))
            return;
    }
}

QByteArray stamp(const QString &path)
{
    // Every clip recorded at its own second of one day.
    const int second = int(qHash(path) % 86400);
    return QStringLiteral("213 20261216%1%2%3\r\n")
        .arg(second / 3600, 2, 10, QChar(u'0'))
        .arg(second / 60 % 60, 2, 10, QChar(u'0'))
        .arg(second % 60, 2, 10, QChar(u'0'))
        .toUtf8();
}

// Every reply of the conversation as large as the client reads.
void answerLargely(HostileFtpPeer &deck)
{
    deck.greeting = HostileFtpPeer::largestReply("220");
    deck.passiveTail = HostileFtpPeer::longestPassiveTail();
    deck.answers = [login = HostileFtpPeer::largestReply("230"), type = HostileFtpPeer::largestReply("200")](
                       const QString &verb, const QString &, const Send &reply) {
        if (verb == u"USER")
            return reply(login);
        return verb == u"TYPE" && reply(type);
    };
    deck.modified = [](const QString &path, const Send &send) { send(stamp(path)); };
}

// Names of 255 bytes three folders deep, a new clip on every line, until the listing's budget.
void longestNames(HostileFtpPeer &deck)
{
    answerLargely(deck);
    deck.listing = [](const QString &path, const Send &send) {
        if (path.size() < 3 * 256)
            send(HostileFtpPeer::line(QByteArray(255, 'f'), 0, true));
        else
            endless(send, [](int i) {
                return HostileFtpPeer::line(
                    QByteArray::number(i).rightJustified(8, '0') + QByteArray(247, 'n'), 1'048'576);
            });
    };
}

// Short names in the deck's root, a new clip on every line, as many as the listing takes.
void mostClips(HostileFtpPeer &deck)
{
    answerLargely(deck);
    deck.listing = [](const QString &, const Send &send) {
        endless(send, [](int i) {
            return HostileFtpPeer::line("A" + QByteArray::number(i).rightJustified(7, '0') + ".mov",
                                        1'048'576);
        });
    };
}

// A few thousand clips, each recorded time answered with the largest reply the client reads.
void largestRecordedTimes(HostileFtpPeer &deck)
{
    deck.listing = [](const QString &, const Send &send) {
        QByteArray lines;
        for (int i = 0; i < 2000; ++i)
            lines += HostileFtpPeer::line("B" + QByteArray::number(i) + ".mov", 5);
        send(lines);
    };
    deck.modified = [reply = HostileFtpPeer::largestReply("213")](const QString &, const Send &send) {
        send(reply);
    };
}

// A listing that trickles a new clip at a time and never closes its data connection.
void listingWithoutEnd(HostileFtpPeer &deck)
{
    deck.listing = [](const QString &, const Send &send) {
        for (int i = 0; send(HostileFtpPeer::line("C" + QByteArray::number(i) + ".mov", 5)); ++i)
            QThread::msleep(1);
    };
}

// A recorded time whose reply line never ends.
void replyLineWithoutEnd(HostileFtpPeer &deck)
{
    deck.listing = [](const QString &, const Send &send) { send(HostileFtpPeer::line("D1.mov", 5)); };
    deck.modified = [](const QString &, const Send &send) {
        const QByteArray chunk(64 * 1024, 'm');
        while (send(chunk)) { }
    };
}

// A destination server that answers every listing, its root's and each folder's, with about a
// megabyte: 22,000 entries, half of them folders, of names it never listed before.
void megabyteListings(HostileFtpPeer &server)
{
    server.listing = [next = std::make_shared<std::atomic<qint64>>(0)](const QString &, const Send &send) {
        QByteArray lines;
        for (int i = 0; i < 11'000; ++i) {
            const QByteArray name = QByteArray::number((*next)++).rightJustified(8, '0');
            lines += HostileFtpPeer::line("d" + name, 0, true) + HostileFtpPeer::line("f" + name + ".mov", 5);
        }
        send(lines);
    };
}

// A destination server whose root lists new folders without end, each named as long as a folder
// may be, or new files without end: its folders are read to their bound and no further.
void rootOfEndlessFolders(HostileFtpPeer &server)
{
    server.listing = [](const QString &, const Send &send) {
        endless(send, [](int i) {
            return HostileFtpPeer::line(QByteArray::number(i).rightJustified(8, '0') +
                                            QByteArray(FTPDestination::folderNameUnits - 8, 'r'),
                                        0, true);
        });
    };
}

void rootOfEndlessFiles(HostileFtpPeer &server)
{
    server.listing = [](const QString &, const Send &send) {
        endless(send, [](int i) { return HostileFtpPeer::line("f" + QByteArray::number(i), 5); });
    };
}

struct Case {
    const char *what;
    void (*shape)(HostileFtpPeer &);
    // The destination's server, when the clips land on one rather than in a folder.
    void (*destination)(HostileFtpPeer &);
    // What the deck's row says once the listing has ended.
    std::function<bool(const QString &status)> ended;
    // The server's root is past what is read of a folder: the destination's row says so, and no
    // deck is listed against it.
    bool rootRefused = false;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.what;
}

bool cutAtMemory(const QString &status)
{
    return status.endsWith(DeckListing::cutText(DeckListing::Cut::memory));
}

bool notListed(const QString &status)
{
    return status == u"The server's folders could not be read, so this deck was not listed. Press Refresh.";
}

const Case cases[] = {
    {"names at their limit", longestNames, nullptr, cutAtMemory},
    {"the most clips", mostClips, nullptr, cutAtMemory},
    {"the largest recorded times", largestRecordedTimes, nullptr,
     [](const QString &status) { return status == u"2000 clips"; }},
    {"a listing without end", listingWithoutEnd, nullptr,
     [](const QString &status) { return status.endsWith(DeckListing::cutText(DeckListing::Cut::time)); }},
    {"a reply line without end", replyLineWithoutEnd, nullptr,
     [](const QString &status) { return status == FTPClient::tooMuch(); }},
    {"names at their limit landing on a server of megabyte listings", longestNames, megabyteListings,
     cutAtMemory},
    {"a server whose root lists the longest folders without end", longestNames, rootOfEndlessFolders,
     notListed, true},
    {"a server whose root lists files without end", longestNames, rootOfEndlessFiles, notListed, true},
};

// An offload device of a registry in a private folder on fake time, its engine on the main
// thread (so that the stall measured includes the engine's own work), reading one deck at the
// hostile peer and landing clips in a folder of its own. The deck's control port answers that it
// is not recording and names no unit.
class HostileOffload : public ::testing::Test {
protected:
    void SetUp() override
    {
        DriverRegistry::registerAll();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        control.uniqueID.clear();
        const HyperDeckTransportDriver::DeckPorts ports{deck.port(), control.port()};
        DriverFactory::registerDriver(
            DriverFactory::DriverType::hyperDeckTransport, [ports](const RouterConnection &record) {
                return std::make_unique<HyperDeckTransportDriver>(record, QThread::currentThread(), ports);
            });
        QDir(folder.path()).mkpath(QStringLiteral("media"));
    }

    void TearDown() override
    {
        registry.reset();
        // The engine goes with its driver, deleted later: now, so the next case starts without it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QThreadPool *pool :
             {&TransferEngine::utilityPool(), &TransferEngine::userPool(), &TransferEngine::listingPool(),
              &TransferEngine::verificationPool(), &TransferEngine::surroundingsPool()})
            pool->waitForDone();
        DriverRegistry::registerAll();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    // Launches the registry on a saved offload device and connects it, as its panel does when it
    // is shown (an offload is not dialled at launch).
    void launch()
    {
        RouterConnection record;
        record.name = QStringLiteral("Offload");
        record.vendor = RouterVendor::hyperDeckTransport;
        record.transferServerURL = server ? QStringLiteral("ftp://127.0.0.1:%1/media").arg(server->port())
                                          : folder.filePath(QStringLiteral("media"));
        record.transferSources = {source};
        QSaveFile file(folder.filePath(QStringLiteral("connections.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(QJsonArray{record.toJson()}).toJson());
        file.commit();
        registry = std::make_unique<ConnectionStore>(folder.path());
        controller = registry->controller(registry->connections().first());
        ASSERT_NE(controller, nullptr);
        controller->connect();
    }

    QString deckKey(const QString &suffix) const
    {
        return QStringLiteral("xfer.deck.") + source.id.toString(QUuid::WithoutBraces).toUpper() + suffix;
    }
    QString status() const
    {
        return controller->deviceConfig().raw.value(deckKey(QStringLiteral(".status")));
    }

    // Waits in real time, moving fake time on by `stepMs` at each turn, until `done`.
    bool waitFor(const std::function<bool()> &done, qint64 stepMs, int ms = 120'000)
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(stepMs);
                return done();
            },
            ms);
    }

    FakeClock clock;
    MemorySecretStore secrets;
    HostileFtpPeer deck;
    HyperDeckFixture control;
    QTemporaryDir folder;
    TransferSource source{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    std::unique_ptr<HostileFtpPeer> server; // the destination, when it is a server
    std::unique_ptr<ConnectionStore> registry;
    RouterController *controller = nullptr;
};

class HostileOffloadListing : public HostileOffload, public ::testing::WithParamInterface<Case> { };

void report(const char *what, qint64 heldBytes, qint64 stallMs)
{
    std::cout << "[hostile] " << budget.kind << ", " << what << ": held "
              << double(heldBytes) / BudgetTable::mb << " MB of " << budget.heldMB << " MB, longest stall "
              << stallMs << " ms of " << budget.stallMs << " ms\n";
}

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.what;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

// However the deck answers its listing, the offload lists what it can within the listing's bounds
// and says where it stopped, holding no more than its budget on the way.
TEST_P(HostileOffloadListing, HoldsAndStallsWithinItsBudget)
{
    const Case &c = GetParam();
    c.shape(deck);
    // The deck's folder on the server is read for what landed there already.
    auto folderListings = std::make_shared<std::atomic<int>>(0);
    if (c.destination) {
        server = std::make_unique<HostileFtpPeer>();
        c.destination(*server);
        server->listing = [folderListings, answer = server->listing](const QString &path, const Send &send) {
            *folderListings += path.startsWith(u"/media/Deck A") ? 1 : 0;
            answer(path, send);
        };
    }
    HeapRise heap;
    StallMeter stalls;
    launch();
    ASSERT_FALSE(HasFailure());
    // Fake time creeps while a bounded listing is read (far from the listing's two minutes, but
    // on to the controller's flush of what it publishes), and passes the two minutes while one
    // trickles without end.
    const bool timed = c.shape == listingWithoutEnd;
    const bool ended = waitFor(
        [&] {
            const QString now = status();
            return !now.isEmpty() && now != u"listing…" && c.ended(now);
        },
        timed ? 200 : 1);
    const QString last = status();
    // What the listing published is taken in by the controller, too.
    QTest::qWait(200);
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    report(c.what, held, stall);
    EXPECT_TRUE(ended) << qPrintable(last);
    if (c.destination) {
        EXPECT_EQ(folderListings->load(), c.rootRefused ? 0 : 1)
            << "the deck's folder on the server is listed once";
    }
    if (c.rootRefused) {
        QString bound = FTPDestination::tooManyEntries(QStringLiteral("/media"));
        bound.chop(1);
        EXPECT_EQ(controller->deviceConfig().raw.value(QStringLiteral("xfer.destination status")),
                  QStringLiteral("The server answered but its folders could not be read — ") + bound +
                      QStringLiteral(". Press Refresh."));
    }
    EXPECT_LE(held, budget.heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, budget.stallMs));
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, HostileOffloadListing, ::testing::ValuesIn(cases), caseName);

// A deck that sends a clip past its listed size, or a byte at a time, makes the copy stop at the
// listed size with a sentence, or land the clip whole, holding a few samples a second.
TEST_F(HostileOffload, ACopyHoldsAndStallsWithinItsBudgetWhateverTheDeckSends)
{
    constexpr qint64 listed = 256 * 1024;
    deck.listing = [](const QString &, const Send &send) {
        send(QByteArray(HostileFtpPeer::line("E1.mov", listed) + HostileFtpPeer::line("E2.mov", listed)));
    };
    deck.retrieve = [](const QString &path, qint64, const Send &send) {
        if (path.endsWith(u"E1.mov")) {
            const QByteArray chunk(64 * 1024, 'e');
            while (send(chunk)) { }
            return;
        }
        for (qint64 i = 0; i < listed && send("t"); ++i) { }
    };
    launch();
    ASSERT_TRUE(waitFor([&] { return status() == u"2 clips"; }, 1)) << qPrintable(status());
    HeapRise heap;
    StallMeter stalls;
    controller->setDeviceSetting(QStringLiteral("xfer.command"),
                                 QStringLiteral("transfer-deck ") +
                                     source.id.toString(QUuid::WithoutBraces).toUpper());
    const QString clips = deckKey(QStringLiteral(".clips"));
    const auto settled = [&] {
        const QString rows = controller->deviceConfig().raw.value(clips);
        return rows.count(QStringLiteral("\tfailed ")) + rows.count(QStringLiteral("\tdone\t")) +
            rows.count(QStringLiteral("\tverified\t")) ==
            2;
    };
    const bool copied = waitFor(settled, 10);
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    report("a copy past its size and a byte at a time", held, stall);
    EXPECT_TRUE(copied) << qPrintable(controller->deviceConfig().raw.value(clips));
    const QString rows = controller->deviceConfig().raw.value(clips);
    EXPECT_TRUE(rows.contains(QStringLiteral("E1.mov\t262144\tfailed "))) << qPrintable(rows);
    EXPECT_FALSE(rows.contains(QStringLiteral("E2.mov\t262144\tfailed "))) << qPrintable(rows);
    qint64 landed = 0;
    QDirIterator files(folder.filePath(QStringLiteral("media")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        landed = std::max(landed, QFileInfo(files.next()).size());
    EXPECT_LE(landed, listed) << "a file landed larger than its clip";
    EXPECT_LE(held, budget.heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, budget.stallMs));
}
