#include "core/ServerPassword.h"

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
        {"ftp://host:21/a@b:c", "ftp://host:21/a@b:c", std::nullopt},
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
        // A password holds any character; it ends at the last "@" a server follows.
        {"smb://op:Sw0rd/fish@nas/media", "smb://op@nas/media", "Sw0rd/fish"},
        {"op:Sw0rd/fish@nas", "op@nas", "Sw0rd/fish"},
        {"//op:a/b/c@nas/media", "//op@nas/media", "a/b/c"},
        {"smb://op:p@ss/w0rd@nas:445/media", "smb://op@nas:445/media", "p@ss/w0rd"},
        {"ftp://op:a/b@[fe80::1]:21/in", "ftp://op@[fe80::1]:21/in", "a/b"},
        {"ftp://op:x/@y@@nas", "ftp://op@nas", "x/@y@"},
        {"ftp://op:pw@host /x", "ftp://op@host /x", "pw"},
        // Whatever follows the last "@", the password before it is lifted.
        {"smb://op:Sw0rd/fish@\u200Bnas/media", "smb://op@\u200Bnas/media", "Sw0rd/fish"},
        {"smb://op:Sw0rd/fish@nas\\media", "smb://op@nas\\media", "Sw0rd/fish"},
        {"smb://op:Sw0rd/fish@nas?x", "smb://op@nas?x", "Sw0rd/fish"},
        {"smb://op:Sw0rd/fish@nas:abc/media", "smb://op@nas:abc/media", "Sw0rd/fish"},
        {"smb://op:Sw0rd/fish@nas%20x/media", "smb://op@nas%20x/media", "Sw0rd/fish"},
        // Separators written percent-encoded are the separators they stand for.
        {"smb://op%3ASw0rdfish@nas/media", "smb://op@nas/media", "Sw0rdfish"},
        {"smb://op%3aSw0rd%2Ffish%40nas/media", "smb://op%40nas/media", "Sw0rd%2Ffish"},
        {"ftp://op:50%25off@nas/clips", "ftp://op@nas/clips", "50%25off"},
        // A port before a path that holds "@" stays a port.
        {"ftp://nas:2121/Day@2/clips", "ftp://nas:2121/Day@2/clips", std::nullopt},
        {"smb://op@nas:445/a:b@c", "smb://op@nas:445/a:b@c", std::nullopt},
        // What a paste brings along unseen in front of the address or after it.
        {"\u200Bsmb://op:pw@nas/media", "\u200Bsmb://op@nas/media", "pw"},
        {"\uFEFFop:pw@nas/media", "\uFEFFop@nas/media", "pw"},
        {"\u00A0\u2060 ftp://op:pw@nas\r\n", "\u00A0\u2060 ftp://op@nas\r\n", "pw"},
        {"\u200E//op:pw@nas", "\u200E//op@nas", "pw"},
        {"\u200B/media/op:pw@x", "\u200B/media/op:pw@x", std::nullopt},
    };
    for (const auto &c : cases) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(c.address);
        EXPECT_EQ(lifted.text, c.left) << qPrintable(c.address);
        EXPECT_EQ(lifted.password, c.password) << qPrintable(c.address);
        // Lifting twice finds nothing more: what an export or a copy lifts again stays as it is.
        EXPECT_EQ(ServerPassword::lift(lifted.text).text, lifted.text) << qPrintable(c.address);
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
        {"\u200Bop:pw@nas", "op"},
        {"smb://op%3Apw@nas/media", "op"},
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
