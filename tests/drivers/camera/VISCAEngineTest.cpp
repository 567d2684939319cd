#include "RecordingTransport.h"

#include "drivers/camera/CommandQueue.h"
#include "drivers/camera/VISCAController.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::hex;

// A controller on a recording transport, connected, with the initial inquiries sent and
// forgotten unless `inquiries` is set.
struct Engine {
    RecordingTransport *transport = nullptr;
    std::unique_ptr<VISCAController> controller;

    explicit Engine(const QString &profileName, bool inquiries = false)
    {
        auto made = std::make_unique<RecordingTransport>();
        transport = made.get();
        VISCAProfile profile = VISCAProfile::named(profileName);
        profile.answersInquiries = inquiries;
        controller = std::make_unique<VISCAController>(std::move(made), profile);
        EXPECT_TRUE(TestSupport::run(controller->connect()));
    }

    // Sends everything queued and gives what left, in order.
    QList<QByteArray> drain()
    {
        transport->sent.clear();
        for (int i = 0; i < 64; ++i)
            controller->pumpOnce();
        return transport->sent;
    }
};

InquiryTarget target(InquiryTarget::Item item)
{
    return InquiryTarget::of(item);
}

CommandQueue::Entry entry(const char *bytes, std::optional<InquiryTarget> awaited = {},
                          std::optional<VISCAMotor> stops = {})
{
    return {hex(bytes), awaited, stops, {}};
}

} // namespace

TEST(VISCACommands, OperationsPutTheirBytesOnTheWire)
{
    struct Case {
        const char *name;
        const char *profile;
        std::function<void(VISCAController &)> operation;
        QList<QByteArray> expected;
    };
    using WB = CameraState::WhiteBalance;
    const QList<Case> cases{
        {"move up, speeds clamped",
         "Generic VISCA",
         [](auto &c) { c.move(PTZDirection::up, 30, 0); },
         {hex("81 01 06 01 18 01 03 01 FF")}},
        {"move down-left",
         "Generic VISCA",
         [](auto &c) { c.move(PTZDirection::downLeft, 3, 4); },
         {hex("81 01 06 01 03 04 01 02 FF")}},
        {"stop", "Generic VISCA", [](auto &c) { c.stop(); }, {hex("81 01 06 01 01 01 03 03 FF")}},
        {"zoom tele 9",
         "Generic VISCA",
         [](auto &c) { c.zoom(ZoomDirection::tele, 9); },
         {hex("81 01 04 07 27 FF")}},
        {"zoom wide -1",
         "Generic VISCA",
         [](auto &c) { c.zoom(ZoomDirection::wide, -1); },
         {hex("81 01 04 07 30 FF")}},
        {"focus near 2",
         "Generic VISCA",
         [](auto &c) { c.focus(FocusDirection::near, 2); },
         {hex("81 01 04 08 32 FF")}},
        {"manual focus",
         "Generic VISCA",
         [](auto &c) { c.setFocusMode(CameraState::FocusMode::manual); },
         {hex("81 01 04 38 03 FF")}},
        {"recall preset 1",
         "Generic VISCA",
         [](auto &c) { c.recallPreset(1); },
         {hex("81 01 04 3F 02 00 FF")}},
        {"store preset 128",
         "Generic VISCA",
         [](auto &c) { c.storePreset(128); },
         {hex("81 01 04 3F 01 7F FF")}},
        {"preset 0 sends nothing", "Generic VISCA", [](auto &c) { c.recallPreset(0); }, {}},
        {"preset 300 sends nothing", "Generic VISCA", [](auto &c) { c.recallPreset(300); }, {}},
        {"hue 20",
         "PTZOptics",
         [](auto &c) { c.setColor(ColorParameter::hue, 20); },
         {hex("81 01 04 4F 00 00 00 0E FF")}},
        {"red gain 200",
         "PTZOptics",
         [](auto &c) { c.setColor(ColorParameter::redGain, 200); },
         {hex("81 01 04 43 00 00 0C 08 FF")}},
        {"red gain -3",
         "PTZOptics",
         [](auto &c) { c.setColor(ColorParameter::redGain, -3); },
         {hex("81 01 04 43 00 00 00 00 FF")}},
        {"brightness",
         "PTZOptics",
         [](auto &c) { c.setColor(ColorParameter::brightness, 17); },
         {hex("81 01 04 A1 00 00 01 01 FF")}},
        {"white balance manual",
         "PTZOptics",
         [](auto &c) { c.setWhiteBalance(WB::manual); },
         {hex("81 01 04 35 05 FF")}},
        {"colour temperature",
         "PTZOptics",
         [](auto &c) { c.setWhiteBalance(WB::colorTemperature); },
         {hex("81 01 04 35 20 FF")}},
        {"one push",
         "PTZOptics",
         [](auto &c) { c.triggerOnePushWhiteBalance(); },
         {hex("81 01 04 10 05 FF")}},
        {"iris up", "PTZOptics", [](auto &c) { c.adjustIris(Adjustment::up); }, {hex("81 01 04 0B 02 FF")}},
        {"gain down",
         "PTZOptics",
         [](auto &c) { c.adjustGain(Adjustment::down); },
         {hex("81 01 04 0C 03 FF")}},
        {"shutter reset",
         "PTZOptics",
         [](auto &c) { c.adjustShutter(Adjustment::reset); },
         {hex("81 01 04 0A 00 FF")}},
        {"generic: no iris", "Generic VISCA", [](auto &c) { c.adjustIris(Adjustment::up); }, {}},
        {"generic: no white balance", "Generic VISCA", [](auto &c) { c.setWhiteBalance(WB::indoor); }, {}},
        {"generic: no colour", "Generic VISCA", [](auto &c) { c.setColor(ColorParameter::hue, 3); }, {}},
        {"sony: no brightness", "Sony", [](auto &c) { c.setColor(ColorParameter::brightness, 3); }, {}},
        {"sony: no contrast", "Sony", [](auto &c) { c.setColor(ColorParameter::contrast, 3); }, {}},
        {"sony: no colour temperature", "Sony", [](auto &c) { c.setWhiteBalance(WB::colorTemperature); }, {}},
        {"sony: sharpness",
         "Sony",
         [](auto &c) { c.setColor(ColorParameter::sharpness, 5); },
         {hex("81 01 04 42 00 00 00 05 FF")}},
    };
    for (const Case &c : cases) {
        Engine engine(QString::fromLatin1(c.profile));
        c.operation(*engine.controller);
        EXPECT_EQ(engine.drain(), c.expected) << c.name;
    }
}

