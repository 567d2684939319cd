// The readings of projector answers and the translation of setting writes into commands.
#include "drivers/devices/PJLinkConfig.h"
#include "drivers/devices/PJLinkAnswer.h"
#include "drivers/devices/PJLinkAuth.h"
#include "drivers/devices/PJLinkCommand.h"

#include <gtest/gtest.h>

namespace {

using namespace PJLinkConfig;

// Each reader takes the text after the equals sign of an answer and gives nullopt when it does not
// fit exactly. For power that means one digit and nothing around it, so "01" and " 1" are refused
// rather than read as 1.
TEST(PJLinkConfig, ReadsPowerMuteErrorsAndInputs)
{
    EXPECT_EQ(power(QStringLiteral("2")), Power::cooling);
    EXPECT_TRUE(isTransition(Power::cooling));
    EXPECT_FALSE(isTransition(*power(QStringLiteral("1"))));
    for (const char *text : {"4", "", "01", " 1"})
        EXPECT_EQ(power(QLatin1String(text)), std::nullopt) << text;

    // 31 sets both flags and 30 clears both. 10 gives nullopt as a whole, not a half-filled Mute.
    EXPECT_EQ(muted(QStringLiteral("31")), (Mute{true, true}));
    EXPECT_EQ(muted(QStringLiteral("30")), (Mute{false, false}));
    EXPECT_EQ(muted(QStringLiteral("10")), std::nullopt);

    // One digit per part, in fixed places: in "000010" the fifth digit (index 4) is the warning
    // and the other five read as ok. A missing digit or a letter voids all six, since the places
    // could no longer be relied on.
    const auto errors = parseErrors(QStringLiteral("000010"));
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->at(4), Health::warning);
    EXPECT_EQ(errors->count(Health::ok), 5);
    EXPECT_EQ(parseErrors(QStringLiteral("00001")), std::nullopt);
    EXPECT_EQ(parseErrors(QStringLiteral("00001A")), std::nullopt);

    // Unlike the error and lamp readers, this one drops bad entries and keeps the rest: of "11 ERR
    // 1Z 1z 70" only 11 and 1Z remain. Runs of spaces count as one separator.
    EXPECT_EQ(parseInputs(QStringLiteral("31 32 33 11")), QStringList({"31", "32", "33", "11"}));
    EXPECT_EQ(parseInputs(QStringLiteral("  11   12 ")), QStringList({"11", "12"}));
    EXPECT_EQ(parseInputs(QStringLiteral("11 ERR 1Z 1z 70")), QStringList({"11", "1Z"}));
    for (const char *code : {"11", "31", "3Z", "6A"})
        EXPECT_TRUE(isInputCode(QLatin1String(code))) << code;
    // A code is exactly two characters; a second character of 0 or in lower case fails, and so
    // does a first digit of 7.
    for (const char *code : {"10", "71", "1a", "1", "111"})
        EXPECT_FALSE(isInputCode(QLatin1String(code))) << code;
}

TEST(PJLinkConfig, ReadsLampsWholeOrNotAtAll)
{
    // Numbers come in pairs, hours and then lit or not. One bad pair discards the list: six-digit
    // hours, a flag of 2, a number without its partner, no text, or nine pairs.
    EXPECT_EQ(parseLamps(QStringLiteral("1532 1")), (QList<Lamp>{{1532, true}}));
    EXPECT_EQ(parseLamps(QStringLiteral("100 0 2500 1")), (QList<Lamp>{{100, false}, {2500, true}}));
    for (const char *text : {"100000 1", "12 2", "12", "", "1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0"})
        EXPECT_EQ(parseLamps(QLatin1String(text)), std::nullopt) << text;
}

TEST(PJLinkConfig, WordsRefusals)
{
    const QString name = QStringLiteral("Hall");
    EXPECT_EQ(refusal(QStringLiteral("ERR3"), name),
              QStringLiteral("Hall is busy — warming up, cooling or switching. Try again in a moment."));
    // A code without a sentence of its own, such as ERRA here, is quoted in the general one.
    EXPECT_EQ(refusal(QStringLiteral("ERR1"), name), QStringLiteral("Hall does not support that command."));
    EXPECT_EQ(refusal(QStringLiteral("ERRA"), name), QStringLiteral("Hall refused the command (ERRA)."));
}

