#include "SuperSourceBoxes.h"
#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "drivers/switcher/supersource/SuperSourceLookWrite.h"
#include "drivers/switcher/supersource/SuperSourceMacroBake.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "drivers/switcher/supersource/SuperSourceRecall.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QString text(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Removes or replaces one key of a nested object given by a path of keys.
QJsonObject edited(QJsonObject object, QStringList path, const QJsonValue &value)
{
    const QString key = path.takeFirst();
    if (!path.isEmpty()) {
        object.insert(key, edited(object.value(key).toObject(), path, value));
    } else if (value.isUndefined()) {
        object.remove(key);
    } else {
        object.insert(key, value);
    }
    return object;
}

} // namespace

TEST(SuperSourceBoxText, OneLineFormsParseAsTheRulesSay)
{
    struct Case {
        const char *text;
        std::optional<SuperSourceBox> expected;
    };
    SuperSourceBox sourced = box(false, 5, 0, 0, 500);
    const Case cases[] = {
        {"1,,-800,0,500,0,0,0,0,0", box(true, std::nullopt, -800, 0, 500)},
        {"0,,0,0,500,0,0,0,0,0", box(false, std::nullopt, 0, 0, 500)},
        {"1,5,0,0,500,0,0,0,0", std::nullopt},
        {"1,5,0,0,500,0,0,0,0,0,0", std::nullopt},
        {"1,5,abc,0,500,0,0,0,0,0", std::nullopt},
        {"1,5, 1,0,500,0,0,0,0,0", std::nullopt},
        {"1,5,,0,500,0,0,0,0,0", std::nullopt},
        {"1,5,99999999999999999999,0,500,0,0,0,0,0", std::nullopt},
        {"1,abc,0,0,500,0,0,0,0,0", box(true, std::nullopt, 0, 0, 500)},
        {"true,5,0,0,500,0,0,0,0,0", sourced},
        {"0,5,+0,-0,500, 1,0,0,0,0", sourced},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SuperSourceBox::fromWireDescription(QString::fromLatin1(c.text)), c.expected) << c.text;

    SuperSourceBox full = box(true, -3, -1600, 900, 1000);
    full.cropped = true;
    full.cropTop = 1;
    full.cropBottom = -2;
    full.cropLeft = 3;
    full.cropRight = 4;
    EXPECT_EQ(full.wireDescription(), QStringLiteral("1,-3,-1600,900,1000,1,1,-2,3,4"));
    EXPECT_EQ(SuperSourceBox::fromWireDescription(full.wireDescription()), full);
    EXPECT_EQ(box(true, std::nullopt, -800, 0, 500).wireDescription(),
              QStringLiteral("1,,-800,0,500,0,0,0,0,0"));
}

TEST(SuperSourceLookText, ArtAndBorderParsers)
{
    const SuperSourceArt art{3010, 3011, 1, true, 500, 700, false};
    EXPECT_EQ(art.wireDescription(), QStringLiteral("3010,3011,1,1,500,700,0"));
    EXPECT_EQ(SuperSourceArt::fromWireDescription(art.wireDescription()), art);
    const auto loose = SuperSourceArt::fromWireDescription(QStringLiteral("3010,3011,1,true,500,700,0"));
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->preMultiplied);
    for (const char *bad : {"3010,3011,1,1,500,700", "3010,3011,1,1,500,700,0,0", "3010,,1,1,500,700,0"})
        EXPECT_FALSE(SuperSourceArt::fromWireDescription(QString::fromLatin1(bad))) << bad;
    const SuperSourceArt odd{-1, -2, 5, false, -3, 0, true};
    EXPECT_EQ(SuperSourceArt::fromWireDescription(odd.wireDescription()), odd);
    EXPECT_EQ(SuperSourceArt::fromJson(odd.toJson()), odd);

    const SuperSourceBorder border{true, 2, 450, 0, 15, 0, 20, 50, 0, 0, 1000, 360, 25};
    EXPECT_EQ(border.wireDescription(), QStringLiteral("1,2,450,0,15,0,20,50,0,0,1000,360,25"));
    EXPECT_EQ(SuperSourceBorder::fromWireDescription(border.wireDescription()), border);
    const auto hueless =
        SuperSourceBorder::fromWireDescription(QStringLiteral("2,2,450,0,15,0,20,50,x,0,1000,360,"));
    ASSERT_TRUE(hueless);
    EXPECT_FALSE(hueless->enabled);
    EXPECT_EQ(hueless->hue, 0);
    EXPECT_EQ(hueless->lightAltitude, 0);
    EXPECT_FALSE(SuperSourceBorder::fromWireDescription(QStringLiteral("1,2,450,0,15,0,20,50,0,0,1000,360")));
    const SuperSourceBorder negative{false, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12};
    EXPECT_EQ(SuperSourceBorder::fromWireDescription(negative.wireDescription()), negative);
}

