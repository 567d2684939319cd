#pragma once

#include "osc/OSCDecodeError.h"
#include "osc/OSCValues.h"

#include <QByteArray>
#include <QList>

#include <expected>

// OSC 1.0 packets to bytes and back. Pure: no state, any thread.
namespace OSCCodec {

inline constexpr int maxDepth = 8;

// A message inside a bundle that was left out because of a type tag this codec does not know.
struct Discarded {
    QString address;
    OSCDecodeError error;
};

// One datagram as a packet, or why it is none. Without `discarded` decoding is all or nothing.
// With it, a bundle's message whose type tag is unknown is left out and listed there while the
// rest of the bundle is kept, as an OSC receiver discards only such a message; any other error
// still refuses the whole datagram.
std::expected<OSCPacket, OSCDecodeError> decode(const QByteArray &bytes,
                                                QList<Discarded> *discarded = nullptr);

// Appends the packet's encoding.
void write(const OSCPacket &packet, QByteArray &into);
void write(const OSCMessage &message, QByteArray &into);
QByteArray encode(const OSCMessage &message);

} // namespace OSCCodec
