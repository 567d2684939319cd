#include "offload/WindowHash.h"

WindowHash::WindowHash(QList<ReadBack::Window> windows)
    : windows_(std::move(windows))
    , hashers_(windows_.size())
{ }

void WindowHash::feed(QByteArrayView chunk)
{
    const qint64 end = offset_ + chunk.size();
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        const qint64 from = std::max(windows_[i].lower, offset_);
        const qint64 to = std::min(windows_[i].upper, end);
        if (from < to)
            hashers_[i].update(chunk.sliced(from - offset_, to - from));
    }
    offset_ = end;
}

QList<std::uint64_t> WindowHash::digests() const
{
    QList<std::uint64_t> list;
    list.reserve(hashers_.size());
    for (const XXHash64 &hasher : hashers_)
        list << hasher.digest();
    return list;
}
