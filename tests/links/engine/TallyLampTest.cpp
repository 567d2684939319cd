#include "AWCameras.h"
#include "LinkFixture.h"

#include "links/PanasonicCameraTally.h"
#include "support/HostileHttpPeer.h"

namespace {

QByteArray red(int camera, bool on)
{
    return "127.0.0." + QByteArray::number(camera) + " /cgi-bin/aw_ptz?cmd=%23DA" + (on ? "1" : "0") +
        "&res=1";
}

} // namespace

// A Panasonic rig of cameras 1 to 3, lit in red from a switcher's program bus.
class PanasonicLamps : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        ASSERT_TRUE(cameras.listening());
        PanasonicCameraTally::setPort(cameras.port());
        switcher = add(RouterVendor::blackmagicATEM, QStringLiteral("Vision"));
        rig = addRig(RouterVendor::panasonicCamera, QStringLiteral("AW Rig"));
        tally = link(DeviceLink::SwitcherProgram{switcher.id}, DeviceLink::CameraTallyProgram{rig.id},
                     QStringLiteral("Tally"));
        RouterState state = ports(8);
        state.routing.set(0, 0, 1);
        bus = connect(switcher, state);
    }

    void TearDown() override
    {
        PanasonicCameraTally::setPort(80);
        LinkFixture::TearDown();
    }

    void cut(int source)
    {
        bus->say(DriverEvent::RouteChanged{0, 0, source});
        settle();
    }

    bool sent(qsizetype count)
    {
        return until([&] { return cameras.requests.size() >= count; });
    }

    AWCameras cameras{4};
    RouterConnection switcher, rig;
    DeviceLink tally;
    ScriptedDevice *bus = nullptr;
};

TEST_F(PanasonicLamps, RedToCameraTwoPutsOutTheOthersFirst)
{
    cut(2);
    ASSERT_TRUE(sent(3));
    EXPECT_EQ(cameras.requests, (QList<QByteArray>{red(1, false), red(3, false), red(2, true)}));
    EXPECT_EQ(details().last(), QStringLiteral("Red tally → camera 2, cleared 2 others"));
    EXPECT_EQ(engine->litAddresses(rig.id, true), QSet<QString>{QStringLiteral("127.0.0.2")});
}

TEST_F(PanasonicLamps, AnAddressLeftBehindIsPutOutAfterTheRigsOwnLamps)
{
    cut(2);
    ASSERT_TRUE(sent(3));
    RouterConnection moved = rig;
    moved.cameras[0].host = QStringLiteral("127.0.0.4");
    registry->update(moved);
    cameras.requests.clear();
    cut(3);
    ASSERT_TRUE(sent(4));
    EXPECT_EQ(cameras.requests.last(), red(2, false));
}

TEST_F(PanasonicLamps, ANewerPlanStopsTheOlderAtItsNextLamp)
{
    cameras.silent = true;
    cut(2);
    ASSERT_TRUE(sent(1));
    cameras.silent = false;
    cut(3);
    ASSERT_TRUE(sent(4));
    QCoreApplication::processEvents();
    EXPECT_EQ(cameras.requests.mid(1), (QList<QByteArray>{red(1, false), red(2, false), red(3, true)}));
    EXPECT_EQ(engine->litAddresses(rig.id, true), QSet<QString>{QStringLiteral("127.0.0.3")});
}

TEST_F(PanasonicLamps, UnreachableAndRefusedCamerasEachGetTheirLine)
{
    cameras.answer = [](const QByteArray &address, const QByteArray &target) {
        if (address == "127.0.0.1")
            return AWCameras::Reply{404, {}};
        if (address == "127.0.0.3")
            return AWCameras::Reply{200, "ER1"};
        return AWCameras::confirm(address, target);
    };
    cut(2);
    ASSERT_TRUE(until([&] { return engine->log().size() >= 3; }));
    const QStringList lines = details();
    EXPECT_TRUE(lines.contains(QStringLiteral("Couldn't reach camera 1 at 127.0.0.1.")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Camera 3 at 127.0.0.3 refused red tally — it answered ER1. Neither tally command in "
                       "Panasonic's specification is supported by this body.")));
}

TEST_F(PanasonicLamps, ClearAllNamesTheCameraThatCouldNotBeReached)
{
    RouterConnection dead = rig;
    dead.cameras[1].host = QStringLiteral("127.0.0.9");
    registry->update(dead);
    engine->clearAllLamps(*registry);
    EXPECT_EQ(engine->log().first().detail, QStringLiteral("Clearing 3 lamps…"));
    ASSERT_TRUE(until([&] { return engine->log().first().detail.startsWith(QStringLiteral("Cleared")); }));
    EXPECT_EQ(engine->log().first().detail, QStringLiteral("Cleared, except: AW Rig camera 3."));
}

TEST_F(PanasonicLamps, ClearAllStopsAPlanStillSending)
{
    cameras.silent = true;
    cut(2);
    ASSERT_TRUE(sent(1));
    cameras.silent = false;
    engine->clearAllLamps(*registry);
    ASSERT_TRUE(until([&] { return engine->log().first().detail == QStringLiteral("All lamps cleared."); }));
    QCoreApplication::processEvents();
    for (const QByteArray &request : cameras.requests)
        EXPECT_FALSE(request.endsWith("1&res=1")) << request.constData();
    EXPECT_TRUE(engine->litAddresses(rig.id, true).isEmpty());
}

