#include "core/BoundedRead.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 readStep = 64 * 1024;

} // namespace

QByteArray readAtMost(QIODevice &device, qint64 limit)
{
    const qint64 wanted = limit + 1;
    QByteArray bytes;
    bytes.reserve(qsizetype(std::clamp<qint64>(device.size() - device.pos() + 1, 1, wanted)));
    while (bytes.size() < wanted) {
        const qsizetype before = bytes.size();
        // Into the room already reserved first, so that a file read whole takes no more.
        const qint64 room = bytes.capacity() > before ? bytes.capacity() - before : readStep;
        const qint64 step = std::min(room, wanted - before);
        bytes.resize(before + step);
        const qint64 got = device.read(bytes.data() + before, step);
        bytes.resize(before + std::max<qint64>(got, 0));
        if (got <= 0)
            break;
    }
    return bytes;
}
