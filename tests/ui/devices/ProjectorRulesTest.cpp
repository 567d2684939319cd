// The projector panel's readings of the PJLink settings map, as tables.
#include "ui/devices/ProjectorRules.h"

#include <gtest/gtest.h>

namespace {

using namespace ProjectorRules;
using Tone = LampLook::Tone;

// An empty literal gives a key that is present with an empty value, a case the input name, serial
// and freeze tests depend on.
Config projectorMap(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    Config config;
    for (const auto &[key, value] : pairs)
        config.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return config;
}

TEST(ProjectorRules, PowerStatesGateLampButtonsAndCards)
{
    // A null power means the key is missing from the map, and a null note means that no note is
    // expected. The buttons are given as On, then Standby.
    struct Case {
        const char *power;
        LampLook lamp;
        PowerButtons buttons;
        bool cards;
        const char *note;
    };
    // An absent or unreadable state leaves both buttons usable, so the operator can still try
    // either, but keeps the cards off. Only state 1 opens the cards, and the transitions 2 and 3
    // block both buttons.
    const Case cases[] = {
        {nullptr, {Tone::unlit, "—"}, {true, true}, false, nullptr},
        {"ERR3", {Tone::unlit, "—"}, {true, true}, false, nullptr},
        {"0", {Tone::unlit, "Standby"}, {true, false}, false, nullptr},
        {"1", {Tone::online, "On"}, {false, true}, true, nullptr},
        {"2",
         {Tone::attention, "Cooling"},
         {false, false},
         false,
         "Cooling — the projector takes no commands until it finishes."},
        {"3",
         {Tone::attention, "Warming up"},
         {false, false},
         false,
         "Warming up — the projector takes no commands until it finishes."},
    };
    for (const Case &c : cases) {
        const Config config = c.power ? projectorMap({{"pjlink.power", c.power}}) : Config{};
        // The state is read from the map once, and the four rules below work from that one value,
        // so they cannot disagree about it.
        const auto state = power(config);
        SCOPED_TRACE(c.power ? c.power : "absent");
        EXPECT_EQ(powerLamp(state), c.lamp);
        EXPECT_EQ(powerButtons(state), c.buttons);
        EXPECT_EQ(controlsEnabled(state), c.cards);
        // No note is an empty optional, not an empty string.
        EXPECT_EQ(transitionNote(state),
                  c.note ? std::optional<QString>(QString::fromUtf8(c.note)) : std::nullopt);
    }
}

TEST(ProjectorRules, MuteAnswersSetSwitchesAndPictureLamp)
{
    struct Case {
        const char *avmute;
        const char *power;
        bool video, audio;
        LampLook lamp;
    };
    // The first digit picks what the answer is about (1 video, 2 audio, 3 both) and the second
    // says on or off. So 21 mutes the sound and leaves the picture showing, and 30 mutes neither.
    const Case cases[] = {
        {"31", "1", true, true, {Tone::attention, "muted"}},
        {"21", "1", false, true, {Tone::online, "showing"}},
        {"21", "0", false, true, {Tone::unlit, "—"}},
        {"11", "1", true, false, {Tone::attention, "muted"}},
        {"10", "1", false, false, {Tone::online, "showing"}},
        {"20", "1", false, false, {Tone::online, "showing"}},
        {"30", "1", false, false, {Tone::online, "showing"}},
    };
    for (const Case &c : cases) {
        const Config config = projectorMap({{"pjlink.avmute", c.avmute}, {"pjlink.power", c.power}});
        SCOPED_TRACE(c.avmute);
        EXPECT_EQ(mute(config).video, c.video);
        EXPECT_EQ(mute(config).audio, c.audio);
        // The picture lamp needs the power state too: with 21 it reads "showing" when the
        // projector is on and a dash in standby.
        EXPECT_EQ(pictureLamp(power(config), mute(config)), c.lamp);
    }
}

TEST(ProjectorRules, HealthLampDetailHelpAndFaultRow)
{
    struct Case {
        const char *errors;
        LampLook lamp;
        const char *help;
    };
    // The same help stands for a good report and for one that cannot be read; the lamp tells them
    // apart, "ok" against an unlit dash.
    const char *allOk = "Fan, lamp, temperature, cover, filter and other: all ok";
    // A report needs six digits from 0 to 2, in the order fan, lamp, temperature, cover, filter,
    // other; five digits or a 3 make it unreadable. In 112012 the fan, lamp and filter warn while
    // temperature and other are in error: five faults, errors listed first. A single warning is
    // named on the lamp instead of counted.
    const Case cases[] = {
        {nullptr, {Tone::unlit, "—"}, allOk},
        {"00001", {Tone::unlit, "—"}, allOk},
        {"000030", {Tone::unlit, "—"}, allOk},
        {"000000", {Tone::online, "ok"}, allOk},
        {"000010", {Tone::attention, "filter warning"}, "Filter: warning"},
        {"120000", {Tone::fault, "2 faults"}, "Lamp: error · Fan: warning"},
        {"001000", {Tone::attention, "temperature warning"}, "Temperature: warning"},
        {"112012",
         {Tone::fault, "5 faults"},
         "Temperature: error · Other: error · Fan: warning · Lamp: warning · Filter: warning"},
    };
    for (const Case &c : cases) {
        const Config config = c.errors ? projectorMap({{"pjlink.errors", c.errors}}) : Config{};
        SCOPED_TRACE(c.errors ? c.errors : "absent");
        EXPECT_EQ(healthLamp(config), c.lamp);
        EXPECT_EQ(healthHelp(config), QString::fromUtf8(c.help));
        // The Faults row has to be there exactly when faultList() has something to say, so an
        // unreadable report adds no row.
        const bool row =
            std::ranges::any_of(aboutRows(config), [](const Readout &r) { return r.title == "Faults"; });
        EXPECT_EQ(row, faultList(faults(config)).has_value());
    }
}

TEST(ProjectorRules, InputsKeepCodesAndNameThem)
{
    // The double space, 7A and x are there to be dropped: 7 is not a known input type and x is not
    // a code. The remaining codes keep the projector's order.
    const Config config = projectorMap({{"pjlink.inputs", "11 31  3Z 7A x 2A"},
                                        {"pjlink.inputName.31", "HDMI 1"},
                                        {"pjlink.inputName.11", ""}});
    EXPECT_EQ(inputs(config), (QStringList{"11", "31", "3Z", "2A"}));
    // A name from the projector wins, as for 31. An empty one counts as missing, so 11 falls back
    // to its type word and second character. A code of unknown type is its own name, even though
    // inputs() would not list it.
    const std::pair<const char *, const char *> names[] = {
        {"11", "RGB 1"}, {"31", "HDMI 1"}, {"3Z", "Digital Z"}, {"2A", "Video A"}, {"7A", "7A"}, {"", ""}};
    for (const auto &[code, name] : names)
        EXPECT_EQ(inputName(config, code), QString::fromUtf8(name)) << code;
}

// Flattens each row to "title=value", so one list comparison checks the rows, their order and
// their text.
QStringList titles(const Config &config)
{
    QStringList shown;
    for (const Readout &row : aboutRows(config))
        shown.append(row.title + "=" + row.value);
    return shown;
}

TEST(ProjectorRules, AboutRowsFollowClassLampsAndValues)
{
    struct Case {
        Config config;
        QStringList rows;
    };
    // Name, Made by, Model and PJLink stay with a dash when unknown; other rows appear only with a
    // usable value. A single lamp has no number, two are counted from 1. Serial under class 1 and
    // resolution without a class add no row. Lamp readings are dropped when the state is missing
    // ("1532"), is neither 0 nor 1 ("1532 2"), or the hours are too large ("100000 1").
    const Case cases[] = {
        {{}, {"Name=—", "Made by=—", "Model=—", "PJLink=—"}},
        {projectorMap({{"pjlink.class", "1"},
                       {"pjlink.name", "Hall"},
                       {"pjlink.lamps", "1532 1"},
                       {"pjlink.serial", "S"}}),
         {"Name=Hall", "Made by=—", "Model=—", "Lamp hours=1532", "PJLink=Class 1"}},
        {projectorMap({{"pjlink.class", "2"},
                       {"pjlink.lamps", "1532 1 20 0"},
                       {"pjlink.resolution", "-"},
                       {"pjlink.filter", "12"},
                       {"pjlink.serial", ""},
                       {"pjlink.version", "2.0"}}),
         {"Name=—", "Made by=—", "Model=—", "Input signal=no signal", "Lamp 1 hours=1532",
          "Lamp 2 hours=20 · off", "Filter hours=12", "Software=2.0", "PJLink=Class 2"}},
        {projectorMap({{"pjlink.class", "2"}, {"pjlink.resolution", "*"}, {"pjlink.lamps", "1532"}}),
         {"Name=—", "Made by=—", "Model=—", "Input signal=unknown", "PJLink=Class 2"}},
        {projectorMap({{"pjlink.lamps", "100000 1"}}), {"Name=—", "Made by=—", "Model=—", "PJLink=—"}},
        {projectorMap({{"pjlink.lamps", "1532 2"}, {"pjlink.resolution", "1920x1080"}}),
         {"Name=—", "Made by=—", "Model=—", "PJLink=—"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(c.config), c.rows);
}

TEST(ProjectorRules, FreezeShowsOnlyOnClassTwoWithAValue)
{
    EXPECT_FALSE(showsFreeze(projectorMap({{"pjlink.class", "1"}, {"pjlink.freeze", "1"}})));
    // An empty value counts as no value, whereas "0" below is a real answer: not frozen, but able
    // to freeze.
    EXPECT_FALSE(showsFreeze(projectorMap({{"pjlink.class", "2"}, {"pjlink.freeze", ""}})));
    EXPECT_TRUE(showsFreeze(projectorMap({{"pjlink.class", "2"}, {"pjlink.freeze", "0"}})));
    // These maps have no class: freezeLamp() reads the value alone, and showsFreeze() decides
    // whether the lamp is seen.
    EXPECT_EQ(freezeLamp(projectorMap({{"pjlink.freeze", "1"}})), (LampLook{Tone::attention, "frozen"}));
    EXPECT_EQ(freezeLamp(projectorMap({{"pjlink.freeze", "0"}})), (LampLook{Tone::unlit, "live"}));
    EXPECT_EQ(standbyTitle("Hall A"), "Put Hall A in standby?");
}

} // namespace
