#include "core/TransferSecrets.h"

#include "core/Json.h"

#include <QHash>
#include <QMutex>

namespace {

// Sentences of passwords lost while this program runs, by device and vault: the load-time lift
// runs before any view exists, and the device's settings read them when they open.
QHash<std::pair<QUuid, int>, QString> &lost()
{
    static QHash<std::pair<QUuid, int>, QString> sentences;
    return sentences;
}

QMutex &lostMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

namespace TransferSecrets {

QString service(Vault vault)
{
    switch (vault) {
    case Vault::hyperDeckTransport:
        return QStringLiteral("Vantrel HyperDeck Transport");
    case Vault::pjlink:
        return QStringLiteral("Vantrel PJLink");
    case Vault::canonController:
        return QStringLiteral("Vantrel Canon Controller");
    }
    return {};
}

std::expected<void, SecretStoreError> setPassword(const QString &password, const QUuid &device, Vault vault)
{
    const QString account = Json::uuidText(device);
    SecretStore &store = SecretStore::installed();
    if (password.isEmpty())
        return store.remove(service(vault), account);
    const QString label = service(vault) + QStringLiteral(" password for device ") + account;
    auto stored = store.store(service(vault), account, label, password.toUtf8());
    if (stored) {
        const QMutexLocker locked(&lostMutex());
        lost().remove({device, int(vault)});
    }
    return stored;
}

void noteLost(const QUuid &device, Vault vault, const QString &sentence)
{
    const QMutexLocker locked(&lostMutex());
    lost().insert({device, int(vault)}, sentence);
}

std::optional<QString> lostSentence(const QUuid &device, Vault vault)
{
    const QMutexLocker locked(&lostMutex());
    const auto found = lost().constFind({device, int(vault)});
    return found == lost().constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QString password(const QUuid &device, Vault vault)
{
    const auto secret = SecretStore::installed().lookup(service(vault), Json::uuidText(device));
    if (!secret || !*secret)
        return {};
    return QString::fromUtf8(**secret);
}

} // namespace TransferSecrets
