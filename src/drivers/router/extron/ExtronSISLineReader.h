#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// Cuts what an Extron matrix sends into lines at CR or LF. Lines that are not UTF-8 are dropped,
// the rest trimmed, and empty ones skipped. The matrix's password prompt, "Password:" opening a
// line, comes without a line ending, so the opening of a line is looked at as its bytes arrive:
// where it completes the prompt, the prompt is handed on as a line and the rest of that line is
// dropped. A "password" anywhere else is text like any other. Lines are read byte by byte in this
// way, so the same bytes give the same lines however they are split, and a device that trickles
// a long line costs no more than the line.
class ExtronSISLineReader {
public:
    // No SIS answer comes near this; a line that passes it is dropped, so a device that never
    // ends a line cannot make us buffer without limit.
    static constexpr qsizetype maxPending = 4096;

    // The lines the bytes completed, the prompt among them, in the order they came.
    QStringList ingest(QByteArrayView bytes);

    qsizetype pendingSize() const { return line_.size(); }

private:
    void take(QByteArrayView part, QStringList &lines);
    void endLine(QStringList &lines);
    // Follows the opening of the line through `part`: where it completes the prompt after any
    // blanks, the offset in `part` just past it; otherwise -1.
    qsizetype promptEnd(QByteArrayView part);

    QByteArray line_; // the current line so far
    bool dropping_ = false; // the current line was the prompt or passed the limit
    // How much of the prompt the line has opened with so far; -1 once it cannot be the prompt.
    qsizetype promptMatched_ = 0;
};
