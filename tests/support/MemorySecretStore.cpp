#include "support/MemorySecretStore.h"

namespace {

SecretStoreError noKeyring(SecretStoreError::Action action)
{
    return {action, SecretStoreError::Reason::noKeyring};
}

} // namespace

std::expected<void, SecretStoreError> MemorySecretStore::store(const QString &service, const QString &account,
                                                               const QString &label, const QByteArray &secret)
{
    if (!available_)
        return std::unexpected(noKeyring(SecretStoreError::Action::save));
    items_[{service, account}] = Item{label, secret};
    return {};
}

std::expected<std::optional<QByteArray>, SecretStoreError> MemorySecretStore::lookup(const QString &service,
                                                                                     const QString &account)
{
    if (!available_)
        return std::unexpected(noKeyring(SecretStoreError::Action::read));
    const auto found = items_.find({service, account});
    if (found == items_.end())
        return std::optional<QByteArray>{};
    return std::optional<QByteArray>{found->second.secret};
}

std::expected<void, SecretStoreError> MemorySecretStore::remove(const QString &service,
                                                                const QString &account)
{
    if (!available_)
        return std::unexpected(noKeyring(SecretStoreError::Action::remove));
    items_.erase({service, account});
    return {};
}
