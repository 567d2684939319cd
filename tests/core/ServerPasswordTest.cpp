#include "core/ServerPassword.h"
#include "support/ServerAddressCases.h"

#include <QUrl>
#include <gtest/gtest.h>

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
        EXPECT_TRUE(QUrl(ServerPassword::trimmed(lifted.text)).password().isEmpty()) << qPrintable(c.typed);
    }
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
        {"smb://op%3Apw@nas/media", "op%3Apw"},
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
