#include "AWCameraFixture.h"

#include "core/Clock.h"
#include "core/HttpAnswer.h"
#include "core/HttpBounds.h"
#include "drivers/camera/PanasonicAWController.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PanasonicAW : ::testing::Test {
    FakeClock clock;
    AWCameraFixture camera;
    std::unique_ptr<PanasonicAWController> controller;

    void SetUp() override
    {
        Clock::install(&clock);
        controller = std::make_unique<PanasonicAWController>(QStringLiteral("127.0.0.1"), camera.port());
    }
    void TearDown() override
    {
        controller.reset();
        Clock::install(nullptr);
    }

    // The request targets an operation puts on the wire.
    QList<QByteArray> sent(const std::function<void(PanasonicAWController &)> &operation, int expected)
    {
        camera.targets.clear();
        operation(*controller);
        // The caller compares what came, so a short wait shows as a wrong list, not here.
        (void)QTest::qWaitFor([&] { return camera.targets.size() >= expected; }, 5000);
        QTest::qWait(expected == 0 ? 50 : 0);
        return camera.targets;
    }
};

QByteArray target(const char *command)
{
    return QByteArray("/cgi-bin/aw_ptz?cmd=") + QByteArray(command).replace("#", "%23") + "&res=1";
}

} // namespace

TEST_F(PanasonicAW, OperationsSendTheirCommands)
{
    struct Case {
        const char *name;
        std::function<void(PanasonicAWController &)> operation;
        QList<const char *> commands;
    };
    const QList<Case> cases{
        {"up", [](auto &c) { c.move(PTZDirection::up, 10, 30); }, {"#PTS5080"}},
        {"down-left", [](auto &c) { c.move(PTZDirection::downLeft, 49, 49); }, {"#PTS0101"}},
        {"right at 0", [](auto &c) { c.move(PTZDirection::right, 0, 0); }, {"#PTS5150"}},
        {"up at 60", [](auto &c) { c.move(PTZDirection::up, 1, 60); }, {"#PTS5099"}},
        {"stop, in order", [](auto &c) { c.stop(); }, {"#PTS5050", "#Z50", "#F50"}},
        {"tele 1", [](auto &c) { c.zoom(ZoomDirection::tele, 1); }, {"#Z51"}},
        {"wide 49", [](auto &c) { c.zoom(ZoomDirection::wide, 49); }, {"#Z01"}},
        {"zoom stop", [](auto &c) { c.zoom(ZoomDirection::stop, 30); }, {"#Z50"}},
        {"focus far", [](auto &c) { c.focus(FocusDirection::far, 5); }, {"#F55"}},
        {"focus near", [](auto &c) { c.focus(FocusDirection::near, 5); }, {"#F45"}},
        {"auto focus", [](auto &c) { c.setFocusMode(CameraState::FocusMode::automatic); }, {"#D11"}},
        {"manual focus", [](auto &c) { c.setFocusMode(CameraState::FocusMode::manual); }, {"#D10"}},
        {"recall 1", [](auto &c) { c.recallPreset(1); }, {"#R00"}},
        {"recall 100", [](auto &c) { c.recallPreset(100); }, {"#R99"}},
        {"store 12", [](auto &c) { c.storePreset(12); }, {"#M11"}},
        {"recall 0", [](auto &c) { c.recallPreset(0); }, {}},
        {"recall 101", [](auto &c) { c.recallPreset(101); }, {}},
        {"shading does nothing",
         [](auto &c) {
             c.adjustIris(Adjustment::up);
             c.adjustGain(Adjustment::up);
             c.adjustShutter(Adjustment::up);
             c.setWhiteBalance(CameraState::WhiteBalance::indoor);
             c.triggerOnePushWhiteBalance();
             c.setColor(ColorParameter::hue, 3);
         },
         {}},
    };
    for (const Case &c : cases) {
        QList<QByteArray> expected;
        for (const char *command : c.commands)
            expected.append(target(command));
        EXPECT_EQ(sent(c.operation, int(expected.size())), expected) << c.name;
    }
}

