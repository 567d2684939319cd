#pragma once

#include "core/RouterConnection.h"

#include <QList>

// Passwords typed into destination addresses that an earlier build kept in the device list.
namespace StoredPasswords {

// Moves each entry's password typed into its destination address to the keyring, unless the
// keyring already holds one for the entry (the one the offload has used all along), and leaves in
// the entry what is kept of the address. An address read more than one way keeps none of what may
// be its password and says why wherever it is used. A password the keyring cannot take is not kept
// in the clear either: the error ledger says so and the operator types it again. True when any
// entry changed, so that the list is written again without them.
bool lift(QList<RouterConnection> &entries);

} // namespace StoredPasswords
