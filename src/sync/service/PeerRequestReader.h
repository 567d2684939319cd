#pragma once

#include "sync/service/PeerWire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringDecoder>

#include <optional>

// Collects what a requester sends until it makes a request, by the rule of
// `PeerWire::parseRequest`, at a cost that follows what is sent however it is split. The white
// space a bare verb may begin with is counted as it comes and never looked at again, and a WHO
// question is parsed only once its JSON has closed: the nesting is followed byte by byte as the
// bytes come. A request is given once; nothing after it counts.
class PeerRequestReader {
public:
    // The request the bytes so far make; none while more must come.
    std::optional<PeerWire::Request> append(QByteArrayView bytes);
    qsizetype size() const { return buffer_.size(); }

private:
    std::optional<PeerWire::Request> verb();
    std::optional<PeerWire::Request> question();
    // Counts the newly decoded white space the request begins with.
    void skipLeadingSpace(const QString &text);
    // Follows the question's nesting through the bytes not yet looked at; true once its
    // outermost value has closed.
    bool questionClosed();

    QByteArray buffer_;
    // Keeps a byte order mark, so that the bytes it stood for are known.
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    bool leading_ = true; // every character so far was white space (or the byte order mark)
    qsizetype leadingBytes_ = 0;
    bool leadingSpace_ = false;
    qsizetype scanned_ = 0; // the question's bytes before this were followed
    int depth_ = 0;
    bool opened_ = false;
    bool inString_ = false;
    bool escaped_ = false;
    bool given_ = false;
};
