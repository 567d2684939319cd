#pragma once

#include "core/LineSplitter.h"
#include "drivers/router/proxy/PanelClaim.h"
#include "drivers/router/videohub/VideohubProtocol.h"

#include <QByteArray>
#include <QList>

// Reads a copy of what one panel sends: cuts the stream into protocol blocks and finds the route
// and lock requests among them. It never changes what is relayed; it only watches.
class VideohubCommandScanner {
public:
    using Block = VideohubProtocol::Block;

    struct Request {
        // Zero-based output, 0...4095.
        int destination = 0;
        PanelClaim::Kind kind;
        bool operator==(const Request &) const = default;
    };

    VideohubCommandScanner();

    // Feeds one received chunk; gives the blocks it completed, in the order they were sent.
    // Once more than a megabyte is pending with no end of block, the scanner gives up.
    QList<Block> ingest(const QByteArray &chunk);
    // Once set, the scanner reads nothing more for the rest of the panel's session.
    bool overflowed() const { return overflowed_; }

    // The route or lock requests a block carries, in line order; none for any other block.
    static QList<Request> claims(const Block &block);

private:
    LineSplitter buffer_; // carriage returns already removed
    bool overflowed_ = false;
};