TEST(SuperSourceBoxGeometry, FramesAndCropSummaries)
{
    using Frame = SuperSourceBox::Frame;
    EXPECT_EQ(box(true, 1, 0, 0, 1000).normalizedFrame(), (Frame{0, 0, 1, 1}));
    EXPECT_EQ(box(true, 1, 0, 0, 500).normalizedFrame(), (Frame{0.25, 0.25, 0.5, 0.5}));
    EXPECT_DOUBLE_EQ(box(true, 1, 1600, 0, 1000).normalizedFrame().x, 0.5);

    SuperSourceBox cropped = box(true, 1, 0, 0, 1000);
    cropped.cropped = true;
    cropped.cropLeft = 30000;
    cropped.cropRight = 10000;
    EXPECT_EQ(cropped.normalizedFrame().width, 0);
    EXPECT_DOUBLE_EQ(cropped.normalizedFrame().x, 0.8125);
    cropped.cropped = false;
    EXPECT_EQ(cropped.normalizedFrame(), (Frame{0, 0, 1, 1}));
    EXPECT_EQ(cropped.cropSummary(), QStringLiteral("L30 R10"));

    SuperSourceBox summary;
    summary.cropTop = 2500;
    summary.cropRight = 400;
    EXPECT_EQ(summary.cropSummary(), QStringLiteral("T3 R0"));
    EXPECT_EQ(SuperSourceBox().cropSummary(), QString());
}

TEST(SuperSourceLayoutModel, MatchingLiveBoxes)
{
    SuperSourceLayout layout;
    layout.boxes = {box(true, std::nullopt, -800, 0, 500), box(true, 2, 800, 0, 500),
                    box(false, std::nullopt, 0, 0, 500), box(false, std::nullopt, 0, 0, 500)};
    QList<SuperSourceBox> live = {box(true, 7, -800, 0, 500), box(true, 2, 800, 0, 500),
                                  box(false, 9, 100, 100, 300)};
    EXPECT_TRUE(layout.matches(live)) << "a box without source matches any source; disabled boxes by flag";
    live[0].source.reset();
    EXPECT_TRUE(layout.matches(live));
    EXPECT_FALSE(layout.matches({}));
    live.append(box(true, 1, 0, 0, 500));
    EXPECT_FALSE(layout.matches(live)) << "a live box beyond the layout must be disabled";
    live.removeLast();
    live[1].source = 3;
    EXPECT_FALSE(layout.matches(live));
    live[1].source = 2;
    layout.boxes[3].enabled = true;
    EXPECT_FALSE(layout.matches(live)) << "four boxes match three live ones only if the fourth is disabled";
    layout.boxes[3].enabled = false;
    layout.boxes[1].cropped = true;
    layout.boxes[1].cropTop = 10;
    live[1].cropped = true;
    EXPECT_FALSE(layout.matches(live));
    live[1].cropTop = 10;
    EXPECT_TRUE(layout.matches(live));
}

