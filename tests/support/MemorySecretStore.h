#pragma once

#include "core/SecretStore.h"

#include <map>
#include <utility>

// A secret store held in memory, for tests: behaves as the system keyring does, including a
// system without any keyring.
class MemorySecretStore final : public SecretStore {
public:
    struct Item {
        QString label;
        QByteArray secret;
        bool operator==(const Item &) const = default;
    };
    using Key = std::pair<QString, QString>; // service, account

    std::expected<void, SecretStoreError> store(const QString &service, const QString &account,
                                                const QString &label, const QByteArray &secret) override;
    std::expected<std::optional<QByteArray>, SecretStoreError> lookup(const QString &service,
                                                                      const QString &account) override;
    std::expected<void, SecretStoreError> remove(const QString &service, const QString &account) override;

    // While unavailable every call fails as it does when no keyring answers.
    void setAvailable(bool available) { available_ = available; }
    const std::map<Key, Item> &items() const { return items_; }

private:
    bool available_ = true;
    std::map<Key, Item> items_;
};
