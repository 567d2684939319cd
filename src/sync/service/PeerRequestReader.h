#pragma once

#include "sync/service/PeerWire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <optional>

// Collects what a requester sends until it makes a request, by the rule of
// `PeerWire::parseRequest`. A WHO question is parsed only once its JSON has closed: the
// nesting is followed byte by byte as the bytes come, so a question that trickles in costs
// no more than the question.
class PeerRequestReader {
public:
    // The request the bytes so far make; none while more must come.
    std::optional<PeerWire::Request> append(QByteArrayView bytes);
    qsizetype size() const { return buffer_.size(); }

private:
    // Follows the question's nesting through the bytes not yet looked at; true once its
    // outermost value has closed.
    bool questionClosed();

    QByteArray buffer_;
    QStringDecoder utf8_{QStringDecoder::Utf8};
    qsizetype scanned_ = 0; // the question's bytes before this were followed
    int depth_ = 0;
    bool opened_ = false;
    bool inString_ = false;
    bool escaped_ = false;
    bool closed_ = false;
};
