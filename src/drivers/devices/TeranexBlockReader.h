#pragma once

#include <QByteArray>
#include <QStringList>

// Cuts what a converter sends into blocks: lines ended by a line feed, a block ended by an
// empty line. A bare "ACK", "NAK" or "NACK" line is a whole reply on its own even when a
// status block follows it at once. Text that grows past `limit` without a blank line is
// dropped, so a peer cannot make us hold more.
class TeranexBlockReader {
public:
    static constexpr qsizetype limit = 1'000'000;

    // The complete blocks in the bytes so far, each as its non-empty lines, in order.
    QList<QStringList> take(const QByteArray &bytes);

private:
    void takeReplyLines(QList<QStringList> *blocks);

    QByteArray buffer_;
    qsizetype scanned_ = 0; // where the search for the next blank line goes on
};