TEST_F(PanasonicLamps, ASilentCameraCostsOneTimeOut)
{
    registry->links().remove(tally.id);
    cameras.silent = true;
    std::optional<PanasonicCameraTally::Answer> answer;
    auto task =
        TestSupport::store(PanasonicCameraTally::set(QStringLiteral(" 127.0.0.2 "), true, true), &answer);
    ASSERT_TRUE(sent(1));
    EXPECT_FALSE(answer);
    clock.advance(PanasonicCameraTally::timeoutMs);
    ASSERT_TRUE(until([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, PanasonicCameraTally::Answer(PanasonicCameraTally::Unreachable{}));
    EXPECT_EQ(cameras.requests.size(), 1);
}

// A camera that never ends its answer costs no time-out: the lamp command is given up at the
// answer's bound while the clock stands still, and no more of it is read.
TEST(PanasonicCameraTally, AnEndlessAnswerEndsAtItsBound)
{
    FakeClock clock;
    Clock::install(&clock);
    for (const auto kind :
         {HostileHttpPeer::Kind::endlessHeaders, HostileHttpPeer::Kind::endlessChunkedBody}) {
        HostileHttpPeer peer(kind);
        PanasonicCameraTally::setPort(peer.port());
        std::optional<PanasonicCameraTally::Answer> answer;
        TestSupport::store(PanasonicCameraTally::set(QStringLiteral("127.0.0.1"), true, true), &answer);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
        EXPECT_EQ(answer, PanasonicCameraTally::Answer(PanasonicCameraTally::Unreachable{}));
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
        PanasonicCameraTally::network().cancelAll();
    }
    PanasonicCameraTally::setPort(80);
    Clock::install(nullptr);
}

// One lamp command against each kind of camera answer.
TEST(PanasonicCameraTally, CommandFormsAndAnswers)
{
    using namespace PanasonicCameraTally;
    AWCameras cameras(1);
    ASSERT_TRUE(cameras.listening());
    setPort(cameras.port());
    struct Case {
        const char *name;
        QString address;
        bool red;
        bool on;
        QList<AWCameras::Reply> replies;
        Answer answer;
        QList<QByteArray> targets;
    };
    const QByteArray ptz = "/cgi-bin/aw_ptz?cmd=%23DA1&res=1";
    const QByteArray camRed = "/cgi-bin/aw_cam?cmd=TLR:1&res=1";
    const QList<Case> cases{
        {"red on", QStringLiteral("127.0.0.1"), true, true, {{200, "dA1"}}, Done{}, {ptz}},
        {"fallback",
         QStringLiteral("127.0.0.1"),
         true,
         true,
         {{200, "ER1"}, {200, "TLR:1"}},
         Done{},
         {ptz, camRed}},
        {"both er1",
         QStringLiteral("127.0.0.1"),
         true,
         true,
         {{200, "ER1"}, {200, "ER1"}},
         Refused{"ER1"},
         {ptz, camRed}},
        {"ok twice",
         QStringLiteral("127.0.0.1"),
         true,
         true,
         {{200, "OK\r\n"}, {200, " OK "}},
         Refused{"OK"},
         {ptz, camRed}},
        {"green off",
         QStringLiteral("127.0.0.1"),
         false,
         false,
         {{200, "ER1"}},
         Refused{"ER1"},
         {"/cgi-bin/aw_cam?cmd=TLG:0&res=1"}},
        {"404", QStringLiteral("127.0.0.1"), true, true, {{404, "dA1"}}, Unreachable{}, {ptz}},
        {"500", QStringLiteral("127.0.0.1"), true, true, {{500, ""}}, Unreachable{}, {ptz}},
        {"not utf-8",
         QStringLiteral("127.0.0.1"),
         true,
         true,
         {{200, "\xff\xfe"}, {200, "\xc3"}},
         Refused{""},
         {ptz, camRed}},
        {"too long",
         QStringLiteral("127.0.0.1"),
         true,
         true,
         {{200, QByteArray(bodyLimit + 1, 'd')}},
         Unreachable{},
         {ptz}},
        {"spaces only", QStringLiteral(" \t "), true, true, {}, Unreachable{}, {}},
        {"no host", QStringLiteral("127.0.0.1/x"), true, true, {}, Unreachable{}, {}},
        {"user part", QStringLiteral("a@127.0.0.1"), true, true, {}, Unreachable{}, {}},
    };
    for (const Case &c : cases) {
        cameras.requests.clear();
        QList<AWCameras::Reply> replies = c.replies;
        cameras.answer = [&replies](const QByteArray &, const QByteArray &) { return replies.takeFirst(); };
        const Answer answer = TestSupport::run(set(c.address, c.red, c.on));
        EXPECT_EQ(answer, c.answer) << c.name;
        QList<QByteArray> targets;
        for (const QByteArray &request : std::as_const(cameras.requests))
            targets.append(request.mid(request.indexOf(' ') + 1));
        EXPECT_EQ(targets, c.targets) << c.name;
    }
    setPort(80);
}
