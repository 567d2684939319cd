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
        {"smb://", "smb://", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto &c : cases) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(c.address);
        EXPECT_EQ(lifted.text, c.left) << qPrintable(c.address);
        EXPECT_EQ(lifted.password, c.password) << qPrintable(c.address);
    }
}
