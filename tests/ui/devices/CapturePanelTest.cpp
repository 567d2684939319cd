// The capture card and media player panels: their rules as tables, and both panels over the
// simulated card and box.
#include "DevicePanelRig.h"
#include "ui/design/CardScroll.h"
#include "ui/design/StatusLamp.h"
#include "ui/devices/CaptureCardView.h"
#include "ui/devices/CaptureOutputCard.h"
#include "ui/devices/CaptureRules.h"
#include "ui/devices/MediaPlayerView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using namespace CaptureRules;
using Tone = LampLook::Tone;

// Turns literal pairs into the settings map the rules read. Both halves are decoded as UTF-8, and
// an empty list gives an empty map, the state before a device has reported anything.
Config captureMap(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    Config made;
    for (const auto &[key, value] : pairs)
        made.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return made;
}

TEST(CaptureRules, LampsFollowConnectionListsAndLock)
{
    // `player` picks the naming: the capture card's lamps are DEVICE, SIGNAL and OUTPUT, the media
    // player's are UNIT, SDI IN and OUTPUTS. The list is compared whole, so order and absent lamps
    // count too.
    struct Case {
        Config config;
        bool connected, player;
        QList<CaptureRules::NamedLamp> lamps;
    };
    // A lamp appears only when its list names something: ",," splits into nothing but blanks, so
    // that row expects no SIGNAL lamp. Without a connection the lamps stay in place but unlit;
    // SIGNAL then reads a dash, not "none", while the outputs keep their names. An empty map
    // leaves the UNIT lamp alone.
    const Case cases[] = {
        {captureMap({{"Available inputs", "SDI"}, {"Signal locked", "True"}}),
         true,
         false,
         {{"DEVICE", {Tone::present, "ready"}}, {"SIGNAL", {Tone::attention, "none"}}}},
        {captureMap({{"Available inputs", "SDI"}}),
         false,
         false,
         {{"DEVICE", {Tone::unlit, "not open"}}, {"SIGNAL", {Tone::unlit, "—"}}}},
        {captureMap({{"Available inputs", ",,"}, {"Video outputs", "SDI,HDMI"}}),
         true,
         false,
         {{"DEVICE", {Tone::present, "ready"}}, {"OUTPUT", {Tone::online, "SDI + HDMI"}}}},
        {captureMap({{"Available inputs", "SDI"}, {"Signal locked", "true"}}),
         true,
         true,
         {{"UNIT", {Tone::present, "cabled"}}, {"SDI IN", {Tone::online, "locked"}}}},
        {captureMap({{"Video outputs", "Fill,Key,HDMI"}}),
         false,
         true,
         {{"UNIT", {Tone::unlit, "not cabled"}}, {"OUTPUTS", {Tone::unlit, "Fill + Key + HDMI"}}}},
        {{}, true, true, {{"UNIT", {Tone::present, "cabled"}}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lamps(c.config, c.connected, c.player), c.lamps);
}

TEST(CaptureRules, OutputRowsAndUnitRows)
{
    // Reduces the rows to their keys, so these checks cover which rows appear and in what order,
    // not their contents.
    const auto keys = [](const Config &config) {
        QStringList found;
        for (const auto &row : CaptureOutputCard::rows(config))
            found.append(row.key);
        return found;
    };
    EXPECT_TRUE(keys({}).isEmpty());
    // The standard's row needs both a current value and at least one standard to choose from. A
    // value alone, a list of blanks or a list alone gives no row.
    EXPECT_TRUE(keys(captureMap({{"Video standard", "1080i50"}})).isEmpty());
    EXPECT_TRUE(keys(captureMap({{"Video standard", "1080i50"}, {"Available standards", ",,"}})).isEmpty());
    EXPECT_TRUE(keys(captureMap({{"Available standards", "1080i50"}})).isEmpty());
    EXPECT_EQ(keys(captureMap({{"SDI color space", "x"}})), QStringList{"SDI color space"});
    EXPECT_TRUE(keys(captureMap({{"3G SDI format", "Level A"}})).isEmpty());
    // The last key is held with an empty value and still earns its row, so here presence counts,
    // not content. It is passed first and expected last: the order comes from the rules, not from
    // the map.
    EXPECT_EQ(keys(captureMap({{"1080p HD and 2K", ""},
                               {"Video standard", "a"},
                               {"Available standards", "a,b"},
                               {"When not playing", "black"}})),
              (QStringList{"Video standard", "When not playing", "1080p HD and 2K"}));

    // Joins each row as title=value, so one string list checks titles, values and order together.
    const auto titles = [](const Config &config) {
        QStringList found;
        for (const auto &row : unitRows(config, "Thunderbolt"))
            found.append(row.title + "=" + row.value);
        return found;
    };
    EXPECT_EQ(titles({}), QStringList{"Plays from=Resolve Replay"});
    // The stored "Fill,Key" is spaced out to "Fill, Key" here, whereas the lamp joins the same
    // kind of list with plus signs.
    EXPECT_EQ(titles(captureMap(
                  {{"Persistent ID", "1f"}, {"Available inputs", "SDI"}, {"Video outputs", "Fill,Key"}})),
              (QStringList{"Unit=1f", "Input=SDI", "Outputs=Fill, Key", "Plays from=Resolve Replay"}));
    EXPECT_EQ(unitRows(captureMap({{"Persistent ID", "1f"}}), "Thunderbolt").first().footnote,
              "Desktop Video's id for this box, by Thunderbolt. The row is bound to it.");
    RouterConnection simulated;
    simulated.vendor = RouterVendor::simulator;
    simulated.simulates = RouterVendor::blackmagicMediaPlayer;
    // A simulated row takes the transport word of the device it stands for; with nothing to stand
    // for it is "Virtual".
    EXPECT_EQ(transportWord(simulated), "Thunderbolt");
    simulated.simulates.reset();
    EXPECT_EQ(transportWord(simulated), "Virtual");
    EXPECT_EQ(outputsFootnote({"SDI"}), "");
}

TEST(MediaPlayerSetup, OnlyAnExecutableFileIsOffered)
{
    QTemporaryDir folder;
    const QString tool = folder.filePath("setup");
    QFile file(tool);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(MediaPlayerView::setupUtility(""), "");
    EXPECT_EQ(MediaPlayerView::setupUtility(tool), "");
    // `setPermissions` replaces the whole set, so the same empty file that was turned down above
    // is now executable by its owner. Only the permission has changed between the two checks.
    file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(MediaPlayerView::setupUtility(tool), tool);
    // A directory usually carries the execute bit as well, so testing that bit alone would let the
    // folder through.
    EXPECT_EQ(MediaPlayerView::setupUtility(folder.path()), "");
}

struct CapturePanel : DevicePanelRig {
    void simulate(RouterVendor vendor)
    {
        RouterConnection row;
        row.name = "Card";
        row.vendor = RouterVendor::simulator;
        row.simulates = vendor;
        // Waits for the inputs as well as the connection, so a panel built next starts from a
        // filled map.
        start(row, [&] { return config().contains("Available inputs"); });
    }
};

TEST_F(CapturePanel, TheInputPickerWritesAndFollowsTheCard)
{
    simulate(RouterVendor::blackmagicCapture);
    auto *panel = show<CaptureCardView>();
    const auto segments = panel->inputSegments();
    // Stops the test here if a segment is missing, since the next steps index both.
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(panel->modelLabel()->text(), "DeckLink Duo (demo)");
    QAbstractButton *hdmi = segments[1];
    hdmi->click();
    // The click has to come back through the controller's settings. Only after that, and a settle
    // for the view, are the checked states compared, so they reflect the card's value as well as
    // the click.
    ASSERT_TRUE(until([&] { return config().value("Video input") == "HDMI"; }));
    settle();
    EXPECT_TRUE(hdmi->isChecked());
    EXPECT_FALSE(segments[0]->isChecked());
    // Each card's content scrolls within the card: the output card's, the input card's, the device card's.
    EXPECT_EQ(panel->findChildren<CardScroll *>().size(), 3);
    screenshot(panel, "capture");
}

TEST_F(CapturePanel, TheMediaPlayerShowsItsUnitAndOutputSettings)
{
    simulate(RouterVendor::blackmagicMediaPlayer);
    auto *panel = show<MediaPlayerView>();
    // All four titles appear because the simulated box reports an id, inputs and outputs; an empty
    // map would leave only "Plays from".
    EXPECT_EQ(panel->unitRowTitles(), (QStringList{"Unit", "Input", "Outputs", "Plays from"}));
    EXPECT_EQ(panel->lamps().size(), 2);
    EXPECT_EQ(panel->setupButton(), nullptr);
    // The unit's rows and the output settings scroll within their cards, however many there are.
    auto *outputs = panel->findChild<CaptureOutputCard *>();
    ASSERT_NE(outputs, nullptr);
    EXPECT_NE(outputs->findChild<CardScroll *>(), nullptr);
    EXPECT_EQ(panel->findChildren<CardScroll *>().size(), 2);
    screenshot(panel, "media-player");
}

} // namespace
