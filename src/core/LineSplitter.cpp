#include "core/LineSplitter.h"

#include <algorithm>

LineSplitter::LineSplitter(QByteArray delimiter, qsizetype limit)
    : LineSplitter(Ends::sequence, std::move(delimiter), limit)
{ }

LineSplitter::LineSplitter(Ends kind, QByteArray delimiter, qsizetype limit)
    : kind_(kind)
    , delimiter_(std::move(delimiter))
    , limit_(limit)
{ }

LineSplitter LineSplitter::endingAtAnyOf(QByteArray ends, qsizetype limit)
{
    return LineSplitter(Ends::anyByte, std::move(ends), limit);
}

void LineSplitter::append(QByteArrayView bytes)
{
    // Consumed bytes are removed only once they make up most of the buffer, so that taking many
    // small lines does not move the rest again and again.
    if (start_ > 0 && start_ >= bytes_.size() / 2) {
        bytes_.remove(0, start_);
        scanned_ -= start_;
        start_ = 0;
    }
    bytes_.append(bytes);
}

qsizetype LineSplitter::findEnd(qsizetype from) const
{
    if (kind_ == Ends::sequence)
        return bytes_.indexOf(delimiter_, from);
    const auto end = std::find_if(bytes_.cbegin() + from, bytes_.cend(),
                                  [this](char byte) { return delimiter_.contains(byte); });
    return end == bytes_.cend() ? -1 : end - bytes_.cbegin();
}

std::optional<QByteArray> LineSplitter::next()
{
    // A delimiter may straddle the end of what was scanned before, so the search backs up by
    // its length less one; a byte-by-byte peer therefore costs no more than one scan in total.
    const qsizetype overlap = kind_ == Ends::sequence ? delimiter_.size() - 1 : 0;
    const qsizetype from = std::max(start_, scanned_ - overlap);
    const qsizetype at = findEnd(from);
    if (at < 0) {
        scanned_ = bytes_.size();
        return std::nullopt;
    }
    QByteArray frame = bytes_.mid(start_, at - start_);
    start_ = at + (kind_ == Ends::sequence ? delimiter_.size() : 1);
    scanned_ = start_;
    return frame;
}

bool LineSplitter::discardOverflow()
{
    if (pending() <= limit_)
        return false;
    clear();
    return true;
}

void LineSplitter::clear()
{
    bytes_.clear();
    bytes_.squeeze();
    start_ = 0;
    scanned_ = 0;
}
