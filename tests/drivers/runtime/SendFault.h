#pragma once

#include <cstdint>

// Makes the system refuse what this process sends to one TCP port, as a network that goes down
// under a connection does: every send on a socket whose peer is at `port` fails with `error`
// while armed. The peer itself stays reachable and answers as before.
namespace SendFault {
void arm(std::uint16_t port, int error);
void disarm();
// How many sends were refused since the last arm().
int refused();
} // namespace SendFault
