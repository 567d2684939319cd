#pragma once

#include "support/HostileFtpPeer.h"

// The offload tests' hostile deck is the shared hostile FTP peer.
using HostileDeck = HostileFtpPeer;