TEST(VISCACommands, HeaderCarriesTheLowThreeAddressBits)
{
    EXPECT_EQ(VISCACommands::frame(1, hex("01")), hex("81 01 FF"));
    EXPECT_EQ(VISCACommands::frame(9, hex("01")), hex("81 01 FF"));
    EXPECT_EQ(VISCACommands::frame(7, hex("01")), hex("87 01 FF"));
}

TEST(VISCACommands, PresetOutOfRangeLeavesTheActivePresetAlone)
{
    Engine engine(QStringLiteral("Generic VISCA"));
    engine.controller->recallPreset(4);
    engine.controller->recallPreset(300);
    engine.controller->recallPreset(0);
    EXPECT_EQ(engine.controller->state().activePreset, 4);
}

TEST(VISCACommands, SonyShadingLeavesOutBrightnessAndContrast)
{
    Engine sony(QStringLiteral("Sony"));
    const CameraShadingCapability shading = sony.controller->shading();
    EXPECT_TRUE(shading.canStepIris);
    EXPECT_EQ(shading.colorParameters.size(), 5);
    EXPECT_FALSE(shading.colorParameters.contains(ColorParameter::brightness));
    EXPECT_FALSE(shading.colorParameters.contains(ColorParameter::contrast));
    EXPECT_EQ(Engine(QStringLiteral("PTZOptics")).controller->shading().colorParameters.size(), 7);
}

