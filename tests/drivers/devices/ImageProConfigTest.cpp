// The image processor's vocabulary (flattening, command parsing, typed reads) and the simulated
// processor built on it.
#include "drivers/devices/ImageProConfig.h"
#include "drivers/devices/ImageProDemoDriver.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

using Map = ImageProConfig::Map;
using TestSupport::eventsOf;
using TestSupport::run;

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

TEST(ImageProConfig, FlattenFunctionsKeepWhatHasTheExpectedShape)
{
    const struct {
        Map (*flatten)(const QJsonValue &);
        const char *reply;
        Map expected;
    } rows[] = {
        {&ImageProConfig::flattenFrameSettings,
         R"({"System":{"AutoTake":true,"FrameCollection":{"Frame":{"FrameTypeName":"ImagePRO-4K","Contact":null,
            "Slot":[{"Card":{"CardTypeLabel":"In","CardStatusLabel":3}},{"Other":1},{"Card":{"CardTypeLabel":"Out"}}]}}}})",
         {{"imagePro.frame.autoTake", "1"},
          {"imagePro.frame.type", "ImagePRO-4K"},
          {"imagePro.slot.ids", "0,2"},
          {"imagePro.slot.0.type", "In"},
          {"imagePro.slot.0.status", "3"},
          {"imagePro.slot.2.type", "Out"}}},
        {&ImageProConfig::flattenFrameSettings,
         R"({"System":{"AutoTake":0}})",
         {{"imagePro.frame.autoTake", "0"}}},
        {&ImageProConfig::flattenFrameSettings, R"({"Frame":{}})", {}},
        {&ImageProConfig::flattenPowerStatus,
         R"({"2":{"PowerSupply1Status":1},"10":{"PowerSupply1Status":3,"PowerSupply2Status":0}})",
         {{"imagePro.power.psu1", "3"}, {"imagePro.power.psu2", "0"}}},
        {&ImageProConfig::flattenSources,
         R"([{"id":3,"Name":"C"},{"id":"1","Name":"A"},{"id":7.9,"Name":"F"},{"Name":"no id"},4,{"id":3,"Name":"D"}])",
         {{"imagePro.source.ids", "1,3,3,7"},
          {"imagePro.source.1.name", "A"},
          {"imagePro.source.3.name", "D"},
          {"imagePro.source.7.name", "F"}}},
        {&ImageProConfig::flattenInputs, R"([{"Name":"no id"}])", {}},
        {&ImageProConfig::flattenDestinations, R"([{"id":1}])", {}},
        {&ImageProConfig::flattenDestinations,
         R"({"AuxDestination":[{"id":0,"Name":"A","FrzMode":1}]})",
         {{"imagePro.aux.ids", "0"}, {"imagePro.aux.0.name", "A"}, {"imagePro.aux.0.frzMode", "1"}}},
        {&ImageProConfig::flattenPresets,
         R"([{"id":10,"presetSno":5},{"id":11},{"id":12,"presetSno":2},{"id":13,"presetSno":"2.5"},{"id":14,"presetSno":3.1}])",
         {{"imagePro.preset.ids", "12,13,14,10,11"},
          {"imagePro.preset.10.sno", "5"},
          {"imagePro.preset.12.sno", "2"},
          {"imagePro.preset.13.sno", "2.5"},
          {"imagePro.preset.14.sno", "3.1"}}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.flatten(json(row.reply)), row.expected) << row.reply;
    EXPECT_TRUE(ImageProConfig::flattenInputs(QJsonValue(QJsonValue::Undefined)).isEmpty());
}

