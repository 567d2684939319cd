#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>
#include <utility>

// Received bytes waiting to be cut into lines or frames: each ends either with a fixed byte
// sequence (an empty line) or at any one of a set of bytes (CR or LF). A line longer than the
// limit is dropped whole, together with its end, however the bytes of it arrive: a peer that
// never ends one cannot make it grow without bound, and the tail of a dropped line is never
// read as a line of its own.
class LineSplitter {
public:
    // Frames end with the whole `delimiter`.
    LineSplitter(QByteArray delimiter, qsizetype limit);
    // Lines end at any single byte of `ends`; two ends in a row give an empty line between them.
    static LineSplitter endingAtAnyOf(QByteArray ends, qsizetype limit);

    void append(QByteArrayView bytes);
    // The bytes before the first end, removed together with it; none while no end is pending,
    // and none where a line passed the limit: `takeOverflow()` then says so once, and `next()`
    // goes on after the dropped line.
    std::optional<QByteArray> next();
    // True once for each line that passed the limit and was dropped.
    bool takeOverflow() { return std::exchange(overflowed_, false); }
    qsizetype pending() const { return bytes_.size() - start_; }
    // What waits for its end, oldest first.
    QByteArrayView pendingBytes() const { return QByteArrayView(bytes_).sliced(start_); }
    // Removes the first `count` pending bytes; what follows them starts a new line.
    void skip(qsizetype count);
    void clear();

private:
    enum class Ends { sequence, anyByte };

    LineSplitter(Ends kind, QByteArray delimiter, qsizetype limit);
    // Where the first end at or after `from` starts, or -1.
    qsizetype findEnd(qsizetype from) const;
    // Bytes at the end of the pending ones that may be the start of an end not yet complete.
    qsizetype overlap() const { return kind_ == Ends::sequence ? delimiter_.size() - 1 : 0; }
    // How many of the last pending bytes begin an end that is not complete yet.
    qsizetype partialEnd() const;
    // Drops the pending bytes but those that may begin an end.
    void dropUnended();

    Ends kind_;
    QByteArray delimiter_;
    // The bytes that end a line where any one of them does, by value: a scan asks this of every
    // byte received, and asking the delimiter itself was a tenth of a flooded driver's work.
    std::array<bool, 256> ends_{};
    qsizetype limit_;
    QByteArray bytes_;
    qsizetype start_ = 0; // where the pending bytes begin; consumed bytes are dropped lazily
    qsizetype scanned_ = 0; // pending bytes before this offset hold no end
    bool skipping_ = false; // the pending bytes are the tail of a line already dropped
    bool overflowed_ = false;
};