TEST(VISCAAnswers, AreReadIntoTheState)
{
    struct Case {
        const char *name;
        std::optional<InquiryTarget> awaited;
        const char *answer;
        std::function<bool(const CameraState &)> check;
    };
    using Item = InquiryTarget::Item;
    const QList<Case> cases{
        {"4+4 pan/tilt, signed", target(Item::panTilt), "90 50 0F 0F 0F 0F 00 00 01 00 FF",
         [](const CameraState &s) { return s.pan == -1 && s.tilt == 16; }},
        {"unawaited 4+4 pan/tilt", std::nullopt, "90 50 00 01 00 00 0F 0F 0F 00 FF",
         [](const CameraState &s) { return s.pan == 0x0100 && s.tilt == -16; }},
        {"5+4 pan/tilt", target(Item::panTilt), "90 50 0F 0F 0F 0F 00 00 00 01 00 FF",
         [](const CameraState &s) { return s.pan == -16 && s.tilt == 16; }},
        {"5+5 pan/tilt", target(Item::panTilt), "90 50 00 0F 0F 0F 0F 0F 0F 0F 0F 0F FF",
         [](const CameraState &s) { return s.pan == 0xFFFF && s.tilt == -1; }},
        {"zoom", target(Item::zoom), "90 50 01 02 03 04 FF",
         [](const CameraState &s) { return s.zoom == 0x1234; }},
        {"iris in four bytes", target(Item::iris), "90 50 00 00 0A 0B FF",
         [](const CameraState &s) { return s.iris == 171; }},
        {"gain", target(Item::gain), "90 50 00 00 00 05 FF",
         [](const CameraState &s) { return s.gain == 5; }},
        {"shutter", target(Item::shutter), "90 50 00 00 01 01 FF",
         [](const CameraState &s) { return s.shutter == 17; }},
        {"colour gain", InquiryTarget::color(ColorParameter::colorGain), "90 50 00 00 00 04 FF",
         [](const CameraState &s) { return s.color.value(QStringLiteral("colorGain")) == 4; }},
        {"red gain", InquiryTarget::color(ColorParameter::redGain), "90 50 00 00 0C 08 FF",
         [](const CameraState &s) { return s.color.value(QStringLiteral("redGain")) == 200; }},
        {"manual focus", target(Item::focusMode), "90 50 03 FF",
         [](const CameraState &s) { return s.focusMode == CameraState::FocusMode::manual; }},
    };
    for (const Case &c : cases) {
        Engine engine(QStringLiteral("PTZOptics"));
        if (c.awaited) {
            engine.controller->inquire(*c.awaited);
            engine.drain();
        }
        QSignalSpy updates(engine.controller.get(), &CameraController::updated);
        engine.transport->deliver(hex(c.answer));
        EXPECT_EQ(updates.size(), 1) << c.name;
        EXPECT_TRUE(c.check(engine.controller->state())) << c.name;
    }
}

TEST(VISCAAnswers, OddRepliesChangeNothing)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.controller->inquire(target(InquiryTarget::Item::focusMode));
    engine.drain();
    const CameraState before = engine.controller->state();
    QSignalSpy updates(engine.controller.get(), &CameraController::updated);
    for (const char *reply : {"90 41 FF", "90 51 FF", "90 61 41 FF", "90 50 04 FF", "FF", "90 FF", "12 34"})
        engine.transport->deliver(hex(reply));
    EXPECT_EQ(updates.size(), 0);
    EXPECT_EQ(engine.controller->state(), before);
}

TEST(VISCAAnswers, ARefusedCommandPutsTheStateBack)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.controller->setWhiteBalance(CameraState::WhiteBalance::indoor);
    engine.controller->setFocusMode(CameraState::FocusMode::manual);
    engine.drain();
    engine.transport->deliver(hex("90 41 FF 90 51 FF"));
    ASSERT_EQ(engine.controller->state().focusMode, CameraState::FocusMode::manual);
    // The second command (focus mode) is refused as a syntax error before any acknowledgement.
    engine.transport->deliver(hex("90 60 02 FF"));
    EXPECT_EQ(engine.controller->state().whiteBalance, CameraState::WhiteBalance::indoor);
    EXPECT_EQ(engine.controller->state().focusMode, std::nullopt);
}

