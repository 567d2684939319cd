#include "core/LineSplitter.h"

#include <algorithm>

LineSplitter::LineSplitter(QByteArray delimiter, qsizetype limit)
    : LineSplitter(Ends::sequence, std::move(delimiter), limit)
{ }

LineSplitter::LineSplitter(Ends kind, QByteArray delimiter, qsizetype limit)
    : kind_(kind)
    , delimiter_(std::move(delimiter))
    , limit_(limit)
{
    if (kind_ == Ends::anyByte)
        for (const char end : delimiter_)
            ends_[static_cast<unsigned char>(end)] = true;
}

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
    if (delimiter_.size() == 1)
        return bytes_.indexOf(delimiter_.front(), from);
    const auto end = std::find_if(bytes_.cbegin() + from, bytes_.cend(),
                                  [this](char byte) { return ends_[static_cast<unsigned char>(byte)]; });
    return end == bytes_.cend() ? -1 : end - bytes_.cbegin();
}

std::optional<QByteArray> LineSplitter::next()
{
    while (true) {
        // A delimiter may straddle the end of what was scanned before, so the search backs up
        // by its length less one; a byte-by-byte peer therefore costs no more than one scan.
        const qsizetype at = findEnd(std::max(start_, scanned_ - overlap()));
        if (at < 0) {
            scanned_ = bytes_.size();
            // With no end in sight the line is at least this long already.
            if (skipping_ || pending() - partialEnd() > limit_) {
                overflowed_ = overflowed_ || !skipping_;
                skipping_ = true;
                dropUnended();
            }
            return std::nullopt;
        }
        const qsizetype from = start_;
        start_ = at + (kind_ == Ends::sequence ? delimiter_.size() : 1);
        scanned_ = start_;
        if (std::exchange(skipping_, false))
            continue;
        if (at - from > limit_) {
            overflowed_ = true;
            return std::nullopt;
        }
        return bytes_.mid(from, at - from);
    }
}

qsizetype LineSplitter::partialEnd() const
{
    for (qsizetype length = std::min(overlap(), pending()); length > 0; --length) {
        if (pendingBytes().endsWith(QByteArrayView(delimiter_).first(length)))
            return length;
    }
    return 0;
}

void LineSplitter::dropUnended()
{
    bytes_ = bytes_.right(std::min(overlap(), pending()));
    start_ = 0;
    scanned_ = bytes_.size();
}

void LineSplitter::skip(qsizetype count)
{
    start_ += std::min(count, pending());
    scanned_ = std::max(scanned_, start_);
}

void LineSplitter::clear()
{
    bytes_.clear();
    bytes_.squeeze();
    start_ = 0;
    scanned_ = 0;
    skipping_ = false;
    overflowed_ = false;
}
