#include "core/ServerPassword.h"
#include "LogPrinters.h"
#include "support/ServerAddressCases.h"

#include <QUrl>

#include <algorithm>
#include <gtest/gtest.h>

namespace ServerPassword {
[[maybe_unused]] static void PrintTo(Reading reading, std::ostream *out)
{
    static const char *const names[] = {"one",     "noEnd",     "twoWays",       "manyEnds", "lookalike",
                                        "bracket", "notScheme", "readersDiffer", "noServer"};
    *out << names[int(reading)];
}
} // namespace ServerPassword

TEST(ServerPassword, LiftsThePasswordFromEveryAddressFormAndLeavesTheRest)
{
    for (const ServerAddressCases::Case &c : ServerAddressCases::all()) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(c.typed);
        EXPECT_EQ(lifted.reading, c.reading) << qPrintable(c.typed);
        EXPECT_EQ(lifted.text, c.kept) << qPrintable(c.typed);
        if (lifted.readable()) {
            EXPECT_EQ(lifted.password, c.password) << qPrintable(c.typed);
        } else {
            EXPECT_FALSE(ServerPassword::serverPart(c.typed)) << qPrintable(c.typed);
        }
        // Lifting twice finds nothing more: what an export or a copy lifts again stays as it is.
        EXPECT_EQ(ServerPassword::lift(lifted.text).text, lifted.text) << qPrintable(c.typed);
        // What is kept of an address read one way reads that way again, with the server part
        // where it was, so a stored destination names the server that was typed.
        if (const auto part = ServerPassword::serverPart(c.typed)) {
            const auto kept = ServerPassword::serverPart(lifted.text);
            ASSERT_TRUE(kept) << qPrintable(c.typed);
            EXPECT_EQ(
                c.kept.mid(kept->start, kept->end - kept->start),
                c.typed.mid(part->start, part->end - part->start).remove(ServerAddressCases::removed(c)))
                << qPrintable(c.typed);
        }
        // The lifter reads an address as Qt's URL reader does, which is what hands a password to
        // a server: it finds the same password, and none is left for it to find. A file address is
        // a folder on this computer and never handed to one; where the URL reader would take the
        // password's "#" or "?" for a fragment or a query, it is the password's, since a
        // destination has neither.
        const QUrl typed(ServerPassword::trimmed(c.typed));
        if (typed.scheme().compare(u"file", Qt::CaseInsensitive) == 0)
            continue;
        // A Windows path is none of a URL's, so Qt's reader takes its "\\" for the user's.
        if (lifted.readable() && typed.isValid() && !typed.host().isEmpty() && !c.typed.contains(u'\\') &&
            !typed.hasFragment() && !typed.hasQuery()) {
            EXPECT_EQ(typed.password(QUrl::FullyDecoded), c.password.value_or(QString()))
                << qPrintable(c.typed);
        }
        if (lifted.readable()) {
            EXPECT_TRUE(QUrl(ServerPassword::trimmed(lifted.text)).password().isEmpty())
                << qPrintable(c.typed);
        }
    }
}

// An address read more than one way keeps none of what may be its password, and what is kept of it
// is refused again with the same sentence: a stored, exported or shared copy says why it cannot be
// used, as the address did when it was typed, and never becomes a destination on another server.
TEST(ServerPassword, WhatIsKeptOfARefusedAddressIsRefusedForTheSameReason)
{
    for (const ServerAddressCases::Case &c : ServerAddressCases::all()) {
        if (c.reading == ServerPassword::Reading::one)
            continue;
        const std::optional<QString> sentence = ServerPassword::refusal(c.typed);
        ASSERT_TRUE(sentence) << qPrintable(c.typed);
        EXPECT_EQ(ServerPassword::refusal(c.kept), sentence) << qPrintable(c.typed);
        EXPECT_FALSE(ServerPassword::serverPart(c.kept)) << qPrintable(c.typed);
        EXPECT_FALSE(ServerPassword::lift(c.kept).password) << qPrintable(c.typed);
        // What stood between the ":" and the "@" is kept as placeholders and separators only.
        const qsizetype same = c.typed.indexOf(ServerAddressCases::removed(c));
        const QString instead =
            c.kept.mid(same, c.kept.size() - c.typed.size() + ServerAddressCases::removed(c).size());
        EXPECT_TRUE(std::ranges::all_of(
            instead, [](QChar k) { return !k.isLetterOrNumber() || k == u'x' || k == u'0'; }))
            << qPrintable(c.typed) << " keeps " << qPrintable(instead);
    }
    // The sentence names the character that some readers take for another.
    EXPECT_TRUE(ServerPassword::refusal(QStringLiteral("smb://op:S3cret\uFF20nas/share"))
                    ->contains(QStringLiteral("\"\uFF20\", which some programs read as \"@\"")));
}

TEST(ServerPassword, TheUserBeforeTheServer)
{
    const std::pair<QString, QString> cases[] = {
        {"smb://op:pw@nas/media", "op"},
        {"davs://a@nas", "a"},
        {"op@nas:445/media", "op"},
        {"ftp://nas/a@b", ""},
        {"/media/op@x/clips", ""},
        {"//root@nas/x", "root"},
        {"smb://op:Sw0rd/fish@nas/media", "op"},
        {"smb:op:S3cret@nas/media", "op"},
        {"smb://op@example.com:pw@nas/x", "op@example.com"},
        {"davs://op@example.com:PWx/x@cloud.example.com/dav", "op@example.com"},
        {"smb://CORP\\op:PWt/x@nas/share", "CORP\\op"},
        {"smb://op:1234#5678@nas/media", "op"},
        {"\u200Bop:pw@nas", "op"},
        {"smb://op%3Apw@nas/media", "op"},
        {"smb://a%2Fb:secret@nas/share", "a%2Fb"},
    };
    for (const auto &[address, user] : cases)
        EXPECT_EQ(ServerPassword::user(address), user) << qPrintable(address);
}

TEST(ServerPassword, TrimsWhatAPasteBringsAtEitherEnd)
{
    EXPECT_EQ(ServerPassword::trimmed(QStringLiteral("\u200B\uFEFF\u00A0 smb://nas/x\t\r\n\u2029")),
              QStringLiteral("smb://nas/x"));
    EXPECT_EQ(ServerPassword::trimmed(QStringLiteral("nas/a\u200Bb")), QStringLiteral("nas/a\u200Bb"));
    EXPECT_EQ(ServerPassword::trimmed(QStringLiteral("\u200B")), QString());
}