TEST(VISCAReader, StreamKeepsAPartialMessageForTheNextChunk)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.controller->inquire(target(InquiryTarget::Item::focusMode));
    engine.controller->inquire(target(InquiryTarget::Item::zoom));
    engine.drain();
    engine.transport->deliver(hex("90 50 02 FF 90 50 00"));
    EXPECT_EQ(engine.controller->state().focusMode, CameraState::FocusMode::automatic);
    EXPECT_EQ(engine.controller->state().zoom, std::nullopt);
    engine.transport->deliver(hex("01 00 07 FF"));
    EXPECT_EQ(engine.controller->state().zoom, 0x0107);
}

TEST(VISCAReader, DatagramsEndEveryMessage)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.transport->stream = false;
    engine.controller->inquire(target(InquiryTarget::Item::focusMode));
    engine.drain();
    engine.transport->deliver(hex("90 50 02 FF 90 50"));
    engine.transport->deliver(hex("03 FF"));
    EXPECT_EQ(engine.controller->state().focusMode, CameraState::FocusMode::automatic);
}

TEST(VISCAReader, GarbageWithoutTerminatorIsDroppedUpToTheNextOne)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.controller->inquire(target(InquiryTarget::Item::zoom));
    engine.drain();
    engine.transport->deliver(QByteArray(20, '\x50'));
    engine.transport->deliver(QByteArray(20, '\x50'));
    engine.transport->deliver(hex("90 50 00 00 00 01 FF"));
    EXPECT_EQ(engine.controller->state().zoom, std::nullopt);
    EXPECT_EQ(engine.controller->queue().awaiting().size(), 1u);
    engine.transport->deliver(hex("90 50 00 00 00 02 FF"));
    EXPECT_EQ(engine.controller->state().zoom, 2);
}

TEST(VISCALink, AFailedSendOrAnEndedStreamReportsDisconnectedOnce)
{
    Engine engine(QStringLiteral("Generic VISCA"));
    QSignalSpy updates(engine.controller.get(), &CameraController::updated);
    engine.transport->failSends = true;
    engine.controller->stop();
    engine.controller->stop();
    engine.drain();
    ASSERT_EQ(updates.size(), 1);
    EXPECT_FALSE(updates.at(0).at(0).value<CameraState>().isConnected);

    Engine ended(QStringLiteral("Generic VISCA"));
    QSignalSpy endedUpdates(ended.controller.get(), &CameraController::updated);
    ended.transport->end();
    ended.transport->end();
    ASSERT_EQ(endedUpdates.size(), 1);
    EXPECT_FALSE(ended.controller->state().isConnected);
}

TEST(VISCALink, ReconnectForgetsAwaitedAnswersAndSendsWhatWasQueued)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.controller->inquire(target(InquiryTarget::Item::zoom));
    engine.drain();
    QSignalSpy updates(engine.controller.get(), &CameraController::updated);
    engine.controller->disconnect();
    ASSERT_EQ(updates.size(), 1);
    EXPECT_FALSE(updates.at(0).at(0).value<CameraState>().isConnected);
    engine.controller->stop();
    engine.transport->sent.clear();
    EXPECT_TRUE(TestSupport::run(engine.controller->connect()));
    EXPECT_TRUE(engine.controller->queue().awaiting().empty());
    EXPECT_EQ(engine.transport->sent.value(0), hex("81 01 06 01 01 01 03 03 FF"));
}

TEST(VISCALink, ADroppedHeadRefusesCommandsAndForgetsWhatWasQueued)
{
    Engine engine(QStringLiteral("PTZOptics"));
    engine.controller->zoom(ZoomDirection::tele, 3);
    QSignalSpy refusals(engine.controller.get(), &CameraController::notSent);
    engine.transport->end();
    EXPECT_FALSE(engine.controller->state().isConnected);
    engine.controller->move(PTZDirection::up, 5, 5);
    EXPECT_EQ(refusals.size(), 1);
    engine.transport->sent.clear();
    EXPECT_TRUE(TestSupport::run(engine.controller->connect()));
    for (int i = 0; i < 8; ++i)
        engine.controller->pumpOnce();
    EXPECT_EQ(engine.transport->sent, QList<QByteArray>{}) << "nothing from before the drop moves the head";
    engine.controller->move(PTZDirection::up, 5, 5);
    EXPECT_EQ(engine.drain().size(), 1);
    EXPECT_EQ(refusals.size(), 1);
}

