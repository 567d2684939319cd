// Only the erase runner asks an offload engine to format, and only the deck view's own erase
// sheet sends a deck its format commands: the remote paths cannot name either.
#include "erase/runner/HyperDeckEraseRunner.h"
#include "osc/OSCCommand.h"

#include <gtest/gtest.h>

TEST(EraseGuard, OSCCannotAskForAFormat)
{
    for (const QString &text :
         {QStringLiteral("format"), QStringLiteral("format-force"),
          QStringLiteral("format: slot id: 1 prepare: exFAT"), QStringLiteral("format: confirm: a1b2c3")})
        EXPECT_FALSE(OSCDeckVerbs::fromRaw(text)) << text.toStdString();
    for (OSCDeckVerb verb : {OSCDeckVerb::record, OSCDeckVerb::stop, OSCDeckVerb::play})
        EXPECT_FALSE(OSCDeckVerbs::rawValue(verb).startsWith(u"format"));
}

TEST(EraseGuard, TheRunnerWritesOnlyTheTwoFormatVerbs)
{
    EXPECT_EQ(HyperDeckEraseRunner::offloadCommand(QStringLiteral("D"), false,
                                                   HyperDeckFormatter::Filesystem::exfat),
              QStringLiteral("format D exFAT"));
    EXPECT_EQ(
        HyperDeckEraseRunner::offloadCommand(QStringLiteral("D"), true, HyperDeckFormatter::Filesystem::hfs),
        QStringLiteral("format-force D HFS+"));
}
