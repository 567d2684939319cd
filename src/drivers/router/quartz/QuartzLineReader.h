#pragma once

#include "core/LineSplitter.h"

#include <QByteArrayView>
#include <QStringList>

// Cuts what a Quartz router sends into lines: CR, LF and CR LF all end a line; each line is
// decoded as UTF-8 (invalid sequences replaced) and trimmed of spaces and tabs; empty lines are
// skipped.
class QuartzLineReader {
public:
    // No Quartz line comes near this; an unended rest past it is discarded, so a router that
    // never ends a line cannot make us buffer without limit.
    static constexpr qsizetype maxPending = 4096;

    QStringList ingest(QByteArrayView bytes);

    qsizetype pendingSize() const { return lines_.pending(); }

private:
    LineSplitter lines_ = LineSplitter::endingAtAnyOf("\r\n", maxPending);
};
