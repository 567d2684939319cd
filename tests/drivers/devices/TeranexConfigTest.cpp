// The converter's vocabulary: reading stored values, preset names, and the output standards.
#include "drivers/devices/TeranexConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(TeranexConfig, ReadsStoredValues)
{
    TeranexConfig config;
    // Entries are held under block and key joined by a slash, so this pair is read back below as
    // "AUDIO/AudioOut3".
    config.merge(QStringLiteral("AUDIO"), {{QStringLiteral("AudioOut3"), QStringLiteral("AudioIn5")}});
    config.merge(QStringLiteral("X"), {{QStringLiteral("N"), QStringLiteral("1")}});
    // A later merge of the same key replaces the earlier text: "0012" takes the place of "1". It
    // is then read as decimal, so the leading zeros drop out and the result is 12.
    config.merge(QStringLiteral("X"), {{QStringLiteral("N"), QStringLiteral("0012")}});
    EXPECT_EQ(config.values.value(QStringLiteral("AUDIO/AudioOut3")), QStringLiteral("AudioIn5"));
    EXPECT_EQ(config.integer(QStringLiteral("X"), QStringLiteral("N")), 12);
    EXPECT_EQ(config.string(QStringLiteral("Y"), QStringLiteral("N")), QString());
    // Each of these must give no number at all, not a partial one: a sign without digits, a
    // fraction, a leading space, an empty text, and twenty nines, which are more than 64 bits can
    // hold.
    for (const char *text : {"-", "7.5", " 7", "", "99999999999999999999"})
        EXPECT_EQ(TeranexConfig::integer(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(TeranexConfig::integer(u"+7"), 7);

    // Names count from 0, so PresetName2 fills the third place. PresetName4 is present but empty,
    // and falls back to "Preset 5" just as the names that were never reported fall back to theirs.
    config.merge(QStringLiteral("PRESET"),
                 {{QStringLiteral("PresetName2"), QStringLiteral("OB Truck")},
                  {QStringLiteral("PresetName4"), QString()}});
    EXPECT_EQ(config.presetNames(),
              QStringList({"Preset 1", "Preset 2", "OB Truck", "Preset 4", "Preset 5", "Preset 6"}));
}

// A converter repeats its blocks: each key is held once however often it comes, and the pairs a
// merge gives share the texts held, so that whoever keeps them holds no copy of its own.
TEST(TeranexConfig, HoldsEachKeyOnceAndSharesWhatItGives)
{
    TeranexConfig config;
    const QMap<QString, QString> pairs{{QStringLiteral("Gain"), QStringLiteral("12")}};
    const QMap<QString, QString> first = config.merge(QStringLiteral("VIDEO PROC AMP"), pairs);
    const QMap<QString, QString> again = config.merge(QStringLiteral("VIDEO PROC AMP"), pairs);
    ASSERT_EQ(again.size(), 1);
    // The checks below compare the addresses of the character data, not the characters. Equal text
    // in a buffer of its own would fail them, which is how a needless copy shows.
    const QString &held = config.values.firstKey();
    EXPECT_EQ(first.firstKey().constData(), held.constData());
    EXPECT_EQ(again.firstKey().constData(), held.constData());
    EXPECT_EQ(again.first().constData(), config.values.first().constData());
}

// A value past its bound is not kept, and the older one goes too: it is no longer the converter's.
TEST(TeranexConfig, ValuePastItsBoundTakesTheOlderOneAway)
{
    TeranexConfig config;
    config.merge(QStringLiteral("X"),
                 {{QStringLiteral("N"), QStringLiteral("1")}, {QStringLiteral("M"), "2"}});
    // One character past the bound is refused, while a text of exactly the bound is still kept
    // further down.
    const QString tooLong(TeranexConfig::valueTextLimit + 1, u'v');
    QStringList notKept;
    const QMap<QString, QString> kept = config.merge(
        QStringLiteral("X"), {{QStringLiteral("N"), tooLong}, {QStringLiteral("M"), "3"}}, &notKept);
    // The result names only what was kept, under full keys. M from the same call goes through
    // although N was refused, so one long value does not cost its whole block.
    EXPECT_EQ(kept, (QMap<QString, QString>{{"X/M", "3"}}));
    EXPECT_EQ(notKept, QStringList{"X/N"});
    EXPECT_EQ(config.values, (QMap<QString, QString>{{"X/M", "3"}}));
    const QString longest(TeranexConfig::valueTextLimit, u'v');
    // A merge that keeps everything leaves the caller's list as it was: the single entry is still
    // the one from the call before, so a caller that reuses a list finds older keys in it.
    EXPECT_EQ(config.merge(QStringLiteral("X"), {{QStringLiteral("N"), longest}}, &notKept).size(), 1);
    EXPECT_EQ(notKept.size(), 1);
}

TEST(TeranexConfig, LocatesStandardsInBothSpellings)
{
    struct Case {
        const char *wire;
        const char *family; // empty: none
        const char *rate;
    };
    // A rate may come with or without its point, and 5994 and 59.94 both give "59.94". The match
    // is otherwise exact: a capital P or an inner space finds nothing. The 525 and 625 line
    // standards are found with or without their suffix.
    const Case cases[] = {
        {"1080p59.94", "1080p", "59.94"},
        {"1080p5994", "1080p", "59.94"},
        {"1080P59.94", "", ""},
        {"1080p 59.94", "", ""},
        {"525i59.94 NTSC", "525i NTSC", "59.94"},
        {"525i5994", "525i NTSC", "59.94"},
        {"625i50", "625i PAL", "50"},
        {"1080PsF2398", "1080PsF", "23.98"},
    };
    for (const Case &c : cases) {
        const auto found = TeranexConfig::locate(QLatin1String(c.wire));
        // No match is compared as an empty text, so the empty family and rate in the table stand
        // for "not found".
        EXPECT_EQ(found ? found->first.name : QString(), QLatin1String(c.family)) << c.wire;
        EXPECT_EQ(found ? found->second : QString(), QLatin1String(c.rate)) << c.wire;
    }
}

TEST(TeranexConfig, ChoosesTheModeThatKeepsTheRate)
{
    // An unknown name gives a default-built family instead of a failure, so a misspelled name in
    // the table shows up only through the mode chosen for it.
    const auto family = [](const char *name) {
        for (const auto &f : TeranexConfig::outputFamilies())
            if (f.name == QLatin1String(name))
                return f;
        return TeranexConfig::OutputFamily{};
    };
    struct Case {
        const char *family;
        const char *preferred; // null: no preference
        const char *wire; // empty: none
    };
    // Where a family lacks the wanted rate, a related one is taken: 59.94 becomes 29.97 in
    // 1080PsF, 25 becomes 50 in 720p, and 23.98 becomes 59.94 while 24 becomes 60. With no
    // preference, or one that is not a number, no mode is chosen.
    const Case cases[] = {
        {"2160p", "25", "2160p25"},       {"1080PsF", "59.94", "1080PsF29.97"},
        {"1080PsF", "50", "1080PsF25"},   {"720p", "24", "720p60"},
        {"720p", "23.98", "720p59.94"},   {"720p", "25", "720p50"},
        {"1080i", "29.97", "1080i59.94"}, {"625i PAL", "24", "625i50 PAL"},
        {"625i PAL", nullptr, ""},        {"720p", "abc", ""},
    };
    for (const Case &c : cases) {
        const auto preferred = c.preferred ? std::optional(QString::fromLatin1(c.preferred)) : std::nullopt;
        const auto mode = TeranexConfig::mode(family(c.family), preferred);
        EXPECT_EQ(mode ? mode->wire : QString(), QLatin1String(c.wire))
            << c.family << " " << (c.preferred ? c.preferred : "-");
    }
    const auto mode = TeranexConfig::mode(family("1080i"), QStringLiteral("59.94"));
    // The new mode is spelled the way the current one is: 2398 has no point, so 59.94 is written
    // 5994. A current mode such as 1080p50 has no fraction to go by, and the spelling with the
    // point is used.
    EXPECT_EQ(TeranexConfig::wireLike(*mode, QStringLiteral("1080p2398")), QStringLiteral("1080i5994"));
    EXPECT_EQ(TeranexConfig::wireLike(*mode, QStringLiteral("1080p23.98")), QStringLiteral("1080i59.94"));
    EXPECT_EQ(TeranexConfig::wireLike(*mode, QStringLiteral("1080p50")), QStringLiteral("1080i59.94"));
}

TEST(TeranexConfig, ControlTablesHaveDistinctKeys)
{
    QSet<QString> ids;
    for (const auto *table : {&TeranexConfig::procAmpControls(), &TeranexConfig::colorControls(),
                              &TeranexConfig::noiseControls()}) {
        for (const auto &control : *table)
            ids.insert(control.id());
    }
    // The set drops repeated ids, so two controls sharing one make the count fall short. Adding a
    // control to one of the three tables means raising this number.
    EXPECT_EQ(ids.size(), 11);
    EXPECT_TRUE(ids.contains(QStringLiteral("NOISE REDUCTION/Bias")));
    EXPECT_EQ(TeranexConfig::procAmpControls().at(3).lower, -179);
}

} // namespace
