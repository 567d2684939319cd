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
    };
    for (const auto &c : cases) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(c.address);
        EXPECT_EQ(lifted.text, c.left) << qPrintable(c.address);
        EXPECT_EQ(lifted.password, c.password) << qPrintable(c.address);
    }
}

TEST(ServerPassword, TheUserBeforeTheServer)
{
    const std::pair<QString, QString> cases[] = {
        {"smb://op:pw@nas/media", "op"}, {"davs://a@nas", "a"},     {"op@nas:445/media", "op"},
        {"ftp://nas/a@b", ""},           {"/media/op@x/clips", ""}, {"//root@nas/x", "root"},
    };
    for (const auto &[address, user] : cases)
        EXPECT_EQ(ServerPassword::user(address), user) << qPrintable(address);
}
