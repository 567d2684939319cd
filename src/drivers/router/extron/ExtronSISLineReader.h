#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Cuts what an Extron matrix sends into lines at CR or LF. Lines that are not UTF-8 are dropped,
// the rest trimmed, and empty ones skipped. A password prompt comes without a line ending, so a
// line is looked at as its bytes arrive: where "password" (in any letter case) completes, the
// line so far is handed on as a prompt and the rest of it is dropped. Lines are read byte by
// byte in this way, so the same bytes give the same lines and prompts however they are split,
// and a device that trickles a long line costs no more than the line.
class ExtronSISLineReader {
public:
    // No SIS answer comes near this; a line that passes it is dropped, so a device that never
    // ends a line cannot make us buffer without limit.
    static constexpr qsizetype maxPending = 4096;

    struct Line {
        QString text;
        // The text is the line up to the word "password", which asked for one.
        bool prompt = false;
        bool operator==(const Line &) const = default;
    };

    // The lines and prompts the bytes completed, in the order they came.
    QList<Line> ingest(QByteArrayView bytes);

    qsizetype pendingSize() const { return line_.size(); }

private:
    void take(QByteArrayView part, QList<Line> &lines);
    void endLine(QList<Line> &lines);

    QByteArray line_; // the current line so far
    bool dropping_ = false; // the current line asked for a password or passed the limit
};
