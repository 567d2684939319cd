#pragma once

#include "core/LineSplitter.h"

#include <QByteArrayView>
#include <QStringList>

// Cuts the bytes an LW3 router sends into lines: lines end at LF, every CR is dropped wherever it
// stands, and each line is decoded as UTF-8 with invalid sequences replaced.
class LW3LineReader {
public:
    // A router that sends this much without a line ending is not speaking LW3.
    static constexpr qsizetype maxPending = 1'000'000;

    struct Result {
        QStringList lines;
        // The unended rest passed `maxPending` and was discarded.
        bool overflowed = false;
    };

    Result ingest(QByteArrayView bytes);

    qsizetype pendingSize() const { return lines_.pending(); }

private:
    LineSplitter lines_ = LineSplitter::endingAtAnyOf("\n", maxPending);
};
