#include "diagnostics/FeedbackSecrets.h"
#include "core/RouterConnection.h"
#include "core/RouterVendor.h"
#include "core/TransferSecrets.h"
#include "routelog/ActivityLogEntry.h"
#include "support/MemorySecretStore.h"

#include <gtest/gtest.h>

namespace {
using Named = QList<std::pair<QString, QString>>;

RouterConnection device(RouterVendor vendor, const QString &name, const QString &host)
{
    RouterConnection connection;
    connection.vendor = vendor;
    connection.name = name;
    connection.host = host;
    return connection;
}

ActivityLogEntry activity(const QString &device, const QString &host)
{
    ActivityLogEntry entry;
    entry.device = device;
    entry.host = host;
    return entry;
}
} // namespace

TEST(FeedbackSecrets, ThreeDevicesTheActivityLogAndTheMachine)
{
    // The first and third devices carry a vendor's display name, which tells nothing about the
    // user, so neither name appears in the expected lists. The third is a simulator named after
    // the vendor it simulates, and with no host either it adds no entry at all.
    QList<RouterConnection> devices{
        device(RouterVendor::blackmagicVideohub, RouterVendors::displayName(RouterVendor::blackmagicVideohub),
               QStringLiteral("10.0.0.2")),
        device(RouterVendor::blackmagicHyperDeck, QStringLiteral("Deck A"), QString()),
        device(RouterVendor::simulator, RouterVendors::displayName(RouterVendor::blackmagicATEM), QString()),
    };
    devices[1].transferServerURL = QStringLiteral("smb://bob@nas.studio/Projects/Day 2");
    devices[1].transferUsername = QStringLiteral("bob");
    // Two sources stay empty on purpose: they still take up "deck 1" and "deck 2", so "Bay 3" is
    // numbered by its position.
    devices[1].transferSources = {{}, {}, {}};
    devices[1].transferSources[2].name = QStringLiteral("Bay 3");
    devices[1].transferSources[2].host = QStringLiteral("10.0.0.9");
    devices[2].simulates = RouterVendor::blackmagicATEM;

    const QList<ActivityLogEntry> log{
        activity(QStringLiteral("DECK a"), QStringLiteral("ftp://nas2.studio/Clips/x")),
        activity(QStringLiteral("Old Router"), QString()),
        activity(QStringLiteral("old router"), QStringLiteral("10.0.0.2")),
    };
    const Redactor::Secrets secrets = FeedbackSecrets::gather(
        &devices, log, {QStringLiteral("Bob Smith"), QStringLiteral("edit-bay"), QStringLiteral("id-1")});

    const QString deck = FeedbackSecrets::pseudonym(1, RouterVendor::blackmagicHyperDeck);
    EXPECT_EQ(deck,
              QStringLiteral("Device 2 (") + RouterVendors::shortName(RouterVendor::blackmagicHyperDeck) +
                  u')');
    // The comparison covers order too: devices by position, each with its own values before its
    // sources, then names found only in the log.
    const Named named{
        {QStringLiteral("10.0.0.2"),
         FeedbackSecrets::pseudonym(0, RouterVendor::blackmagicVideohub) + "'s address"},
        {QStringLiteral("Deck A"), deck},
        {QString(), deck + QStringLiteral(" deck 1")},
        {QString(), deck + QStringLiteral(" deck 2")},
        {QStringLiteral("Bay 3"), deck + QStringLiteral(" deck 3")},
        {QStringLiteral("10.0.0.9"), deck + QStringLiteral(" deck 3's address")},
        {QStringLiteral("Old Router"), QStringLiteral("earlier device 1")},
    };
    EXPECT_EQ(secrets.named, named);
    // Machine values come first, then the transfer URL whole and in parts, then the log's URL. The
    // one-letter folder "x" is left out as a part, and "bob" is listed once although both the URL
    // and the user name field hold it.
    const QStringList exact{
        QStringLiteral("Bob Smith"),
        QStringLiteral("edit-bay"),
        QStringLiteral("id-1"),
        QStringLiteral("smb://bob@nas.studio/Projects/Day 2"),
        QStringLiteral("nas.studio"),
        QStringLiteral("bob"),
        QStringLiteral("Projects"),
        QStringLiteral("Day 2"),
        QStringLiteral("ftp://nas2.studio/Clips/x"),
        QStringLiteral("nas2.studio"),
        QStringLiteral("Clips"),
    };
    EXPECT_EQ(secrets.exact, exact);
    // Unlike the exact list, this one keeps duplicates: "bob" is there for the URL's user and
    // again for transferUsername.
    EXPECT_EQ(secrets.credentials, (QStringList{QStringLiteral("bob"), QStringLiteral("bob")}));
}

