#pragma once

#include "core/SecretStore.h"

#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>

// Device passwords, kept in the keyring (the installed SecretStore) and never in the saved
// device list: one item per device and vault, the account being the device record's identifier
// in upper case.
namespace TransferSecrets {

enum class Vault {
    hyperDeckTransport, // the destination server of a clip offload engine
    pjlink, // a PJLink projector
    canonController, // a Canon remote camera panel
};
inline constexpr std::array<Vault, 3> allVaults{Vault::hyperDeckTransport, Vault::pjlink,
                                                Vault::canonController};

// The keyring service text of a vault.
QString service(Vault vault);

// Stores the password for the device in the vault, replacing any earlier one; an empty password
// removes the item. The error tells the operator why the password was not stored.
std::expected<void, SecretStoreError> setPassword(const QString &password, const QUuid &device, Vault vault);

// The device's password in the vault; empty when there is none or the keyring cannot be read.
QString password(const QUuid &device, Vault vault);

// A password that could not be kept while this program runs (the keyring refused one the device
// list held), with the sentence that says so, for the device's settings to show until a password
// is stored for it again.
void noteLost(const QUuid &device, Vault vault, const QString &sentence);
std::optional<QString> lostSentence(const QUuid &device, Vault vault);

} // namespace TransferSecrets