TEST(CommandQueueRules, AStopPurgesWhatItOvertakes)
{
    CommandQueue queue;
    for (int i = 0; i < 3; ++i)
        queue.submit(entry("81 09 04 47 FF", target(InquiryTarget::Item::zoom)), false);
    queue.submit(entry("81 01 06 01 05 05 01 03 FF"), true);
    queue.submit(entry("81 01 06 01 05 05 02 03 FF"), true);
    queue.submit(entry("81 01 04 07 00 FF", {}, VISCAMotor::zoom), true);
    queue.submit(entry("81 01 06 01 01 01 03 03 FF", {}, VISCAMotor::panTilt), true);
    EXPECT_TRUE(queue.pending().empty());
    ASSERT_EQ(queue.urgent().size(), 2u);
    EXPECT_EQ(queue.urgent()[0].stops, VISCAMotor::zoom);
    EXPECT_EQ(queue.urgent()[1].stops, VISCAMotor::panTilt);

    CommandQueue second;
    second.submit(entry("81 01 06 01 01 01 03 03 FF", {}, VISCAMotor::panTilt), true);
    second.submit(entry("81 01 04 08 23 FF"), true);
    second.submit(entry("81 01 04 07 00 FF", {}, VISCAMotor::zoom), true);
    ASSERT_EQ(second.urgent().size(), 2u);
    EXPECT_EQ(second.urgent()[0].stops, VISCAMotor::panTilt);
    EXPECT_EQ(second.urgent()[1].stops, VISCAMotor::zoom);
}

TEST(CommandQueueRules, AwaitedInquiriesAreBoundedAndClaimedOldestFirst)
{
    CommandQueue queue;
    queue.submit(entry("81 09 04 38 FF", target(InquiryTarget::Item::focusMode)), false);
    for (int i = 0; i < 16; ++i)
        queue.submit(entry("81 09 04 4B FF", target(InquiryTarget::Item::iris)), false);
    while (queue.next()) { }
    EXPECT_EQ(queue.awaiting().size(), 16u);
    EXPECT_EQ(queue.awaiting().front(), target(InquiryTarget::Item::iris));

    CommandQueue claims;
    for (auto item : {InquiryTarget::Item::focusMode, InquiryTarget::Item::panTilt, InquiryTarget::Item::iris,
                      InquiryTarget::Item::zoom})
        claims.submit(entry("81 09 FF", target(item)), false);
    while (claims.next()) { }
    // A four-byte answer claims the oldest target that answers in four bytes; the focus mode
    // and pan/tilt inquiries before it went unanswered.
    EXPECT_EQ(claims.claimReply(4), target(InquiryTarget::Item::iris));
    ASSERT_EQ(claims.awaiting().size(), 1u);
    EXPECT_EQ(claims.claimReply(1), std::nullopt);
    EXPECT_EQ(claims.awaiting().size(), 1u);
    EXPECT_EQ(claims.claimReply(4), target(InquiryTarget::Item::zoom));
}

TEST(CommandQueueRules, UrgentGoesFirstAndInArrivalOrder)
{
    CommandQueue queue;
    queue.submit(entry("81 01 04 3F 02 00 FF"), false);
    queue.submit(entry("81 01 04 07 27 FF"), true);
    queue.submit(entry("81 01 04 08 23 FF"), true);
    EXPECT_EQ(queue.next()->data, hex("81 01 04 07 27 FF"));
    EXPECT_EQ(queue.next()->data, hex("81 01 04 08 23 FF"));
    EXPECT_EQ(queue.next()->data, hex("81 01 04 3F 02 00 FF"));
    EXPECT_FALSE(queue.next());
}
