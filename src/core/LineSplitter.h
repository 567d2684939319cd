#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Received bytes waiting to be cut into lines or frames: each ends either with a fixed byte
// sequence (an empty line) or at any one of a set of bytes (CR or LF). A peer that never ends
// one cannot make it grow without bound: the owner calls `discardOverflow()` after taking the
// complete ones, and everything pending past the limit is dropped.
class LineSplitter {
public:
    // Frames end with the whole `delimiter`.
    LineSplitter(QByteArray delimiter, qsizetype limit);
    // Lines end at any single byte of `ends`; two ends in a row give an empty line between them.
    static LineSplitter endingAtAnyOf(QByteArray ends, qsizetype limit);

    void append(QByteArrayView bytes);
    // The bytes before the first end, removed together with it; none while no end is pending.
    std::optional<QByteArray> next();
    // Empties the splitter when more than the limit is pending; true when it did.
    bool discardOverflow();
    qsizetype pending() const { return bytes_.size() - start_; }
    // What waits for its end, oldest first.
    QByteArrayView pendingBytes() const { return QByteArrayView(bytes_).sliced(start_); }
    void clear();

private:
    enum class Ends { sequence, anyByte };

    LineSplitter(Ends kind, QByteArray delimiter, qsizetype limit);
    // Where the first end at or after `from` starts, or -1.
    qsizetype findEnd(qsizetype from) const;

    Ends kind_;
    QByteArray delimiter_;
    qsizetype limit_;
    QByteArray bytes_;
    qsizetype start_ = 0; // where the pending bytes begin; consumed bytes are dropped lazily
    qsizetype scanned_ = 0; // pending bytes before this offset hold no end
};