TEST(SuperSourceLayoutModel, StrictJson)
{
    SuperSourceLayout layout;
    layout.name = QStringLiteral("Two up");
    layout.group = QStringLiteral("Shows");
    layout.boxes = {box(true, 1, -800, 0, 500), box(false, std::nullopt, 0, 0, 500)};
    layout.sortIndex = 4;
    const QJsonObject json = layout.toJson();
    EXPECT_EQ(json.value(QLatin1String("id")).toString(), layout.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(json.contains(QLatin1String("art")));
    EXPECT_EQ(SuperSourceLayout::fromJson(json), layout);
    EXPECT_FALSE(layout.carriesLook());
    EXPECT_EQ(layout.activeBoxCount(), 1);

    QJsonObject lower = json;
    lower.insert(QStringLiteral("id"), layout.id.toString(QUuid::WithoutBraces));
    lower.insert(QStringLiteral("unknown"), 3);
    EXPECT_EQ(SuperSourceLayout::fromJson(lower), layout);
    for (const char *key : {"group", "sortIndex", "name", "id", "boxes"})
        EXPECT_FALSE(SuperSourceLayout::fromJson(edited(json, {QLatin1String(key)}, QJsonValue::Undefined)))
            << key;
    EXPECT_FALSE(SuperSourceLayout::fromJson(edited(json, {QStringLiteral("sortIndex")}, 1.5)));
    EXPECT_FALSE(SuperSourceLayout::fromJson(edited(json, {QStringLiteral("art")}, QJsonObject{})));

    QJsonObject boxJson = layout.boxes[0].toJson();
    boxJson.insert(QStringLiteral("source"), QJsonValue::Null);
    EXPECT_EQ(SuperSourceBox::fromJson(boxJson)->source, std::nullopt);
    boxJson.insert(QStringLiteral("source"), QStringLiteral("1"));
    EXPECT_FALSE(SuperSourceBox::fromJson(boxJson));
    boxJson.remove(QStringLiteral("source"));
    boxJson.insert(QStringLiteral("enabled"), 1);
    EXPECT_FALSE(SuperSourceBox::fromJson(boxJson));
}

TEST(SuperSourceTemplates, ElevenStockLayouts)
{
    const QList<SuperSourceLayout> &all = SuperSourceTemplate::all();
    ASSERT_EQ(all.size(), 11);
    QSet<QString> names;
    for (const SuperSourceLayout &layout : all) {
        EXPECT_EQ(layout.boxes.size(), 4);
        EXPECT_EQ(layout.group, QStringLiteral("Template"));
        names.insert(layout.name);
        for (const SuperSourceBox &b : layout.boxes)
            EXPECT_FALSE(b.source || b.cropped);
    }
    EXPECT_EQ(names.size(), 11);
    EXPECT_EQ(all[6].name, QStringLiteral("Full Frame"));
    EXPECT_EQ(all[6].activeBoxCount(), 1);
    EXPECT_EQ(all[2].activeBoxCount(), 4);
    EXPECT_EQ(all[7].boxes[1], box(true, std::nullopt, 0, 0, 1000));
    EXPECT_EQ(all[10].boxes[3], box(true, std::nullopt, -413, -1, 700));
    EXPECT_EQ(&SuperSourceTemplate::all(), &all);
}

TEST(SuperSourceDocuments, StrictReadersAndRoundTrips)
{
    SuperSourceBoxWrite write{1, 2, box(true, std::nullopt, 100, 0, 500), 12};
    const QJsonObject writeJson = write.toJson();
    EXPECT_EQ(SuperSourceBoxWrite::fromJsonString(text(writeJson)), write);
    EXPECT_FALSE(
        SuperSourceBoxWrite::fromJson(edited(writeJson, {"box", "cropLeft"}, QJsonValue::Undefined)));
    for (const int mask : {70000, -1})
        EXPECT_FALSE(SuperSourceBoxWrite::fromJson(edited(writeJson, {"mask"}, mask))) << mask;
    EXPECT_TRUE(SuperSourceBoxWrite::fromJson(edited(writeJson, {"mask"}, 0)));
    EXPECT_TRUE(SuperSourceBoxWrite::fromJson(edited(writeJson, {"extra"}, true)));
    EXPECT_FALSE(SuperSourceBoxWrite::fromJsonString(QStringLiteral("not json")));
    EXPECT_FALSE(SuperSourceBoxWrite::fromJsonString(QStringLiteral("[1]")));

    SuperSourceRecall recall{0,
                             {box(true, 1, 0, 0, 500)},
                             {true, 600, SuperSourceEasing::easeInOut},
                             SuperSourceArt{1, 2, 0, true, 0, 0, false},
                             std::nullopt};
    const QJsonObject recallJson = recall.toJson();
    EXPECT_EQ(SuperSourceRecall::fromJsonString(text(recallJson)), recall);
    EXPECT_FALSE(SuperSourceRecall::fromJson(edited(recallJson, {"animation"}, QJsonValue::Undefined)));
    EXPECT_FALSE(
        SuperSourceRecall::fromJson(edited(recallJson, {"animation", "easing"}, QJsonValue::Undefined)));
    EXPECT_FALSE(SuperSourceRecall::fromJson(edited(recallJson, {"animation", "easing"}, "bounce")));
    EXPECT_FALSE(SuperSourceRecall::fromJson(edited(recallJson, {"animation", "animate"}, 1)));
    EXPECT_EQ(SuperSourceRecall::fromJson(edited(recallJson, {"art"}, QJsonValue::Null))->art, std::nullopt);
    EXPECT_FALSE(SuperSourceRecall::fromJson(edited(recallJson, {"art", "clip"}, QJsonValue::Undefined)));

    SuperSourceMacroBake bake{0,
                              3,
                              QStringLiteral("Two \"up\""),
                              QStringLiteral("notes"),
                              {box(true, 1, 0, 0, 500)},
                              std::nullopt,
                              SuperSourceBorder{},
                              {false, 0, SuperSourceEasing::linear},
                              2};
    const QJsonObject bakeJson = bake.toJson();
    EXPECT_EQ(SuperSourceMacroBake::fromJsonString(text(bakeJson)), bake);
    for (const char *key : {"superSource", "index", "name", "notes", "boxes", "animation", "framesPerStep"})
        EXPECT_FALSE(SuperSourceMacroBake::fromJson(edited(bakeJson, {key}, QJsonValue::Undefined))) << key;

    SuperSourceLookWrite look{0, SuperSourceArt{}, 8, std::nullopt, 0};
    const QJsonObject lookJson = look.toJson();
    EXPECT_FALSE(lookJson.contains(QLatin1String("border")));
    EXPECT_EQ(SuperSourceLookWrite::fromJsonString(text(lookJson)), look);
    EXPECT_FALSE(SuperSourceLookWrite::fromJson(edited(lookJson, {"artMask"}, 256)));
    EXPECT_FALSE(SuperSourceLookWrite::fromJson(edited(lookJson, {"borderMask"}, 70000)));
    EXPECT_FALSE(SuperSourceLookWrite::fromJson(
        edited(edited(lookJson, {"art"}, QJsonValue::Undefined), {"artMask"}, QJsonValue::Undefined)));
}

TEST(SuperSourceNumbers, RoundingAndShortestText)
{
    using namespace SuperSourceNumbers;
    EXPECT_EQ(nearest(2.5), 3);
    EXPECT_EQ(nearest(-2.5), -3);
    EXPECT_EQ(nearest(62.5), 63);
    EXPECT_EQ(nearest(-812.5), -813);
    EXPECT_EQ(shortestNumber(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(shortestNumber(-8.0), QStringLiteral("-8"));
    EXPECT_EQ(shortestNumber(-8.25), QStringLiteral("-8.25"));
    EXPECT_EQ(shortestNumber(0.333), QStringLiteral("0.333"));
    EXPECT_EQ(shortestNumber(0.001), QStringLiteral("0.001"));
    EXPECT_EQ(shortestNumber(0.0), QStringLiteral("0"));
}
