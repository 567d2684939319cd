#include "registry/StoredPasswords.h"

#include "core/ErrorReporter.h"
#include "core/ServerPassword.h"
#include "core/TransferSecrets.h"

namespace {

void keep(const RouterConnection &entry, const QString &password)
{
    constexpr auto vault = TransferSecrets::Vault::hyperDeckTransport;
    if (password.isEmpty() || !TransferSecrets::password(entry.id, vault).isEmpty())
        return;
    const auto stored = TransferSecrets::setPassword(password, entry.id, vault);
    if (stored)
        return;
    const QString sentence =
        QStringLiteral("The destination address of %1 held a password, which the device list no longer "
                       "keeps. %2 Type it in the device's settings again.")
            .arg(entry.name, stored.error().text());
    TransferSecrets::noteLost(entry.id, vault, sentence);
    ErrorReporter::shared().record(QStringLiteral("store"), QStringLiteral("password.lift"),
                                   QStringLiteral("load.connections"), sentence,
                                   ReportableError::Expectation::expected, QString(), LogSubsystem::store);
}

} // namespace

bool StoredPasswords::lift(QList<RouterConnection> &entries)
{
    bool changed = false;
    for (RouterConnection &entry : entries) {
        const ServerPassword::Lifted lifted = ServerPassword::lift(entry.transferServerURL);
        if (lifted.text == entry.transferServerURL)
            continue;
        if (lifted.password)
            keep(entry, *lifted.password);
        entry.transferServerURL = lifted.text;
        changed = true;
    }
    return changed;
}
