/*
 * Checks rules that need neither a connection nor a clock: how colour values are shown, when a
 * draft is sent, what the shading controls offer, how a camera's state becomes settings keys, and
 * how the table of PTZ models is searched and applied to a row. Each test builds its own values
 * and shares nothing with the others. The catalogue tests address models by position, so adding or
 * moving one shifts the indexes and counts here.
 */
#include "core/PTZModel.h"
#include "core/RouterConnection.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/CameraShadingCapability.h"
#include "drivers/camera/ColorDraft.h"
#include "drivers/camera/ColorParameter.h"

#include <gtest/gtest.h>

TEST(ColorReadout, ShowsHueInDegreesAndColourGainInPercent)
{
    struct Case {
        ColorParameter parameter;
        int value;
        const char *text;
    };
    // Hue is centred on 7 with 2 degrees a step: 0 gives (0 - 7) * 2 = -14 and 8 gives +2. Colour
    // gain starts at 60% and adds 10 a step, so 4 gives 100% and 14 gives 200%. Brightness is
    // shown as the bare number.
    const QList<Case> cases{{ColorParameter::hue, 0, "-14°"},        {ColorParameter::hue, 7, "+0°"},
                            {ColorParameter::hue, 8, "+2°"},         {ColorParameter::hue, 14, "+14°"},
                            {ColorParameter::colorGain, 0, "60%"},   {ColorParameter::colorGain, 4, "100%"},
                            {ColorParameter::colorGain, 14, "200%"}, {ColorParameter::brightness, 5, "5"}};
    for (const Case &c : cases)
        EXPECT_EQ(ColorParameters::readout(c.parameter, c.value), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(ColorParameters::fromRaw(u"colorGain"), ColorParameter::colorGain);
    // Names are matched by exact case, so a capital C is enough to find nothing.
    EXPECT_EQ(ColorParameters::fromRaw(u"ColorGain"), std::nullopt);
}

// A draft pairs the wanted value with what the head reported when it was made. It is sent only
// while the current report still equals that second value.
TEST(ColorDraftRule, SendsOnlyWhileTheHeadHasNotAnswered)
{
    struct Case {
        std::optional<ColorDraft> draft;
        std::optional<int> reported;
        std::optional<int> sent;
    };
    // With {6, 5} and a report of 5 the head hasn't reacted, so 6 is sent; once it reports 6, or
    // any first value after none, nothing is. In the last row 7.9 is cut to 7, not rounded to 8.
    const QList<Case> cases{{std::nullopt, 3, std::nullopt},
                            {ColorDraft{6, std::nullopt}, std::nullopt, 6},
                            {ColorDraft{6, 5}, 5, 6},
                            {ColorDraft{6, 5}, 6, std::nullopt},
                            {ColorDraft{6, std::nullopt}, 4, std::nullopt},
                            {ColorDraft{7.9, 5}, 5, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(ColorDraft::toSend(c.draft, c.reported), c.sent);
}

TEST(ShadingCapability, FollowsTheCapabilities)
{
    CameraCapabilities whiteBalanceOnly;
    // The other features are switched off one by one, because a default CameraCapabilities has
    // them on. White balance keeps its default and yields both the mode and the one-push control.
    whiteBalanceOnly.supportsIris = false;
    whiteBalanceOnly.supportsGain = false;
    whiteBalanceOnly.supportsShutter = false;
    whiteBalanceOnly.supportsColorCorrection = false;
    CameraShadingCapability expected;
    expected.canSetWhiteBalanceMode = true;
    expected.canTriggerOnePush = true;
    EXPECT_EQ(CameraShadingCapability::of(whiteBalanceOnly), expected);
    EXPECT_EQ(CameraShadingCapability::of(CameraCapabilities{}).colorParameters.size(), 7);
    EXPECT_FALSE(CameraShadingCapability::of(CameraCapabilities{}).canSetExposureMode);
}

// A key is written only for a value that is set. Zero, negative numbers and false count as set, so
// they must not be mistaken for missing.
TEST(CameraKeysTable, FlattenWritesOnlyWhatIsKnown)
{
    CameraState some;
    some.pan = -1200;
    some.zoom = 0;
    EXPECT_EQ(CameraDriver::flatten(some),
              (QMap<QString, QString>{{"camera.pan", "-1200"}, {"camera.zoom", "0"}}));

    CameraState colour;
    // "tint" isn't a known colour parameter, so it is left out while hue is kept.
    colour.color = {{"hue", 7}, {"tint", 3}};
    colour.isRecording = false;
    EXPECT_EQ(CameraDriver::flatten(colour),
              (QMap<QString, QString>{{"camera.color.hue", "7"}, {"camera.recording", "false"}}));

    CameraState full;
    full.model = "M";
    // Fills every optional number through one chained assignment, so that no key is left out for
    // want of a value.
    full.pan = full.tilt = full.zoom = full.focus = full.iris = full.gain = full.shutter = full.activePreset =
        1;
    full.focusMode = CameraState::FocusMode::automatic;
    full.whiteBalance = CameraState::WhiteBalance::onePush;
    full.tally = CameraState::Tally::program;
    full.isRecording = true;
    for (ColorParameter parameter : ColorParameters::allCases())
        full.color.insert(ColorParameters::rawValue(parameter), 2);
    const QMap<QString, QString> keys = CameraDriver::flatten(full);
    // The keys of a full state and those of `cleared()` must be the same set. A key added to
    // `flatten` alone would keep the previous head's value on show after another head is selected.
    EXPECT_EQ(keys.keys(), CameraKeys::cleared().keys());
    EXPECT_EQ(keys.value("camera.focusMode"), "auto");
    EXPECT_EQ(keys.value("camera.whiteBalance"), "onePush");
    EXPECT_EQ(keys.value("camera.tally"), "program");
    EXPECT_EQ(CameraKeys::headState().size(), 20);
    EXPECT_EQ(CameraKeys::headState().first(), "camera.color.redGain");

    // An empty value marks a reading as blanked, so `reported` drops it. Everything in `cleared()`
    // is empty, hence nothing remains.
    EXPECT_TRUE(CameraKeys::reported(CameraKeys::cleared()).isEmpty());
    EXPECT_EQ(CameraKeys::reported({{"camera.pan", "5"}, {"camera.zoom", ""}}),
              (QMap<QString, QString>{{"camera.pan", "5"}}));
}

TEST(PTZCatalogue, HasEveryModelInOrder)
{
    const QList<PTZModel> &all = PTZModel::all();
    ASSERT_EQ(all.size(), 34);
    EXPECT_EQ(all.at(7).id, "AW-UE50");
    EXPECT_EQ(all.at(16).id, "panasonic-aw");
    EXPECT_EQ(all.at(17).name, "ILME-FR7 (FR7)");
    EXPECT_EQ(all.at(28).id, "SRG-XB25");
    EXPECT_EQ(all.at(33).label, "VISCA (UDP)");
    // A set drops duplicates, so a size of 34 proves that each id is used once.
    QSet<QString> ids;
    for (const PTZModel &model : all)
        ids.insert(model.id);
    EXPECT_EQ(ids.size(), 34);

    const QStringList terms = PTZModel::searchTerms();
    EXPECT_EQ(terms.size(), 67);
    // Search terms aren't made unique: the same term may stand in the list twice.
    EXPECT_EQ(terms.count("FR7"), 2);
    EXPECT_EQ(terms.count("AW-UE100"), 2);

    EXPECT_EQ(PTZModel::rows(PTZModel::Maker::other), (QList<PTZModel>{all.at(32), all.at(33)}));
    // Indexes 0 to 16 are Panasonic's, with the general family entry `panasonic-aw` last among
    // them.
    EXPECT_EQ(PTZModel::rows(PTZModel::Maker::panasonic), all.mid(0, 17));
    EXPECT_EQ(PTZModel::named(QStringLiteral("AW-UE100")), all.at(0));
    EXPECT_EQ(PTZModel::named(QStringLiteral("aw-ue100")), std::nullopt);
    EXPECT_EQ(PTZModel::named(std::nullopt), std::nullopt);
    EXPECT_EQ(all.at(31).detail(), "VISCA over TCP, the transport most heads other than Sony's use.");
    EXPECT_EQ(all.at(33).detail(), "VISCA in Sony's UDP wrapper, for a head that copies Sony's transport.");
    EXPECT_EQ(all.at(0).detail(),
              "Panasonic's AW protocol over HTTP. Implemented to the AW-UE100's published command "
              "reference — validate on first connect.");
}

// Port 80 counts as the old vendor's default, not as the user's choice, so it changes to 52381
// with the Sony model and back to 80 with the Panasonic one. The second step must also remove the
// profile and transport that the first one wrote.
TEST(PTZCatalogue, ApplyWritesTheModelAndKeepsAnOwnPort)
{
    RouterConnection row;
    row.vendor = RouterVendor::panasonicCamera;
    row.port = 80;
    PTZModel::named(QStringLiteral("BRC-X400"))->apply(row);
    EXPECT_EQ(row.vendor, RouterVendor::viscaCamera);
    EXPECT_EQ(row.cameraProfileName, QStringLiteral("Sony"));
    EXPECT_EQ(row.customTransportRaw, QStringLiteral("udp"));
    EXPECT_EQ(row.port, 52381);
    PTZModel::named(QStringLiteral("AW-UE150"))->apply(row);
    EXPECT_EQ(row.vendor, RouterVendor::panasonicCamera);
    EXPECT_EQ(row.cameraProfileName, std::nullopt);
    EXPECT_EQ(row.customTransportRaw, std::nullopt);
    EXPECT_EQ(row.port, 80);
    EXPECT_EQ(row.cameraModelName, QStringLiteral("AW-UE150"));

    // 9000 is a port of the user's own and stays. 0 and -4 aren't usable ports, so the model's
    // 5678 replaces them.
    for (int port : {9000, 0, -4}) {
        RouterConnection own;
        own.vendor = RouterVendor::viscaCamera;
        own.port = port;
        PTZModel::named(QStringLiteral("ptzoptics"))->apply(own);
        EXPECT_EQ(own.port, port == 9000 ? 9000 : 5678);
    }

    // A simulated row stays simulated; only the vendor it imitates follows the model.
    RouterConnection simulated;
    simulated.vendor = RouterVendor::simulator;
    simulated.simulates = RouterVendor::panasonicCamera;
    PTZModel::named(QStringLiteral("SRG-A40"))->apply(simulated);
    EXPECT_EQ(simulated.vendor, RouterVendor::simulator);
    EXPECT_EQ(simulated.simulates, RouterVendor::viscaCamera);
}

// The steps change one row in turn, so each starts from what the one before left behind.
TEST(PTZCatalogue, InfersAFamilyFromARow)
{
    RouterConnection row;
    row.vendor = RouterVendor::viscaCamera;
    row.cameraProfileName = QStringLiteral("Generic VISCA");
    // The transport is matched by exact case: "UDP" isn't recognised and leads to entry 32, while
    // "udp" leads to 33.
    row.customTransportRaw = QStringLiteral("UDP");
    EXPECT_EQ(PTZModel::inferred(row), PTZModel::all().at(32));
    row.customTransportRaw = QStringLiteral("udp");
    EXPECT_EQ(PTZModel::inferred(row), PTZModel::all().at(33));
    row.cameraProfileName = QStringLiteral("Sony");
    EXPECT_EQ(PTZModel::inferred(row), PTZModel::all().at(29));
    // The Sony profile and the udp transport are still in the row, but for this vendor they play
    // no part.
    row.vendor = RouterVendor::panasonicCamera;
    EXPECT_EQ(PTZModel::inferred(row), PTZModel::all().at(16));
    row.vendor = RouterVendor::simulator;
    row.simulates.reset();
    EXPECT_EQ(PTZModel::inferred(row), std::nullopt);
}