TEST_F(PanasonicAW, StatusReadsTheFocusMode)
{
    struct Case {
        QByteArray body;
        std::optional<CameraState::FocusMode> mode;
        bool connects;
    };
    const QList<Case> cases{{"d11", CameraState::FocusMode::automatic, true},
                            {"\r\n d10\n", CameraState::FocusMode::manual, true},
                            {"p1", std::nullopt, false},
                            {"", std::nullopt, false}};
    for (const Case &c : cases) {
        camera.body = c.body;
        const CameraController::StatusResult status = TestSupport::run(controller->getStatus());
        ASSERT_TRUE(status) << c.body.constData();
        EXPECT_TRUE(status->isConnected);
        EXPECT_EQ(status->focusMode, c.mode) << c.body.constData();
        EXPECT_EQ(status->address, QStringLiteral("127.0.0.1:%1").arg(camera.port()));
        const CameraController::ConnectResult connected = TestSupport::run(controller->connect());
        EXPECT_EQ(connected.has_value(), c.connects) << c.body.constData();
        if (!c.connects) {
            EXPECT_EQ(connected.error(),
                      QStringLiteral("The camera did not answer: it served /cgi-bin/aw_ptz but did "
                                     "not answer #D1 — check that this address is the camera."));
        }
    }
    EXPECT_EQ(camera.targets.value(0), target("#D1"));
}

TEST_F(PanasonicAW, FailuresReadAsSentences)
{
    camera.status = 404;
    const CameraController::ConnectResult refused = TestSupport::run(controller->connect());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              QStringLiteral("The camera answered HTTP 404, not the 200 an AW camera answers with."));
    EXPECT_FALSE(TestSupport::run(controller->getStatus()));

    PanasonicAWController badHost(QStringLiteral("cam/../x"), 80);
    const CameraController::ConnectResult bad = TestSupport::run(badHost.connect());
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), QStringLiteral("cam/../x is not an address this app can build a request for."));
}

TEST_F(PanasonicAW, SilenceEndsAfterThreeSecondsWithoutData)
{
    camera.silent = true;
    std::optional<CameraController::ConnectResult> outcome;
    TestSupport::store(controller->connect(), &outcome);
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.targets.size() == 1; }, 5000));
    clock.advance(2999);
    QTest::qWait(20);
    EXPECT_FALSE(outcome);
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->error(), QStringLiteral("The camera did not answer: The request timed out."));
}

TEST_F(PanasonicAW, AnOversizedReplyIsNoAnswer)
{
    camera.padding = PanasonicAWController::replyLimit + 10;
    const CameraController::StatusResult status = TestSupport::run(controller->getStatus());
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().startsWith(QStringLiteral("The camera did not answer: ")));
}

// A head that never ends its answer, in its headers or its body, gives no answer at the reply's
// bound, long before any time-out, and has no more of it read.
TEST_F(PanasonicAW, AnEndlessReplyEndsAtItsBound)
{
    const std::pair<HostileHttpPeer::Kind, QString> rows[] = {
        {HostileHttpPeer::Kind::endlessHeaders, HttpAnswer::headersTooLargeSentence()},
        {HostileHttpPeer::Kind::endlessChunkedBody,
         HttpAnswer::bodyTooLargeSentence(PanasonicAWController::replyLimit)},
    };
    for (const auto &[kind, sentence] : rows) {
        HostileHttpPeer peer(kind);
        PanasonicAWController head(QStringLiteral("127.0.0.1"), peer.port());
        std::optional<CameraController::StatusResult> status;
        TestSupport::store(head.getStatus(), &status);
        ASSERT_TRUE(QTest::qWaitFor([&] { return status.has_value(); }, 5000));
        ASSERT_FALSE(*status);
        EXPECT_EQ(status->error(), QStringLiteral("The camera did not answer: ") + sentence);
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
    }
}

TEST(PanasonicAWAddress, UrlIsBuiltFromParts)
{
    const auto url = [](const char *host, int port = 80) {
        const std::optional<QUrl> built =
            PanasonicAWController::commandUrl(QString::fromUtf8(host), port, QStringLiteral("#PTS5050"));
        return built ? built->toString(QUrl::FullyEncoded) : QStringLiteral("none");
    };
    EXPECT_EQ(url("192.168.0.10"),
              QStringLiteral("http://192.168.0.10:80/cgi-bin/aw_ptz?cmd=%23PTS5050&res=1"));
    EXPECT_EQ(url("::1", 8080), QStringLiteral("http://[::1]:8080/cgi-bin/aw_ptz?cmd=%23PTS5050&res=1"));
    for (const char *bad : {"", "cam/x", "cam?x", "cam#x", "user@cam", "my cam"})
        EXPECT_EQ(url(bad), QStringLiteral("none")) << bad;
}
