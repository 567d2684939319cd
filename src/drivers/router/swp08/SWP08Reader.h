#pragma once

#include "core/DispatchedName.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <variant>
#include <vector>

// Cuts the byte stream a SW-P-08 router sends into acknowledgements and messages. Every body it
// reads is answered (DLE ACK or DLE NAK, returned as a `Reply` for the caller to send), and every
// crosspoint tally or connected message becomes a `CrosspointReport`. State carries over from one
// chunk to the next, so a message split across receives reads as if it had arrived whole.
class SWP08Reader {
public:
    // DLE ACK from the router: it accepted our oldest outstanding command.
    struct Acknowledged {
        bool operator==(const Acknowledged &) const = default;
    };
    // DLE NAK from the router: it refused our oldest outstanding command.
    struct Refused {
        bool operator==(const Refused &) const = default;
    };
    // Bytes to send back at once, in stream order.
    struct Reply {
        QByteArray bytes;
        bool operator==(const Reply &) const = default;
    };
    struct CrosspointReport {
        int level = 0;
        int destination = 0;
        int source = 0;
        bool operator==(const CrosspointReport &) const = default;
    };
    using Item = std::variant<Acknowledged, Refused, Reply, CrosspointReport>;

    // Each command whose DATA the reader decodes, by its first byte, with its decoder and the
    // bytes of its DATA that number a part of the router: the matrix and level, then the
    // multiplier (the ports' high bits) with the destination.
    struct Reading {
        quint8 command;
        std::vector<NumberedBytes> numbering;
        std::optional<Item> (*read)(QByteArrayView data);
    };
    static const std::vector<Reading> &readings();

    QList<Item> ingest(QByteArrayView bytes);

    // Checks one un-escaped body, answers it and decodes it.
    static QList<Item> processFrame(QByteArrayView body);

    bool inFrame() const { return inFrame_; }
    qsizetype pendingBodySize() const { return frameBytes_.size(); }

private:
    void afterDLE(char byte, QList<Item> &items);
    void appendToBody(char byte, QList<Item> &items);

    bool inFrame_ = false;
    bool lastWasDLE_ = false;
    QByteArray frameBytes_;
};
