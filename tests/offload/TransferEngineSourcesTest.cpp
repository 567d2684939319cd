#include "TransferEngineFixture.h"

#include <QTcpServer>

namespace {

QString line(const TransferSource &source)
{
    return source.id.toString(QUuid::WithoutBraces) + QChar(1) + source.host + QChar(1) + source.name +
        QChar(1) + source.hardwareID.value_or(QString());
}

QString listOf(const QList<TransferSource> &sources)
{
    QStringList lines;
    for (const TransferSource &source : sources)
        lines << line(source);
    return lines.join(QChar(2));
}

} // namespace

// The decks of a running engine follow the row's sources: kept decks keep their state, new ones
// are listed, a copying deck stays until its copy ends.
class SourcesTest : public TransferEngineTest {
protected:
    void SetUp() override
    {
        TransferEngineTest::SetUp();
        // Decks on loopback ports nothing listens on: a listing fails at once.
        const int port = closedPort();
        makeWith({a, b}, {}, port, port);
        for (const DeckPtr &each : engine->decks())
            each->files = {clip("/keep.mov", 5, Kind::verified)};
    }

    void setSources(const QString &text) { command(QStringLiteral("set-sources ") + text); }
    QStringList hosts() const
    {
        QStringList list;
        for (const DeckPtr &each : engine->decks())
            list << each->source.host + (each->departed ? QStringLiteral(" departed") : QString());
        return list;
    }

    TransferSource a{QUuid::createUuid(), QStringLiteral("A"), QStringLiteral("127.0.0.1"), {}};
    TransferSource b{QUuid::createUuid(), QStringLiteral("B"), QStringLiteral("127.0.0.2"), {}};
};

TEST_F(SourcesTest, TheSameListChangesNothingButStillPumpsAndReports)
{
    const DeckPtr first = deck(0);
    setSources(listOf({a, b}));
    EXPECT_EQ(deck(0), first);
    EXPECT_EQ(deck(0)->listingSeq, 0) << "nothing is listed";
    EXPECT_EQ(deck(1)->listingSeq, 0);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(SourcesTest, MergeTable)
{
    TransferSource renamed = a;
    renamed.name = QStringLiteral("A renamed");
    renamed.host = QStringLiteral("127.0.0.9");
    TransferSource c{QUuid::createUuid(), QStringLiteral("C"), QStringLiteral("127.0.0.3"), {}};

    // A rename alone is not listed again; a new deck is; a removed idle deck goes.
    setSources(listOf({c, renamed}));
    EXPECT_EQ(hosts(), (QStringList{"127.0.0.3", "127.0.0.9"}));
    EXPECT_EQ(deck(0)->listingSeq, 1);
    EXPECT_EQ(deck(0)->folder, QStringLiteral("C (127.0.0.3)"));
    EXPECT_EQ(deck(1)->listingSeq, 0);
    EXPECT_EQ(deck(1)->source.name, QStringLiteral("A renamed"));
    EXPECT_EQ(deck(1)->files.size(), 1) << "a kept deck keeps its clips";

    // A copying deck that leaves the list stays, departed, at the end.
    deck(1)->working = true;
    setSources(listOf({c}));
    EXPECT_EQ(hosts(), (QStringList{"127.0.0.3", "127.0.0.9 departed"}));

    // A new entry at the departed deck's address (blanks aside) takes that deck over.
    TransferSource again{QUuid::createUuid(), QStringLiteral("A again"), QStringLiteral(" 127.0.0.9\t"), {}};
    const DeckPtr departed = deck(1);
    setSources(listOf({again, c}));
    EXPECT_EQ(deck(0), departed);
    EXPECT_FALSE(departed->departed);
    EXPECT_EQ(departed->source.id, again.id);
    EXPECT_EQ(departed->files.size(), 1);

    // Once idle and left out, it is dropped.
    departed->working = false;
    setSources(listOf({c}));
    EXPECT_EQ(hosts(), QStringList{"127.0.0.3"});
}

TEST_F(SourcesTest, AConfirmedIdentityReleasesAnIdentityHoldAndListsAgain)
{
    deck(0)->held = true;
    deck(0)->holdKind = TransferEngine::HoldKind::mismatch;
    deck(0)->loggedHold = TransferEngine::LoggedHold{QStringLiteral("held"), 0};
    deck(1)->held = true;
    deck(1)->holdKind = TransferEngine::HoldKind::recording;
    TransferSource confirmedA = a;
    confirmedA.hardwareID = QStringLiteral("hyperdeck-uid:1");
    TransferSource confirmedB = b;
    confirmedB.hardwareID = QStringLiteral("hyperdeck-uid:2");
    setSources(listOf({confirmedA, confirmedB}));
    EXPECT_FALSE(deck(0)->held);
    EXPECT_FALSE(deck(0)->loggedHold.has_value());
    EXPECT_EQ(deck(0)->listingSeq, 1);
    EXPECT_TRUE(deck(1)->held) << "a recording hold is not about identity";
    EXPECT_EQ(deck(1)->listingSeq, 1);
    EXPECT_EQ(deck(0)->source.hardwareID, QStringLiteral("hyperdeck-uid:1"));
}

TEST_F(SourcesTest, MalformedLinesAreSkippedAndAnEmptyListChangesNothing)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList ignored{
        QString(),
        QStringLiteral("not-a-uuid") + QChar(1) + "127.0.0.5" + QChar(1) + "E",
        id + QChar(1) + "127.0.0.5",
        QString(QChar(2)),
    };
    for (const QString &text : ignored) {
        setSources(text);
        EXPECT_EQ(hosts(), (QStringList{"127.0.0.1", "127.0.0.2"})) << qPrintable(text);
    }
    EXPECT_TRUE(reports.isEmpty());

    // Three fields, or an empty fourth, give a source without an identity; later fields are ignored.
    setSources(id + QChar(1) + "127.0.0.5" + QChar(1) + "E" + QChar(2) + QStringLiteral("junk") + QChar(2) +
               line(a) + QChar(1) + "extra");
    EXPECT_EQ(hosts(), (QStringList{"127.0.0.5", "127.0.0.1"}));
    EXPECT_EQ(deck(0)->source.hardwareID, std::nullopt);
    EXPECT_EQ(deck(0)->source.name, QStringLiteral("E"));
    EXPECT_EQ(deck(1)->listingSeq, 0);
}
