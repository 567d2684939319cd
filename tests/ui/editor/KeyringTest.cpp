// The editor against a real Secret Service (run by tests/core/with-keyring.sh): a projector's
// password lands in the keyring under its record's identifier and never in the device list;
// with no keyring reachable, Save is refused with the keyring's sentence and nothing is written.
#include "core/Clock.h"
#include "core/SecretStore.h"
#include "core/TransferSecrets.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "support/FakeClock.h"
#include "ui/editor/RouterEditorModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using Vault = TransferSecrets::Vault;

bool secretService(const char *state)
{
    return qgetenv("VANTREL_TEST_SECRET_SERVICE") == state;
}

class KeyringEditor {
public:
    KeyringEditor()
    {
        Clock::install(&clock);
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        list.open(QIODevice::WriteOnly);
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
    }
    ~KeyringEditor()
    {
        store.reset();
        Clock::install(nullptr);
    }

    std::unique_ptr<RouterEditorModel> projector()
    {
        std::unique_ptr<RouterEditorModel> model(RouterEditorModel::forTarget(
            *store, EditorTarget{EditorTarget::New{RouterVendor::pjlinkProjector}}, nullptr));
        model->startUp();
        model->setHost(QStringLiteral("10.0.0.5"));
        model->setPassword(Vault::pjlink, QStringLiteral("projector-pw-7"));
        return model;
    }

    QByteArray listFile() const
    {
        QFile file(folder.filePath(QStringLiteral("connections.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<ConnectionStore> store;
};

QByteArray lookup(const QUuid &id)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("service"), TransferSecrets::service(Vault::pjlink),
                QStringLiteral("account"), id.toString(QUuid::WithoutBraces).toUpper()});
    tool.closeWriteChannel();
    return tool.waitForFinished(10000) ? tool.readAllStandardOutput() : QByteArray();
}

} // namespace

TEST(SecretServiceIntegration, TheEditorKeepsAProjectorPasswordInTheKeyringOnly)
{
    if (!secretService("running"))
        GTEST_SKIP() << "needs the private keyring of with-keyring.sh";
    KeyringEditor fixture;
    auto model = fixture.projector();
    const QUuid id = model->draft().id;
    ASSERT_TRUE(model->add());
    ASSERT_EQ(fixture.store->connections().size(), 1);
    EXPECT_EQ(lookup(id), QByteArray("projector-pw-7"));
    EXPECT_FALSE(fixture.listFile().contains("projector-pw-7"));
    EXPECT_TRUE(fixture.listFile().contains(id.toString(QUuid::WithoutBraces).toUpper().toUtf8()));
}

TEST(SecretServiceIntegrationAbsent, WithoutAKeyringTheEditorSavesNothing)
{
    if (!secretService("absent"))
        GTEST_SKIP() << "needs with-keyring.sh's run without a Secret Service";
    KeyringEditor fixture;
    auto model = fixture.projector();
    const auto result = model->add();
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_TRUE(fixture.store->connections().isEmpty());
    EXPECT_FALSE(fixture.listFile().contains("10.0.0.5"));
}
