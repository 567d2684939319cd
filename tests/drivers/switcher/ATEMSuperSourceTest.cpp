#include "ATEMSessionHarness.h"
#include "ATEMSwitcherFixture.h"

#include "drivers/switcher/ATEMSuperSource.h"
#include "drivers/switcher/ATEMSuperSourceReports.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"

namespace {

using Fixture = ATEMSwitcherFixture;

SuperSourceBox at(qint64 x, std::optional<qint64> source = 1, bool enabled = true)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.source = source;
    b.x = x;
    return b;
}

// One command this side sent: its datagram, whether the channel reports its loss, its block.
struct Sent {
    int datagram = 0;
    bool reliable = false;
    QString name;
    QByteArray body;
};

QByteArray boxReport(int superSource, int index, const SuperSourceBox &box)
{
    // A report body is the write body without its mask.
    return ATEMPacket::command("SSBP",
                               ATEMPacket::superSourceBox(box, superSource, index, 1023, true).mid(10));
}

struct SuperSourceSessionTest : ATEMSessionHarness {
    std::unique_ptr<ATEMSuperSource> writer;

    void SetUp() override
    {
        ATEMSessionHarness::SetUp();
        writer = std::make_unique<ATEMSuperSource>(*session);
    }

    void TearDown() override
    {
        writer.reset();
        ATEMSessionHarness::TearDown();
    }

    void connectAt(int major, int minor)
    {
        goLive();
        feed(Fixture::version(major, minor) + Fixture::inputProperties(1, QStringLiteral("Camera 1")) +
             Fixture::initComplete());
        ASSERT_TRUE(session->announced());
        transmitted.clear();
    }

    QList<Sent> sent() const
    {
        QList<Sent> out;
        for (int i = 0; i < transmitted.size(); ++i) {
            const QByteArray &datagram = transmitted[i];
            const quint16 id = ATEMPacket::readBigEndian(datagram, 10);
            bool reliable = false;
            for (const auto &pending : session->channel().pending())
                reliable = reliable || (pending.sequence == id && pending.reportable);
            for (const ATEMPacket::Block &block : ATEMPacket::commands(datagram))
                out.append({i, reliable, block.name, block.body});
        }
        return out;
    }

    QStringList names() const
    {
        QStringList out;
        for (const Sent &s : sent())
            out.append(s.name);
        return out;
    }

    std::expected<void, DriverError> write(const char *key, const QJsonObject &document)
    {
        return *writer->write(QLatin1String(key), SuperSourceNumbers::compact(document));
    }
};

int boxIndexOf(const Sent &s)
{
    return quint8(s.body[3]);
}

} // namespace

TEST_F(SuperSourceSessionTest, WritesWhileDisconnectedAreDropped)
{
    writer->enqueueBox({0, 0, at(100), 4});
    clock.advance(1000);
    EXPECT_TRUE(transmitted.isEmpty());
    goLive();
    transmitted.clear();
    clock.advance(1000);
    EXPECT_TRUE(transmitted.isEmpty()) << "a dropped write is not kept for later";
}

TEST_F(SuperSourceSessionTest, BoxReportsArePublishedAtMostEveryFiftyMilliseconds)
{
    goLive();
    feed(boxReport(0, 0, at(5)));
    EXPECT_TRUE(eventsOf<DriverEvent::ConfigurationChanged>().empty()) << "nothing before the announcement";
    feed(Fixture::inputProperties(1, QStringLiteral("Camera 1")) + Fixture::initComplete());
    const size_t announced = eventsOf<DriverEvent::ConfigurationChanged>().size();
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.0.box.0")), at(5).wireDescription());

    feed(boxReport(0, 1, at(6)));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>().size(), announced + 1);
    clock.advance(10);
    feed(boxReport(0, 1, at(7)));
    clock.advance(20);
    feed(boxReport(0, 1, at(8)));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>().size(), announced + 1);
    clock.advance(29);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>().size(), announced + 1);
    clock.advance(1);
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>().size(), announced + 2) << "50 ms after the first";
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.0.box.1")), at(8).wireDescription());
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.count")), QStringLiteral("1"));
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.box.count")), QStringLiteral("2"));
    clock.advance(60);
    feed(boxReport(1, 0, at(9)));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>().size(), announced + 3) << "60 ms later: at once";
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.count")), QStringLiteral("2"));
}

TEST_F(SuperSourceSessionTest, LookWritesNeedProtocolTwoTwentyEight)
{
    connectAt(2, 27);
    const SuperSourceLookWrite look{0, SuperSourceArt{}, 8, std::nullopt, 0};
    const auto old = write("ssrc.setlook", look.toJson());
    ASSERT_FALSE(old);
    EXPECT_EQ(old.error().text(),
              QStringLiteral(
                  "Art and border need switcher protocol 2.28 or later isn't supported by this device."));
    EXPECT_FALSE(write("ssrc.setlook", SuperSourceLookWrite{}.toJson()));
    EXPECT_TRUE(transmitted.isEmpty());
    EXPECT_TRUE(write("ssrc.setbox", SuperSourceBoxWrite{0, 0, at(0), 1}.toJson())) << "boxes still work";
    EXPECT_EQ(names(), QStringList{QStringLiteral("CSBP")});
}