TEST(FeedbackSecrets, ServerPartsOfAPath)
{
    // The whole path leads, followed by its telling folders. "Volumes" and the two-letter "ab" are
    // not listed by themselves.
    EXPECT_EQ(FeedbackSecrets::serverParts(QStringLiteral("/Volumes/Archive/2024/ab")),
              (QStringList{QStringLiteral("/Volumes/Archive/2024/ab"), QStringLiteral("Archive"),
                           QStringLiteral("2024")}));
}

TEST(FeedbackSecrets, KeyringPasswordsAndEveryUserNameAreRedacted)
{
    MemorySecretStore keyring;
    // The store is installed for the whole process, and both setPassword and gather work through
    // it, so this has to come first.
    SecretStore::install(&keyring);
    QList<RouterConnection> devices{
        device(RouterVendor::canonController, QStringLiteral("Cam Panel"), QStringLiteral("10.0.0.5")),
        device(RouterVendor::pjlinkProjector, QStringLiteral("Projector"), QStringLiteral("10.0.0.6")),
        device(RouterVendor::blackmagicHyperDeck, QStringLiteral("Offload"), QString()),
    };
    devices[0].controllerUsername = QStringLiteral("camop7");
    devices[2].transferUsername = QStringLiteral("editor");
    // However short or common, what is stored for a device is redacted too.
    devices.append(device(RouterVendor::pjlinkProjector, QStringLiteral("Side"), QStringLiteral("10.0.0.7")));
    devices.append(device(RouterVendor::hyperDeckTransport, QStringLiteral("Pull"), QString()));
    devices[4].transferUsername = QStringLiteral("root");
    // "op" occurs nowhere but in this URL, as the user field says "root". The last check below
    // therefore shows that a URL's user counts as a credential even at two letters.
    devices[4].transferServerURL = QStringLiteral("sftp://op@nas/clips");
    using TransferSecrets::Vault;
    // A password is filed under the device's id and a vault, so each vault here has to fit the
    // vendor of the device for gather to find it.
    ASSERT_TRUE(
        TransferSecrets::setPassword(QStringLiteral("Tr0ub4dor&3"), devices[0].id, Vault::canonController));
    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("beamer-pw"), devices[1].id, Vault::pjlink));
    ASSERT_TRUE(
        TransferSecrets::setPassword(QStringLiteral("n4s-secret"), devices[2].id, Vault::hyperDeckTransport));
    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("x7"), devices[3].id, Vault::pjlink));
    ASSERT_TRUE(
        TransferSecrets::setPassword(QStringLiteral("admin"), devices[4].id, Vault::hyperDeckTransport));

    // With an empty log and no machine values, whatever is hidden below comes from the devices and
    // the keyring.
    const Redactor redactor(FeedbackSecrets::gather(&devices, {}, {}));
    // The Redactor already holds the gathered passwords, so the keyring can be taken out before
    // any text is redacted, and before the local object it points to ends.
    SecretStore::install(nullptr);
    for (const char *text : {"the password Tr0ub4dor&3 was refused", "login camop7 refused",
                             "PJLink said beamer-pw is wrong", "mount as editor with n4s-secret failed"}) {
        const QString redacted = redactor.redact(QString::fromUtf8(text));
        // Looks for all five secrets in each sentence and checks just their absence; the
        // replacement text is compared in the checks after the loop.
        for (const char *secret : {"Tr0ub4dor&3", "camop7", "beamer-pw", "editor", "n4s-secret"})
            EXPECT_FALSE(redacted.contains(QString::fromUtf8(secret))) << qPrintable(redacted);
    }
    EXPECT_EQ(redactor.redact(QStringLiteral("login root with admin refused")),
              QStringLiteral("login [redacted] with [redacted] refused"));
    EXPECT_EQ(redactor.redact(QStringLiteral("PJLink refused x7")),
              QStringLiteral("PJLink refused [redacted]"));
    EXPECT_EQ(redactor.redact(QStringLiteral("sign in as op")), QStringLiteral("sign in as [redacted]"));
}