TEST(PJLinkAuth, ReadsGreetingsAndDigests)
{
    // A default Banner means no authentication. The random text must be exactly eight hex digits,
    // and both letter case and a trailing space matter.
    EXPECT_EQ(PJLinkAuth::banner(QStringLiteral("PJLINK 0")), PJLinkAuth::Banner{});
    EXPECT_EQ(PJLinkAuth::banner(QStringLiteral("PJLINK 1 498e4a67")),
              (PJLinkAuth::Banner{true, QStringLiteral("498e4a67")}));
    for (const char *text : {"PJLINK 1 498e4a6", "PJLINK 1 498e4a671", "PJLINK 1 498e4g67", "pjlink 0",
                             "PJLINK 0 ", "PJLINK ERRA"})
        EXPECT_EQ(PJLinkAuth::banner(QLatin1String(text)), std::nullopt) << text;
    // The standard's own example.
    EXPECT_EQ(PJLinkAuth::digest(QStringLiteral("498e4a67"), QStringLiteral("JBMIAProjectorLink")),
              QStringLiteral("5d8409bc1c3fa39749434aa3a5c38682"));
}

TEST(PJLinkAnswer, ParsesAnswerLines)
{
    // Command letters are raised to upper case, so later comparisons need one form only. The third
    // field stays empty because the line itself names no input.
    EXPECT_EQ(PJLinkAnswer::parse(QStringLiteral("%1powr=1")), (PJLinkAnswer{"POWR", "1", std::nullopt}));
    // An empty value is still an answer, unlike a line without an equals sign, which gives
    // nullopt.
    EXPECT_EQ(PJLinkAnswer::parse(QStringLiteral("%1POWR=")), (PJLinkAnswer{"POWR", "", std::nullopt}));
    EXPECT_EQ(PJLinkAnswer::parse(QStringLiteral("%2POWR=ERR3"))->value, QStringLiteral("ERR3"));
    for (const char *text : {"%1POWR", "%3POWR=1", "POWR=1", "%1POWR 1"})
        EXPECT_EQ(PJLinkAnswer::parse(QLatin1String(text)), std::nullopt) << text;
}

TEST(PJLinkCommand, TranslatesSettingsByClass)
{
    struct Case {
        const char *key;
        const char *value;
        bool classTwo;
        const char *line; // empty: refused
    };
    // The class decides both the leading digit and what is allowed: input 31 goes out as %1INPT or
    // %2INPT, while 61, 1A and freeze need class two.
    const Case cases[] = {
        {"pjlink.power", "1", false, "%1POWR 1\r"},
        {"pjlink.power", "2", true, ""},
        {"pjlink.input", "31", false, "%1INPT 31\r"},
        {"pjlink.input", "31", true, "%2INPT 31\r"},
        {"pjlink.input", "61", false, ""},
        {"pjlink.input", "61", true, "%2INPT 61\r"},
        {"pjlink.input", "1A", false, ""},
        {"pjlink.input", "1A", true, "%2INPT 1A\r"},
        {"pjlink.input", "71", true, ""},
        {"pjlink.input", "3", true, ""},
        {"pjlink.avmute", "21", false, "%1AVMT 21\r"},
        {"pjlink.avmute", "12", true, ""},
        {"pjlink.freeze", "1", false, ""},
        {"pjlink.freeze", "1", true, "%2FREZ 1\r"},
        {"pjlink.lamps", "1", true, ""},
    };
    for (const Case &c : cases) {
        const auto command =
            PJLinkCommand::forSetting(QLatin1String(c.key), QLatin1String(c.value), c.classTwo, {});
        // A refused write has no command and is compared as an empty array, which equals the empty
        // text in the table.
        EXPECT_EQ(command ? command->wireLine() : QByteArray(), QByteArray(c.line))
            << c.key << " " << c.value;
    }
    // An input name needs its subject to form a key. The OK that acknowledges a set command has no
    // key, so it cannot be taken for a power value.
    EXPECT_EQ(PJLinkCommand::key({"INNM", "PC", QStringLiteral("11")}),
              QStringLiteral("pjlink.inputName.11"));
    EXPECT_EQ(PJLinkCommand::key({"INNM", "PC", std::nullopt}), std::nullopt);
    EXPECT_EQ(PJLinkCommand::key({"POWR", "OK", std::nullopt}), std::nullopt);
    EXPECT_EQ(PJLinkCommand::key({"XXXX", "1", std::nullopt}), std::nullopt);
}

} // namespace
