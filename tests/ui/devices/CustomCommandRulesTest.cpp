// The custom device's command rules: previews, refusals, sends and the transcript's steps.
#include "ui/devices/CustomCommandRules.h"

#include <gtest/gtest.h>

namespace {

using namespace CustomCommandRules;
using Encoding = CustomCommand::Encoding;
using Terminator = CustomCommand::Terminator;

// The name defaults to "X" so that a case about payloads is not refused for a blank name. The id
// is left as `CustomCommand` makes it.
CustomCommand commandOf(const QString &payload, Encoding encoding, Terminator terminator,
                        const QString &name = "X")
{
    CustomCommand made;
    made.name = name;
    made.payload = payload;
    made.encoding = encoding;
    made.terminator = terminator;
    return made;
}

TEST(CustomCommandRules, FooterAndSave)
{
    const QString badHex = "That isn't valid hex — it needs an even number of hex digits.";
    const QString badEscape =
        "That escape isn't one this app understands. Use \\n \\r \\t \\0 \\\\ or \\xNN.";
    // `footer` pairs whether the payload encodes with the text shown: the escaped preview, or the
    // reason for refusal. `save` is separate because a good payload can still lack a usable name.
    struct Case {
        CustomCommand command;
        Footer footer;
        bool save;
    };
    // "0D:0A,1B" ignores its separators and gives three bytes, shown as \r, \n and \x1B; "0D 0A 1"
    // has five digits, so the last byte is incomplete. An empty payload is accepted, with or
    // without a terminator. In the last row the preview is good but the name is only white space,
    // so saving is refused.
    const Case cases[] = {
        {CustomCommand{}, {true, "\\r\\n"}, true},
        {commandOf("", Encoding::ascii, Terminator::none), {true, ""}, true},
        {commandOf("PWR ON", Encoding::ascii, Terminator::crlf), {true, "PWR ON\\r\\n"}, true},
        {commandOf("0D 0A 1", Encoding::hex, Terminator::none), {false, badHex}, false},
        {commandOf("0D:0A,1B", Encoding::hex, Terminator::none), {true, "\\r\\n\\x1B"}, true},
        {commandOf("A\\qB", Encoding::escaped, Terminator::none), {false, badEscape}, false},
        {commandOf("\\x4", Encoding::escaped, Terminator::none), {false, badEscape}, false},
        {commandOf("PWR", Encoding::hex, Terminator::none), {false, badHex}, false},
        {commandOf("PWR", Encoding::ascii, Terminator::none, " \t "), {true, "PWR"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command.payload.toStdString());
        EXPECT_EQ(footer(c.command), c.footer);
        EXPECT_EQ(canSave(c.command), c.save);
    }
}

TEST(CustomCommandRules, DelaySendAndDuplicate)
{
    EXPECT_EQ(delayText(0), "Delay after sending: 0.0s");
    EXPECT_EQ(delayText(0.5), "Delay after sending: 0.5s");
    // A step is a tenth of a second and the result stays within 0 and 10. The comparison allows
    // for rounding, as 0.2 + 0.1 is not exactly 0.3 in a double.
    EXPECT_DOUBLE_EQ(steppedDelay(0.2, 1), 0.3);
    EXPECT_DOUBLE_EQ(steppedDelay(0, -1), 0);
    EXPECT_DOUBLE_EQ(steppedDelay(10, 1), 10);
    // The value sent is the Base64 of the wire bytes: six for "PWR ON", then 0D 0A.
    EXPECT_EQ(sendValue(commandOf("PWR ON", Encoding::ascii, Terminator::crlf)),
              QString::fromLatin1(QByteArray::fromHex("505752204F4E0D0A").toBase64()));
    EXPECT_FALSE(sendValue(commandOf("0", Encoding::hex, Terminator::none)));
    const CustomCommand original = commandOf("P", Encoding::ascii, Terminator::cr, "Power on");
    const CustomCommand copy = duplicate(original);
    EXPECT_EQ(copy.name, "Power on copy");
    // The copy needs an id of its own, or it could not be told from the original.
    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(copy.payload, original.payload);
}

TEST(CustomCommandRules, TranscriptLinesTonesAndSteps)
{
    EXPECT_EQ(transcriptLines("→ A\n\n← B\n✗ C\n"), (QStringList{"→ A", "← B", "✗ C"}));
    EXPECT_EQ(lineTone("← OK"), LineTone::received);
    EXPECT_EQ(lineTone("✗ Lost"), LineTone::failure);
    EXPECT_EQ(lineTone("→ PWR"), LineTone::other);
    EXPECT_EQ(lineTone("Connected."), LineTone::other);
    // `step` holds how many lines to drop from the top of `shown`, then the lines to append to
    // reach `next`.
    struct Case {
        QStringList shown, next;
        TranscriptStep step;
    };
    // From a, b, c to b, c, d the overlap is b, c: drop one, append d. Repeated lines take the
    // longest overlap, so a, a to a, a, a drops none and appends one. With no overlap every shown
    // line goes.
    const Case cases[] = {
        {{}, {"a"}, {0, {"a"}}},
        {{"a", "b"}, {"a", "b", "c"}, {0, {"c"}}},
        {{"a", "b", "c"}, {"b", "c", "d"}, {1, {"d"}}},
        {{"a", "a"}, {"a", "a", "a"}, {0, {"a"}}},
        {{"a", "b"}, {"x"}, {2, {"x"}}},
        {{"a"}, {}, {1, {}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(transcriptStep(c.shown, c.next), c.step);
}

} // namespace
