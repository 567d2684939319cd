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

    struct Line {
        QString text;
        // In its place a line passed `maxPending` and was discarded.
        bool overflowed = false;
        bool operator==(const Line &) const = default;
    };

    // The lines the bytes completed, in order, with each discarded one in its place.
    QList<Line> ingest(QByteArrayView bytes);

    qsizetype pendingSize() const { return lines_.pending(); }

private:
    LineSplitter lines_ = LineSplitter::endingAtAnyOf("\n", maxPending);
};