TEST_F(SuperSourceSessionTest, LookWritesLeaveAtOnceAndReliably)
{
    connectAt(2, 28);
    writer->enqueueBox({0, 0, at(1), 4});
    writer->enqueueBox({0, 0, at(2), 4}); // held back
    ASSERT_TRUE(
        write("ssrc.setlook", SuperSourceLookWrite{1, SuperSourceArt{}, 8, SuperSourceBorder{}, 4}.toJson()));
    const QList<Sent> out = sent();
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[1].name, QStringLiteral("CSSc"));
    EXPECT_EQ(out[1].body.left(2).toHex(), QByteArray("0801"));
    EXPECT_TRUE(out[1].reliable);
    EXPECT_EQ(out[2].name, QStringLiteral("CSBd"));
    EXPECT_NE(out[1].datagram, out[2].datagram);
    transmitted.clear();
    EXPECT_TRUE(
        write("ssrc.setlook", SuperSourceLookWrite{0, SuperSourceArt{}, 0, std::nullopt, 0}.toJson()));
    EXPECT_TRUE(transmitted.isEmpty());
    EXPECT_EQ(write("ssrc.setlook", QJsonObject{}).error().text(),
              QStringLiteral("That look isn't supported by this device."));
    EXPECT_EQ(write("ssrc.setbox", QJsonObject{}).error().text(),
              QStringLiteral("That box isn't supported by this device."));
    EXPECT_FALSE(writer->write(QStringLiteral("command"), QStringLiteral("cut")));
}

TEST_F(SuperSourceSessionTest, RecallSendsChangedBoxesTransientlyAndTheLastStepWhole)
{
    connectAt(2, 30);
    feed(boxReport(0, 0, at(-800)) + boxReport(0, 1, at(800, 2)));
    transmitted.clear();
    const SuperSourceRecall recall{0,
                                   {at(-800), at(0, std::nullopt)},
                                   {true, 100, SuperSourceEasing::linear},
                                   SuperSourceArt{},
                                   SuperSourceBorder{}};
    ASSERT_TRUE(write("ssrc.recall", recall.toJson()));
    QList<Sent> out = sent();
    ASSERT_GE(out.size(), 4);
    EXPECT_EQ(out[0].name, QStringLiteral("CSSc"));
    EXPECT_EQ(out[1].name, QStringLiteral("CSBd"));
    EXPECT_EQ(out[2].name, QStringLiteral("CSBP")) << "step 0 holds both boxes";
    EXPECT_EQ(out.size(), 4);
    EXPECT_FALSE(out[2].reliable);

    clock.advance(9 * 10); // 12 steps 9 ms apart: steps 1 to 10
    out = sent();
    for (qsizetype i = 4; i < out.size(); ++i) {
        EXPECT_EQ(boxIndexOf(out[i]), 1) << "the box that does not move is not resent";
        EXPECT_FALSE(out[i].reliable);
    }
    EXPECT_EQ(out.size(), 14);
    clock.advance(9);
    out = sent();
    ASSERT_EQ(out.size(), 16);
    EXPECT_TRUE(out[14].reliable && out[15].reliable) << "the last step is whole and reliable";
    EXPECT_EQ(session->superSourceBoxes().at(0).at(1).source, 2) << "a box without source keeps the input";
    EXPECT_EQ(session->superSourceBoxes().at(0).at(1).x, 0);

    EXPECT_EQ(write("ssrc.recall", QJsonObject{}).error().text(),
              QStringLiteral("That recall isn't supported by this device."));
}

TEST_F(SuperSourceSessionTest, ASecondRecallStopsTheFirst)
{
    connectAt(2, 30);
    feed(boxReport(0, 0, at(-800)) + boxReport(1, 0, at(-800)));
    transmitted.clear();
    const SuperSourceAnimation oneSecond{true, 1000, SuperSourceEasing::linear};
    writer->recall({0, {at(800)}, oneSecond, std::nullopt, std::nullopt});
    clock.advance(100);
    const qint64 reached = session->superSourceBoxes().at(0).at(0).x;
    EXPECT_GT(reached, -800);
    EXPECT_LT(reached, 800);
    writer->recall({1, {at(0)}, oneSecond, std::nullopt, std::nullopt});
    transmitted.clear();
    clock.advance(2000);
    for (const Sent &s : sent())
        EXPECT_EQ(quint8(s.body[2]), 1) << "only SuperSource 1 moves";
    EXPECT_EQ(session->superSourceBoxes().at(0).at(0).x, reached);

    writer->recall({0, {at(-800)}, {false, 0, SuperSourceEasing::linear}, SuperSourceArt{}, std::nullopt});
    transmitted.clear();
    writer->recall({0, {}, {false, 0, SuperSourceEasing::linear}, SuperSourceArt{}, std::nullopt});
    EXPECT_TRUE(transmitted.isEmpty()) << "no boxes: not even the look";
}