TEST(ImageProConfig, ListsLongerThanAnyProcessorKeepsAreCutInTheOrderTheyCame)
{
    const qsizetype sent = ImageProConfig::listLimit + 50;
    QJsonArray entries;
    QJsonArray slots;
    for (qsizetype n = sent; n > 0; --n) {
        entries.append(QJsonObject{{"id", n}, {"Name", "x"}, {"presetSno", n}});
        slots.append(QJsonObject{{"Card", QJsonObject{{"CardTypeLabel", "In"}}}});
    }
    const struct {
        Map (*flatten)(const QJsonValue &);
        QJsonValue reply;
        const char *idsKey;
    } rows[] = {
        {&ImageProConfig::flattenInputs, entries, "imagePro.input.ids"},
        {&ImageProConfig::flattenSources, entries, "imagePro.source.ids"},
        {&ImageProConfig::flattenOutputs, entries, "imagePro.output.ids"},
        {&ImageProConfig::flattenDestinations, QJsonObject{{"AuxDestination", entries}}, "imagePro.aux.ids"},
        {&ImageProConfig::flattenPresets, entries, "imagePro.preset.ids"},
        {&ImageProConfig::flattenFrameSettings,
         QJsonObject{
             {"System",
              QJsonObject{{"FrameCollection", QJsonObject{{"Frame", QJsonObject{{"Slot", slots}}}}}}}},
         "imagePro.slot.ids"},
    };
    for (const auto &row : rows) {
        const ImageProConfig config{row.flatten(row.reply)};
        const QList<qint64> ids = config.intList(QString::fromLatin1(row.idsKey));
        ASSERT_EQ(ids.size(), ImageProConfig::listLimit) << row.idsKey;
        // The first ones sent are kept: ids counting down from the top, slots from the front.
        const qint64 lowest =
            row.idsKey == std::string_view("imagePro.slot.ids") ? 0 : sent - ImageProConfig::listLimit + 1;
        EXPECT_EQ(*std::min_element(ids.begin(), ids.end()), lowest) << row.idsKey;
    }
}

