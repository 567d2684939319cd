#include "TransferEngineFixture.h"

#include "transfer/FtpPeers.h"
#include "transfer/TransferTestFiles.h"

#include <QTcpServer>
#include <QTest>

using TransferTestFiles::writeFile;

namespace {

TransferEngine::Destination destinationAt(const QString &text, const QString &user = {},
                                          const QString &password = {})
{
    const auto address = TransferTarget::parse(text);
    return {address ? std::make_shared<TransferTarget::Address>(*address) : nullptr, user, password};
}

} // namespace

// The destination check turns the address into a working destination and reads its deck folders.
class DestinationCheckTest : public TransferEngineTest {
protected:
    void start(TransferEngine::Destination destination)
    {
        const int port = closedPort();
        makeWith({TransferSource{QUuid::createUuid(), QStringLiteral("A"), QStringLiteral("127.0.0.1"), {}}},
                 std::move(destination), port, port);
    }
    void checked(const QString &verb)
    {
        reports.clear();
        command(verb);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return engine->destinationStatus() != QStringLiteral("checking…"); }, 15000));
    }
    int listings() const { return deck(0)->listingSeq; }
};

TEST_F(DestinationCheckTest, AnUnreadableAddressIsUnavailableWithOneLogEntry)
{
    start({});
    checked(QStringLiteral("connect"));
    EXPECT_EQ(reports.front().value("xfer.destination status"), QStringLiteral("checking…"));
    EXPECT_EQ(landing(), nullptr);
    EXPECT_FALSE(memory().has_value());
    EXPECT_FALSE(engine->destinationStatus().isEmpty());
    const QList<ActivityLogEntry> entries = log->entries(false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().kind, ActivityLogEntry::Kind::serverProblem);
    EXPECT_EQ(entries.front().device, QStringLiteral("Server"));
    EXPECT_EQ(entries.front().reason, engine->destinationStatus());
    EXPECT_EQ(listings(), 0);
}

TEST_F(DestinationCheckTest, AFolderIsReachableAndListsDecksOnlyWhenItsPathChanged)
{
    const QString root = dir.filePath(QStringLiteral("landing"));
    writeFile(root + QStringLiteral("/Deck B/.vantrel-deck"), "\n  7C2E0D0A1B2C \n");
    QDir().mkpath(root + QStringLiteral("/Deck A"));
    start(destinationAt(root));
    checked(QStringLiteral("connect"));
    EXPECT_EQ(engine->destinationStatus(), QStringLiteral("reachable"));
    EXPECT_EQ(landingPath(), root);
    EXPECT_EQ(memory()->folders, (QStringList{"Deck A", "Deck B"}));
    EXPECT_EQ(memory()->index.value(QStringLiteral("hyperdeck-uid:7C2E0D0A1B2C")), QStringLiteral("Deck B"));
    EXPECT_EQ(listings(), 1) << "a new path lists every deck";

    checked(QStringLiteral("connect"));
    EXPECT_EQ(listings(), 1) << "the same path lists nothing";
    checked(QStringLiteral("refresh"));
    EXPECT_EQ(listings(), 2) << "refresh always lists";
}

TEST_F(DestinationCheckTest, FoldersThatCannotBeReadKeepTheDestinationButNoMemory)
{
    const QString root = dir.filePath(QStringLiteral("landing"));
    writeFile(root + QStringLiteral("/Deck A/.vantrel-deck"), QByteArray(70000, 'x'));
    start(destinationAt(root));
    checked(QStringLiteral("connect"));
    EXPECT_NE(landing(), nullptr);
    EXPECT_FALSE(memory().has_value());
    const QString marker = root + QStringLiteral("/Deck A/.vantrel-deck");
    EXPECT_EQ(engine->destinationStatus(),
              QStringLiteral("The server answered but its folders could not be read — ") + marker +
                  QStringLiteral(" is far larger than a marker and was left alone. Press Refresh."));
    const ActivityLogEntry entry = log->entries(false).front();
    EXPECT_EQ(entry.kind, ActivityLogEntry::Kind::serverProblem);
    EXPECT_EQ(entry.host, root);
    EXPECT_TRUE(entry.reason.startsWith(QStringLiteral("Its folders could not be read — ")));
}

TEST_F(DestinationCheckTest, AnFTPServerWithTheRightAndWrongLogin)
{
    FtpPeer server;
    ASSERT_TRUE(server.startFaults()) << qPrintable(server.failure());
    QDir().mkpath(server.root() + QStringLiteral("/clips/Deck A"));
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/clips").arg(server.port());
    start(destinationAt(url, QStringLiteral("op"), QStringLiteral("secret")));
    checked(QStringLiteral("connect"));
    EXPECT_EQ(engine->destinationStatus(), QStringLiteral("reachable"))
        << qPrintable(engine->destinationStatus());
    EXPECT_EQ(memory()->folders, QStringList{"Deck A"});

    start(destinationAt(url, QStringLiteral("op"), QStringLiteral("wrong")));
    checked(QStringLiteral("connect"));
    EXPECT_EQ(landing(), nullptr);
    EXPECT_NE(engine->destinationStatus(), QStringLiteral("reachable"));
    EXPECT_FALSE(engine->destinationStatus().contains(QStringLiteral("wrong")))
        << "no password in a sentence";
}

TEST_F(DestinationCheckTest, SurroundingsAreGatheredAtMostEveryTwoSeconds)
{
    const QString root = dir.filePath(QStringLiteral("landing"));
    QDir().mkpath(root);
    start(destinationAt(root));
    checked(QStringLiteral("connect"));
    const auto gathered = [&] {
        return QTest::qWaitFor([&] { return surroundings().everTaken && !surroundingsInFlight(); }, 15000);
    };
    ASSERT_TRUE(gathered()) << "the first publish, before the check, gathered what it could";
    clock.advance(2500);
    report();
    ASSERT_TRUE(gathered());
    EXPECT_FALSE(surroundings().serverLink.has_value()) << "a folder names no server";
    EXPECT_TRUE(surroundings().deckLink.has_value()) << "loopback reaches the deck";
    EXPECT_TRUE(surroundings().free.has_value());
    ASSERT_TRUE(surroundings().facts);
    EXPECT_TRUE(surroundings().facts->isLocal);

    clock.advance(1000);
    report();
    EXPECT_FALSE(surroundingsInFlight());
    clock.advance(1500);
    report();
    EXPECT_TRUE(surroundingsInFlight());
    report();
    EXPECT_TRUE(surroundingsInFlight());
}
