#include "core/TransferSecrets.h"
#include "support/MemorySecretStore.h"

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using TransferSecrets::Vault;

namespace {

const QUuid device{QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}")};
const QString account = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");

class TransferSecretsTest : public ::testing::Test {
protected:
    void SetUp() override { SecretStore::install(&store); }
    void TearDown() override { SecretStore::install(nullptr); }

    MemorySecretStore store;
};

} // namespace

TEST_F(TransferSecretsTest, ItemIsKeyedByServiceAndUpperCaseIdentifier)
{
    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("first"), device, Vault::pjlink));
    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("second"), device, Vault::pjlink));

    ASSERT_EQ(store.items().size(), 1u);
    const auto &[key, item] = *store.items().begin();
    EXPECT_EQ(key, MemorySecretStore::Key(QStringLiteral("Vantrel PJLink"), account));
    EXPECT_EQ(item.secret, QByteArray("second"));
    EXPECT_TRUE(item.label.contains(account));
    EXPECT_EQ(TransferSecrets::password(device, Vault::pjlink), QStringLiteral("second"));
}

TEST_F(TransferSecretsTest, ReadingAnAbsentPasswordGivesEmptyAndWritesNothing)
{
    EXPECT_EQ(TransferSecrets::password(device, Vault::canonController), QString());
    EXPECT_TRUE(store.items().empty());
}

TEST_F(TransferSecretsTest, EmptyPasswordRemovesOnlyThatVaultsItem)
{
    for (Vault vault : TransferSecrets::allVaults)
        ASSERT_TRUE(TransferSecrets::setPassword(TransferSecrets::service(vault), device, vault));

    ASSERT_TRUE(TransferSecrets::setPassword(QString(), device, Vault::pjlink));

    EXPECT_EQ(TransferSecrets::password(device, Vault::pjlink), QString());
    EXPECT_EQ(TransferSecrets::password(device, Vault::hyperDeckTransport),
              QStringLiteral("Vantrel HyperDeck Transport"));
    EXPECT_EQ(TransferSecrets::password(device, Vault::canonController),
              QStringLiteral("Vantrel Canon Controller"));
    EXPECT_TRUE(TransferSecrets::setPassword(QString(), QUuid::createUuid(), Vault::pjlink));
}

TEST_F(TransferSecretsTest, StoredBytesDecodeAsUtf8WithReplacement)
{
    const struct {
        QByteArray stored;
        QString read;
    } cases[] = {
        {QByteArray("p\xc3\xa4ss \xe2\x9c\x93"), QStringLiteral("p\u00e4ss \u2713")},
        {QByteArray("ab\xff"
                    "cd"),
         QStringLiteral("ab\uFFFDcd")},
        {QByteArray("\xc3"), QStringLiteral("\uFFFD")},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(store.store(TransferSecrets::service(Vault::hyperDeckTransport), account, {}, c.stored));
        EXPECT_EQ(TransferSecrets::password(device, Vault::hyperDeckTransport), c.read)
            << c.stored.toHex().constData();
    }
}

TEST_F(TransferSecretsTest, WithoutKeyringTheWriteFailsWithASentenceAndReadsGiveEmpty)
{
    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("kept"), device, Vault::pjlink));
    store.setAvailable(false);

    const auto saved = TransferSecrets::setPassword(QStringLiteral("new"), device, Vault::pjlink);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text(),
              QStringLiteral("The password couldn't be saved because no keyring is available."));
    const auto removed = TransferSecrets::setPassword(QString(), device, Vault::pjlink);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error().text(),
              QStringLiteral("The password couldn't be removed because no keyring is available."));
    EXPECT_EQ(TransferSecrets::password(device, Vault::pjlink), QString());
}

// These run only under tests/core/with-keyring.sh, which says through this variable whether it
// started a Secret Service ("running") or made sure none is reachable ("absent").
namespace {

bool secretService(const char *state)
{
    return qgetenv("VANTREL_TEST_SECRET_SERVICE") == state;
}

// Another client of the keyring, so that the items are checked as the system sees them.
struct ToolResult {
    int exitCode = -1;
    QByteArray output;
};

ToolResult secretTool(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("secret-tool"), arguments);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000))
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput()};
}

ToolResult lookup(Vault vault, const QUuid &id)
{
    return secretTool({QStringLiteral("lookup"), QStringLiteral("service"), TransferSecrets::service(vault),
                       QStringLiteral("account"), id.toString(QUuid::WithoutBraces).toUpper()});
}

int itemCount(Vault vault, const QUuid &id)
{
    const ToolResult found =
        secretTool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"),
                    TransferSecrets::service(vault), QStringLiteral("account"),
                    id.toString(QUuid::WithoutBraces).toUpper()});
    int count = 0;
    for (const QByteArray &line : found.output.split('\n'))
        count += line.startsWith("secret = ") ? 1 : 0;
    return count;
}

} // namespace

TEST(SecretServiceIntegration, WriteOverwriteAndDeleteAreSeenByAnotherClient)
{
    if (!secretService("running"))
        GTEST_SKIP() << "needs the Secret Service that with-keyring.sh starts";
    const QUuid id = QUuid::createUuid();
    const QString overwritten = QStringLiteral("zweites P\u00e4sswort");

    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("first"), id, Vault::pjlink));
    EXPECT_EQ(lookup(Vault::pjlink, id).output, QByteArray("first"));

    ASSERT_TRUE(TransferSecrets::setPassword(overwritten, id, Vault::pjlink));
    EXPECT_EQ(lookup(Vault::pjlink, id).output, overwritten.toUtf8());
    EXPECT_EQ(itemCount(Vault::pjlink, id), 1);
    EXPECT_EQ(TransferSecrets::password(id, Vault::pjlink), overwritten);

    ASSERT_TRUE(TransferSecrets::setPassword(QStringLiteral("panel"), id, Vault::canonController));
    ASSERT_TRUE(TransferSecrets::setPassword(QString(), id, Vault::pjlink));
    const ToolResult removed = lookup(Vault::pjlink, id);
    EXPECT_NE(removed.exitCode, 0);
    EXPECT_TRUE(removed.output.isEmpty());
    EXPECT_EQ(TransferSecrets::password(id, Vault::pjlink), QString());
    EXPECT_EQ(lookup(Vault::canonController, id).output, QByteArray("panel"));
}

TEST(SecretServiceIntegrationAbsent, WriteFailsWithNoKeyringSentence)
{
    if (!secretService("absent"))
        GTEST_SKIP() << "needs with-keyring.sh to make every Secret Service unreachable";
    const auto saved =
        TransferSecrets::setPassword(QStringLiteral("secret"), QUuid::createUuid(), Vault::pjlink);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text(),
              QStringLiteral("The password couldn't be saved because no keyring is available."));
    EXPECT_EQ(TransferSecrets::password(QUuid::createUuid(), Vault::pjlink), QString());
}
