#include "core/ServerPassword.h"

#include <QUrl>
#include <gtest/gtest.h>

TEST(ServerPassword, LiftsThePasswordFromEveryAddressFormAndLeavesTheRest)
{
    const struct {
        QString address;
        QString left;
        std::optional<QString> password;
    } cases[] = {
        {"ftp://op:s3cret@10.0.0.5/clips", "ftp://op@10.0.0.5/clips", "s3cret"},
        {"op:s3cret@nas/media", "op@nas/media", "s3cret"},
        {"smb://op:pass word@nas/media", "smb://op@nas/media", "pass word"},
        {"ftp://op:50%off@nas/clips", "ftp://op@nas/clips", "50%off"},
        {"  SMB://op:pw@nas:445/media ", "  SMB://op@nas:445/media ", "pw"},
        {"smb:///op:pw@nas/media", "smb:///op@nas/media", "pw"},
        {"cifs://op:pw@nas", "cifs://op@nas", "pw"},
        {"smb://op:a:b@nas/share", "smb://op@nas/share", "a:b"},
        {"smb://op:p@ss@nas/share", "smb://op@nas/share", "p@ss"},
        {"ftp://op:@host", "ftp://op@host", ""},
        {"ftp://op@host:21/x", "ftp://op@host:21/x", std::nullopt},
        {"nas:445/media", "nas:445/media", std::nullopt},
        {"/media/op:pw@x", "/media/op:pw@x", std::nullopt},
        {"~op:pw@x/clips", "~op:pw@x/clips", std::nullopt},
        {"file://op:pw@x/clips", "file://op:pw@x/clips", std::nullopt},
        // Every scheme the file manager's Connect to Server offers, and one nobody knows.
        {"davs://op:pw@nas/media", "davs://op@nas/media", "pw"},
        {"DAV://op:pw@nas:8080", "DAV://op@nas:8080", "pw"},
        {"webdav://op:pw@nas/x", "webdav://op@nas/x", "pw"},
        {"sftp://op:pw@nas:22/clips", "sftp://op@nas:22/clips", "pw"},
        {"ftps://op:pw@nas/clips", "ftps://op@nas/clips", "pw"},
        {"x-new+v1.2://op:pw@nas/clips", "x-new+v1.2://op@nas/clips", "pw"},
        {"smb:/op:pw@nas/media", "smb:/op@nas/media", "pw"},
        {"//op:pw@nas/media", "//op@nas/media", "pw"},
        {"//media/op:pw@x", "//media/op:pw@x", std::nullopt},
        {"smb://", "smb://", std::nullopt},
        {"", "", std::nullopt},
        // The server part ends at the first "/", "?" or "#": an "@" after it is a path's, a query's
        // or a fragment's, and a user name may hold "@" of its own.
        {"smb://op:pw@nas/media@2024", "smb://op@nas/media@2024", "pw"},
        {"davs://op:pw@cloud.example.com/remote.php/dav/files/op@example.com/Footage",
         "davs://op@cloud.example.com/remote.php/dav/files/op@example.com/Footage", "pw"},
        {"smb://op:pw@nas?at=a@b", "smb://op@nas?at=a@b", "pw"},
        {"smb://nas#a:b@c", "smb://nas#a:b@c", std::nullopt},
        {"smb://nas?a:b@c", "smb://nas?a:b@c", std::nullopt},
        {"smb://op@example.com:pw@nas/x", "smb://op@example.com@nas/x", "pw"},
        {"ftp://nas:2121/Day@2/clips", "ftp://nas:2121/Day@2/clips", std::nullopt},
        {"smb://op@nas:445/a:b@c", "smb://op@nas:445/a:b@c", std::nullopt},
        {"ftp://host:21/a@b:c", "ftp://host:21/a@b:c", std::nullopt},
        {"smb://op:p@ss/w0rd@nas/media", "smb://op@ss/w0rd@nas/media", "p"},
        // A "/", "?" or "#" typed into a password: what URL readers would take for the server
        // names a port that is none, so the password runs on to the "@" a server follows.
        {"smb://op:Sw0rd/fish@nas/media", "smb://op@nas/media", "Sw0rd/fish"},
        {"smb://op:S3c#ret@nas/media", "smb://op@nas/media", "S3c#ret"},
        {"smb://op:S3c?ret@nas:445/media", "smb://op@nas:445/media", "S3c?ret"},
        {"ftp://op:a/b@c@nas/in@2", "ftp://op@nas/in@2", "a/b@c"},
        {"smb://op:S3c#ret@[fd00::5]/media", "smb://op@[fd00::5]/media", "S3c#ret"},
        {"smb://nas:abc/media", "smb://nas:abc/media", std::nullopt},
        // Windows' "\" ends the server part after the user's "@", and is a domain's before it.
        {"smb://op:S3cret@nas\\media\\clips@2024", "smb://op@nas\\media\\clips@2024", "S3cret"},
        {"smb://CORP\\op:pw@nas/media", "smb://CORP\\op@nas/media", "pw"},
        {"smb://nas\\media\\a:b", "smb://nas\\media\\a:b", std::nullopt},
        // A known scheme typed without its slashes is the scheme, never a user called that.
        {"smb:op:S3cret@nas/media", "smb:op@nas/media", "S3cret"},
        {"davs:op:pw@nas", "davs:op@nas", "pw"},
        {"ftp:21/in", "ftp:21/in", std::nullopt},
        // Bracketed addresses: their colons belong to the server, with a password or without.
        {"smb://[fd00::5]/media@home", "smb://[fd00::5]/media@home", std::nullopt},
        {"smb://[fd00::5]:445/media@home", "smb://[fd00::5]:445/media@home", std::nullopt},
        {"//[fd00::5]/a:b@c", "//[fd00::5]/a:b@c", std::nullopt},
        {"smb://op@[fd00::5]/x", "smb://op@[fd00::5]/x", std::nullopt},
        {"ftp://op:pw@[fe80::1]:21/in@2", "ftp://op@[fe80::1]:21/in@2", "pw"},
        {"smb://op:a:b@[fd00::5]", "smb://op@[fd00::5]", "a:b"},
        {"ftp://op:pw@host /x", "ftp://op@host /x", "pw"},
        // Percent-encoded characters are data: the password comes out decoded once, and one in
        // the user's name ends nothing.
        {"smb://op:p%40ss@nas/x", "smb://op@nas/x", "p@ss"},
        {"ftp://op:50%25off@nas/clips", "ftp://op@nas/clips", "50%off"},
        {"ftp://op:100%25%2541@nas", "ftp://op@nas", "100%%41"},
        {"smb://op:p%C3%A9%2Fx%3a@nas", "smb://op@nas", "p\u00E9/x:"},
        {"smb://op:%zz%4@nas", "smb://op@nas", "%zz%4"},
        {"smb://a%2Fb:secret@nas/share", "smb://a%2Fb@nas/share", "secret"},
        {"ftp://op%2f:pw@h/x", "ftp://op%2f@h/x", "pw"},
        {"smb://op%40home:pw@nas/x", "smb://op%40home@nas/x", "pw"},
        {"smb://op:pw%40nas/x", "smb://op:pw%40nas/x", std::nullopt},
        {"smb://op%3Apw@nas/media", "smb://op%3Apw@nas/media", std::nullopt},
        // What a paste brings along unseen in front of the address or after it.
        {"\u200Bsmb://op:pw@nas/media", "\u200Bsmb://op@nas/media", "pw"},
        {"\uFEFFop:pw@nas/media", "\uFEFFop@nas/media", "pw"},
        {"\u00A0\u2060 ftp://op:pw@nas\r\n", "\u00A0\u2060 ftp://op@nas\r\n", "pw"},
        {"\u200E//op:pw@nas", "\u200E//op@nas", "pw"},
        {"\u200B/media/op:pw@x", "\u200B/media/op:pw@x", std::nullopt},
    };
    for (const auto &c : cases) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(c.address);
        EXPECT_TRUE(lifted.readable) << qPrintable(c.address);
        EXPECT_EQ(lifted.text, c.left) << qPrintable(c.address);
        EXPECT_EQ(lifted.password, c.password) << qPrintable(c.address);
        // Lifting twice finds nothing more: what an export or a copy lifts again stays as it is.
        EXPECT_EQ(ServerPassword::lift(lifted.text).text, lifted.text) << qPrintable(c.address);
        // The lifter reads an address as Qt's URL reader does, which is what hands a password to
        // a server: it finds the same password, and none is left for it to find.
        // A file address is a folder on this computer and never handed to one.
        const QUrl typed(ServerPassword::trimmed(c.address));
        if (typed.scheme().compare(u"file", Qt::CaseInsensitive) == 0)
            continue;
        // A Windows path is none of a URL's, so Qt's reader takes its "\\" for the user's.
        if (typed.isValid() && !typed.host().isEmpty() && !c.address.contains(u'\\')) {
            EXPECT_EQ(typed.password(QUrl::FullyDecoded), c.password.value_or(QString()))
                << qPrintable(c.address);
        }
        EXPECT_TRUE(QUrl(ServerPassword::trimmed(lifted.text)).password().isEmpty()) << qPrintable(c.address);
    }
}

// Where no reading finds the password's end, nothing of it is left behind, and the address says
// it cannot be read, so that the editor refuses it.
TEST(ServerPassword, AnAddressWhosePasswordHasNoEndIsUnreadableAndKeepsNoneOfIt)
{
    const std::pair<QString, QString> cases[] = {
        {"smb://op:pw/x@/media", "smb://op@/media"},
        {"smb://op:S3c#ret@@", "smb://op@"},
        {"//op:a?b@ nas/x", "//op@ nas/x"},
    };
    for (const auto &[address, left] : cases) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(address);
        EXPECT_FALSE(lifted.readable) << qPrintable(address);
        EXPECT_EQ(lifted.text, left) << qPrintable(address);
        EXPECT_FALSE(ServerPassword::serverPart(address)) << qPrintable(address);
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
