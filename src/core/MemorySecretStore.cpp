#include "core/MemorySecretStore.h"

namespace {

SecretStoreError noKeyring(SecretStoreError::Action action)
{
    return {action, SecretStoreError::Reason::noKeyring};
}

}

std::expected<void, SecretStoreError> MemorySecretStore::store(const QString &service, const QString &account,
                                                               const QString &label, const QByteArray &secret)
{
    if (!m_available)
        return std::unexpected(noKeyring(SecretStoreError::Action::save));
    m_items[{service, account}] = Item{label, secret};
    return {};
}

std::expected<std::optional<QByteArray>, SecretStoreError> MemorySecretStore::lookup(const QString &service,
                                                                                     const QString &account)
{
    if (!m_available)
        return std::unexpected(noKeyring(SecretStoreError::Action::read));
    const auto found = m_items.find({service, account});
    if (found == m_items.end())
        return std::optional<QByteArray>{};
    return std::optional<QByteArray>{found->second.secret};
}

std::expected<void, SecretStoreError> MemorySecretStore::remove(const QString &service, const QString &account)
{
    if (!m_available)
        return std::unexpected(noKeyring(SecretStoreError::Action::remove));
    m_items.erase({service, account});
    return {};
}
