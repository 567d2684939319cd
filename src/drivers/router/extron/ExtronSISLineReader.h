#pragma once

#include "core/LineSplitter.h"

#include <QByteArrayView>
#include <QStringList>

// Cuts what an Extron matrix sends into lines at CR or LF. Lines that are not UTF-8 are dropped,
// the rest trimmed, and empty ones skipped. A password prompt comes without a line ending, so the
// unended rest is looked at too: only its newly received bytes (and the few before them that a
// prompt could straddle), so a device that trickles a long line costs no more than the line.
class ExtronSISLineReader {
public:
    // No SIS answer comes near this; an unended rest that passes it is discarded, so a device
    // that never ends a line cannot make us buffer without limit.
    static constexpr qsizetype maxPending = 4096;

    struct Result {
        QStringList lines;
        // The unended rest asked for a password; it was discarded.
        bool passwordPrompt = false;
    };

    Result ingest(QByteArrayView bytes);

    qsizetype pendingSize() const { return lines_.pending(); }

private:
    LineSplitter lines_ = LineSplitter::endingAtAnyOf("\r\n", maxPending);
};