TEST(ImageProConfig, ParseCommandReadsTheGrammarAndWordsRefusals)
{
    using C = ImageProConfig;
    const QString r1 = QStringLiteral("Preset recall wants \"<presetSno>:<0|1>\", not \"%1\".");
    const struct {
        QString key, value;
        C::CommandParse expected;
    } rows[] = {
        {"imagePro.cmd.take", "", C::Command{C::Take{}}},
        {"imagePro.cmd.cut", "anything", C::Command{C::Cut{}}},
        {"imagePro.cmd.takeAll", "", C::NotCommand{}},
        {"imagePro.preset.recall", "3:1", C::Command{C::RecallPreset{"3", true}}},
        {"imagePro.preset.recall", "3::0", C::Command{C::RecallPreset{"3", false}}},
        {"imagePro.preset.recall", "+3:+1", C::Command{C::RecallPreset{"+3", true}}},
        {"imagePro.preset.recall", "3.1:1", C::Command{C::RecallPreset{"3.1", true}}},
        {"imagePro.preset.recall", "3:2", C::Rejected{r1.arg("3:2")}},
        {"imagePro.preset.recall", "3", C::Rejected{r1.arg("3")}},
        {"imagePro.preset.recall", "3:1:0", C::Rejected{r1.arg("3:1:0")}},
        {"imagePro.preset.recall", ":", C::Rejected{r1.arg(":")}},
        {"imagePro.preset.recall", "3.:1", C::Rejected{r1.arg("3.:1")}},
        {"imagePro.aux.2.setFreeze", "1", C::Command{C::SetFreeze{2, true}}},
        {"imagePro.aux.2.setFreeze", "0", C::Command{C::SetFreeze{2, false}}},
        {"imagePro.aux.2.setFreeze", "true", C::Rejected{"Freeze wants \"0\" or \"1\", not \"true\"."}},
        {"imagePro.aux.4.setTestPattern", "20", C::Command{C::SetTestPattern{4, 20}}},
        {"imagePro.aux.4.setTestPattern", "21",
         C::Rejected{"Test pattern wants a documented pattern index, not \"21\"."}},
        {"imagePro.aux.4.setTestPattern", "-1",
         C::Rejected{"Test pattern wants a documented pattern index, not \"-1\"."}},
        {"imagePro.aux.-1.setSource", "7", C::Command{C::SetSource{-1, 7}}},
        {"imagePro.aux.1.setSource", " 7", C::Rejected{"Aux source wants a source id, not \" 7\"."}},
        {"imagePro.aux.x.setSource", "7", C::NotCommand{}},
        {"imagePro.aux..setSource", "7", C::NotCommand{}},
        {"imagePro.aux.ids", "7", C::NotCommand{}},
        {"imagePro.aux.1.name", "7", C::NotCommand{}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ImageProConfig::parseCommand(row.key, row.value), row.expected)
            << row.key.toStdString() << " = " << row.value.toStdString();
}

TEST(ImageProConfig, TypedReads)
{
    const ImageProConfig config{{{"imagePro.input.ids", "1,,2, 3,x"},
                                 {"imagePro.aux.0.frzMode", "1"},
                                 {"imagePro.aux.1.frzMode", ""},
                                 {"imagePro.aux.0.patternSent", "12"},
                                 {"imagePro.aux.1.patternSent", "30"},
                                 {"imagePro.preset.1.sno", "3.1"},
                                 {"imagePro.preset.2.sno", "three"}}};
    EXPECT_EQ(config.intList("imagePro.input.ids"), (QList<qint64>{1, 2}));
    EXPECT_TRUE(config.intList("imagePro.output.ids").isEmpty());
    EXPECT_EQ(config.auxFrozen(0), true);
    EXPECT_EQ(config.auxFrozen(1), false);
    EXPECT_EQ(config.auxFrozen(2), std::nullopt);
    EXPECT_EQ(config.auxPatternSent(0), (ImageProConfig::TestPattern::Pattern{12, "Black"}));
    EXPECT_EQ(config.auxPatternSent(1), std::nullopt);
    EXPECT_EQ(config.presetSno(1), "3.1");
    EXPECT_EQ(config.presetSno(2), std::nullopt);
    EXPECT_EQ(ImageProConfig::TestPattern::pattern(0)->name, "Off");
    EXPECT_EQ(ImageProConfig::TestPattern::pattern(20)->name, "Blue");
    EXPECT_EQ(ImageProConfig::TestPattern::pattern(21), std::nullopt);
    EXPECT_EQ(ImageProConfig::TestPattern::pattern(-1), std::nullopt);
}

TEST(ImageProDemoDriver, SeedsFromCannedRepliesAndChecksCommands)
{
    RouterConnection record;
    record.name = QStringLiteral("Demo processor");
    record.vendor = RouterVendor::simulator;
    ImageProDemoDriver demo(record);
    QSignalSpy spy(&demo, &RouterDriver::event);
    EXPECT_EQ(run(demo.setConfiguration({{"imagePro.cmd.take", "1"}})).error(), DriverError::notConnected());
    run(demo.connect());
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(spy).front().state.vendor, RouterVendor::simulator);
    const Map seeded = eventsOf<DriverEvent::ConfigurationChanged>(spy).front().changes;
    const Map expected{{"imagePro.aux.ids", "0,1"},
                       {"imagePro.source.ids", "0,1,2,6,7,8,9,10,11"},
                       {"imagePro.input.ids", "0,1,2,6,7,8,9"},
                       {"imagePro.output.ids", "0,1,2,3,4,5"},
                       {"imagePro.preset.ids", "0,1"},
                       {"imagePro.slot.ids", "0,1,2"},
                       {"imagePro.frame.type", "ImagePRO-4K"},
                       {"imagePro.frame.contact", ""},
                       {"imagePro.power.psu1", "3"},
                       {"imagePro.power.psu2", "0"},
                       {"imagePro.aux.0.frzMode", "0"},
                       {"imagePro.preset.1.sno", "2"}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(seeded.value(it.key(), "(missing)"), it.value()) << it.key().toStdString();

    spy.clear();
    ASSERT_TRUE(run(demo.setConfiguration({{"imagePro.aux.0.setSource", "10"},
                                           {"imagePro.aux.1.setFreeze", "1"},
                                           {"imagePro.preset.recall", "2:1"},
                                           {"imagePro.cmd.cut", "1"}})));
    EXPECT_EQ(eventsOf<DriverEvent::ConfigurationChanged>(spy).back().changes,
              (Map{{"imagePro.aux.0.sent", "Matte"},
                   {"imagePro.aux.1.frzMode", "1"},
                   {"imagePro.preset.sent", "2:pgm"}}));
    spy.clear();
    const struct {
        Map write;
        QString refusal;
    } refusals[] = {
        {{{"imagePro.aux.0.setSource", "3"}}, "changeAuxContent refused: no source 3."},
        {{{"imagePro.aux.2.setFreeze", "1"}}, "freezeDestSource refused: no Aux destination 2."},
        {{{"imagePro.preset.recall", "0:0"}}, "activatePreset refused: no preset 0."},
        {{{"imagePro.aux.0.setTestPattern", "4"}, {"imagePro.aux.5.setTestPattern", "4"}},
         "changeAuxContent refused: no Aux destination 5."},
    };
    for (const auto &row : refusals)
        EXPECT_EQ(run(demo.setConfiguration(row.write)).error(), DriverError::protocolError(row.refusal));
    EXPECT_EQ(spy.count(), 0) << "a refused write publishes nothing";
    EXPECT_EQ(run(demo.setConfiguration({{"imagePro.frame.name", "x"}})).error(),
              DriverError::unsupported("Setting imagePro.frame.name"));

    run(demo.connect());
    EXPECT_FALSE(
        eventsOf<DriverEvent::ConfigurationChanged>(spy).back().changes.contains("imagePro.aux.0.sent"))
        << "every connection starts from the seed";
}

} // namespace