TEST_F(SuperSourceSessionTest, BakeRecordsEveryStepInOrderWithClampedValues)
{
    connectAt(2, 30);
    feed(boxReport(0, 0, at(-800)) + boxReport(0, 1, at(800)));
    transmitted.clear();
    SuperSourceMacroBake bake{0,
                              -3,
                              QStringLiteral("Move"),
                              QString(),
                              {at(-700, std::nullopt), at(700)},
                              SuperSourceArt{},
                              SuperSourceBorder{},
                              {true, 0, SuperSourceEasing::linear},
                              0};
    ASSERT_TRUE(write("ssrc.bakemacro", bake.toJson()));
    QStringList expected{QStringLiteral("MSRc"), QStringLiteral("CSSc"), QStringLiteral("CSBd")};
    for (int step = 0; step < 12; ++step) {
        if (step > 0)
            expected.append(QStringLiteral("MSlp"));
        expected.append({QStringLiteral("CSBP"), QStringLiteral("CSBP")});
    }
    expected.append(QStringLiteral("MAct"));
    EXPECT_EQ(names(), expected);
    const QList<Sent> out = sent();
    EXPECT_EQ(out[0].body.left(2).toHex(), QByteArray("0000")) << "slot -3 records into 0";
    EXPECT_EQ(out[5].body.toHex(), QByteArray("00000001")) << "0 frames per step pause 1 frame";
    EXPECT_EQ(out.last().body.toHex(), QByteArray("ffff0200"));
    EXPECT_EQ(out.last().datagram, transmitted.size() - 1);
    for (const Sent &s : out)
        EXPECT_TRUE(s.reliable);
    EXPECT_FALSE(session->superSourceBoxes().at(0).at(0).source) << "after a bake the box has no source";

    transmitted.clear();
    bake.framesPerStep = 100000;
    bake.animation.animate = false;
    ASSERT_TRUE(write("ssrc.bakemacro", bake.toJson()));
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("MSRc"), QStringLiteral("CSSc"), QStringLiteral("CSBd"),
                           QStringLiteral("CSBP"), QStringLiteral("CSBP"), QStringLiteral("MAct")}));

    transmitted.clear();
    bake.name = QString(2100, QLatin1Char('n'));
    EXPECT_EQ(
        write("ssrc.bakemacro", bake.toJson()).error().text(),
        QStringLiteral("The macro's name and notes are too long to send to the switcher — shorten them."));
    EXPECT_TRUE(transmitted.isEmpty());
    EXPECT_EQ(write("ssrc.bakemacro", QJsonObject{}).error().text(),
              QStringLiteral("That macro isn't supported by this device."));
}

TEST_F(SuperSourceSessionTest, OlderSwitchersMoveBoxesWithoutTheLook)
{
    connectAt(2, 27);
    writer->recall(
        {0, {at(5)}, {false, 0, SuperSourceEasing::linear}, SuperSourceArt{}, SuperSourceBorder{}});
    EXPECT_EQ(names(), QStringList{QStringLiteral("CSBP")});
    transmitted.clear();
    writer->bake({0, 1, QStringLiteral("m"), {}, {at(5)}, SuperSourceArt{}, std::nullopt, {}, 1});
    EXPECT_EQ(names(), (QStringList{QStringLiteral("MSRc"), QStringLiteral("CSBP"), QStringLiteral("MAct")}));
}

TEST_F(SuperSourceSessionTest, ConfigurationArtAndBorderReports)
{
    connectAt(2, 30);
    const auto ssc = [](std::initializer_list<int> bytes) {
        QByteArray body;
        for (const int b : bytes)
            body.append(char(b));
        return ATEMPacket::command("_SSC", body);
    };
    feed(ssc({1, 0}) + ssc({1, 0, 0}));
    EXPECT_FALSE(session->config().contains(QStringLiteral("ssrc.count"))) << "short, then no boxes";
    feed(ssc({1, 0, 4, 0}));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.count")), QStringLiteral("1"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.box.count")), QStringLiteral("4"));

    const SuperSourceArt art{3010, 3011, 1, true, 500, 700, false};
    QByteArray artBody = ATEMPacket::superSourceArt(art, 0, 127).mid(8);
    artBody[0] = 1;
    const QByteArray border =
        ATEMPacket::superSourceBorder(SuperSourceBorder{true, 2, 450, 0, 15, 0, 20, 50, 0, 0, 1000, 360, 25},
                                      1, 8191)
            .mid(10) +
        '\0';
    feed(ATEMPacket::command("SSrc", artBody) + ATEMPacket::command("SSBd", border));
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.1.art")), QStringLiteral("3010,3011,1,1,500,700,0"));
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.1.border")),
              QStringLiteral("1,2,450,0,15,0,20,50,0,0,1000,360,25"));

    artBody[0] = 2;
    feed(Fixture::version(2, 27) + ATEMPacket::command("SSrc", artBody) + ssc({3}));
    EXPECT_FALSE(session->config().contains(QStringLiteral("ssrc.2.art"))) << "no art before 2.28";
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.box.count")), QStringLiteral("3"))
        << "older layout";
}
