#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// A device that turns hostile once told: it sends a flood of its own, chunk after chunk with new
// keys or ids, as fast as the driver reads, then trickles, and never ends the session itself.
class HostilePeer {
public:
    // The flood's chunk number `index`: bytes of a stream, or one datagram's payload.
    using Flood = std::function<QByteArray(qint64 index)>;

    virtual ~HostilePeer() = default;
    // The port the driver dials.
    virtual quint16 port() const = 0;
    // Sends `burst` bytes of the flood as fast as the driver reads, then `trickle` bytes more a
    // little at a time.
    virtual void flood(Flood chunks, qint64 burst, qint64 trickle) = 0;
    virtual bool sentAll() const = 0;
    // A request of the driver's is waiting for its answer or being answered; a device answers
    // within the driver's deadline, so the program's clock waits while a peer on a thread of its
    // own (and at the lowest priority) gets to it, however loaded the machine is.
    virtual bool answering() const { return false; }
};
