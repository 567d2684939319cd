#include "core/CameraCapabilities.h"
#include "core/CameraEndpoint.h"
#include "core/CameraPreset.h"
#include "core/CameraState.h"
#include "core/PTZDirection.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject objectOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Through JSON text, as the stores write and read it.
template <typename T>
Json::Result<T> roundTrip(const T &value)
{
    return T::fromJson(QJsonDocument::fromJson(QJsonDocument(value.toJson()).toJson()).object());
}

TEST(CameraModelTest, EndpointShowsItsNameOrItsNumber)
{
    CameraEndpoint endpoint;
    endpoint.number = 3;
    EXPECT_EQ(endpoint.displayName(), QStringLiteral("Camera 3"));
    endpoint.name = QStringLiteral(" Wide ");
    EXPECT_EQ(endpoint.displayName(), QStringLiteral(" Wide "));
}

TEST(CameraModelTest, DefaultPresetsHaveStockNamesThenNumbers)
{
    for (int count : {0, -5, 1}) {
        EXPECT_EQ(CameraPreset::defaults(count), (QList<CameraPreset>{{1, QStringLiteral("Wide")}})) << count;
    }
    const QList<CameraPreset> twelve = CameraPreset::defaults(12);
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(twelve.at(9), (CameraPreset{10, QStringLiteral("Master")}));
    EXPECT_EQ(twelve.at(10), (CameraPreset{11, QStringLiteral("Preset 11")}));
    EXPECT_EQ(twelve.at(11), (CameraPreset{12, QStringLiteral("Preset 12")}));
}

TEST(CameraModelTest, ValuesRoundTripThroughJson)
{
    const CameraEndpoint bare{QUuid::createUuid(), 2,           QString(), QStringLiteral("10.0.0.3"), 5678,
                              std::nullopt,        std::nullopt};
    EXPECT_EQ(roundTrip(bare), bare);
    EXPECT_FALSE(bare.toJson().contains(QStringLiteral("profileName")));
    EXPECT_EQ(bare.toJson().value(QStringLiteral("id")).toString(), Json::uuidText(bare.id));
    const CameraEndpoint full{QUuid::createUuid(),    7,     QStringLiteral("Jib"),
                              QStringLiteral("cam7"), 52381, QStringLiteral("Sony"),
                              QStringLiteral("udp")};
    EXPECT_EQ(roundTrip(full), full);

    CameraState state;
    state.isConnected = true;
    state.model = QStringLiteral("BRC-X400");
    state.isPoweredOn = false;
    state.pan = -1200;
    state.focusMode = CameraState::FocusMode::automatic;
    state.whiteBalance = CameraState::WhiteBalance::onePush;
    state.color = {{QStringLiteral("redGain"), 12}, {QStringLiteral("blueGain"), -3}};
    state.tally = CameraState::Tally::program;
    EXPECT_EQ(roundTrip(state), state);
    EXPECT_EQ(state.toJson().value(QStringLiteral("focusMode")).toString(), QStringLiteral("auto"));
    EXPECT_EQ(roundTrip(CameraState()), CameraState());

    CameraCapabilities capabilities;
    capabilities.supportsPan = true;
    capabilities.supportsTally = true;
    capabilities.presetCount = 16;
    capabilities.maxPanSpeed = 24;
    capabilities.supportsVariableZoomSpeed = true;
    EXPECT_EQ(roundTrip(capabilities), capabilities);
    EXPECT_EQ(capabilities.toJson().size(), 17);

    const CameraPreset preset{4, QStringLiteral("Stage Left")};
    EXPECT_EQ(roundTrip(preset), preset);
}

TEST(CameraModelTest, ReadsOnlyWhatHasTheRequiredKeys)
{
    const auto endpoint = CameraEndpoint::fromJson(
        objectOf(R"({"id": "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", "number": 1, "name": "", "host": "h"})"));
    ASSERT_FALSE(endpoint.has_value());
    EXPECT_TRUE(endpoint.error().contains(QStringLiteral("port")));
    EXPECT_FALSE(CameraEndpoint::fromJson(objectOf(
        R"({"id": "9F1C2A3B-4D5E-4F60-8A7B-1C2D3E4F5A6B", "number": 1.5, "name": "", "host": "h", "port": 1})")));

    const auto minimal = CameraState::fromJson(objectOf(R"({"isConnected": true, "color": {}})"));
    ASSERT_TRUE(minimal.has_value());
    CameraState expected;
    expected.isConnected = true;
    EXPECT_EQ(*minimal, expected);
    EXPECT_FALSE(CameraState::fromJson(objectOf(R"({"isConnected": true})")));
    EXPECT_FALSE(CameraState::fromJson(objectOf(R"({"isConnected": true, "color": {"gain": "high"}})")));
    EXPECT_FALSE(CameraState::fromJson(objectOf(R"({"isConnected": true, "color": {}, "pan": "left"})")));

    QJsonObject capabilities = CameraCapabilities().toJson();
    capabilities.remove(QStringLiteral("maxTiltSpeed"));
    EXPECT_FALSE(CameraCapabilities::fromJson(capabilities));
    EXPECT_FALSE(CameraPreset::fromJson(objectOf(R"({"id": 1})")));
}

TEST(CameraModelTest, EnumerationTextsAreCaseNamesAndLetterCaseCounts)
{
    EXPECT_EQ(CameraState::whiteBalanceFromRaw(u"colorTemperature"),
              CameraState::WhiteBalance::colorTemperature);
    EXPECT_EQ(CameraState::whiteBalanceFromRaw(u"colortemperature"), std::nullopt);
    EXPECT_EQ(CameraState::focusModeFromRaw(u"Auto"), std::nullopt);
    EXPECT_EQ(CameraState::tallyFromRaw(u"preview"), CameraState::Tally::preview);
    for (CameraState::WhiteBalance balance : CameraState::allWhiteBalances())
        EXPECT_EQ(CameraState::whiteBalanceFromRaw(CameraState::rawValue(balance)), balance);
    ASSERT_EQ(PTZDirections::allCases().size(), 9);
    for (PTZDirection direction : PTZDirections::allCases())
        EXPECT_EQ(PTZDirections::fromRaw(PTZDirections::rawValue(direction)), direction);
    EXPECT_EQ(PTZDirections::rawValue(PTZDirection::downRight), QStringLiteral("downRight"));

    // In a saved state an unknown text reads as not reported.
    const auto state =
        CameraState::fromJson(objectOf(R"({"isConnected": false, "color": {}, "whiteBalance": "Auto"})"));
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->whiteBalance, std::nullopt);
}

} // namespace
