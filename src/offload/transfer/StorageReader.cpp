/*
 * Opens the file, flushes its written data, then reads directly from storage if a second, direct
 * open succeeds, else through the cache. Each reader reuses one aligned buffer and may change its
 * mode while reading, so two threads must not read through it at once.
 */
#include "offload/transfer/StorageReader.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 alignment = 4096;

// Repeats short reads until `count` bytes are in or the file ends. An error returns its negative
// errno, even after some bytes were read.
qint64 preadAll(int fd, char *buffer, qint64 count, qint64 offset)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, buffer + done, size_t(count - done), offset + done);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return -errno;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

StorageReader::StorageReader(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int plain = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (plain < 0) {
        openError_ = errno;
        return;
    }
    // Written data reaches the storage before it is read back from there.
    ::fdatasync(plain);
    const int direct = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_DIRECT);
    if (direct >= 0) {
        ::close(plain);
        fd_ = direct;
        direct_ = true;
    } else {
        fd_ = plain;
    }
}

StorageReader::~StorageReader()
{
    if (fd_ >= 0)
        ::close(fd_);
    std::free(aligned_);
}

qint64 StorageReader::read(qint64 offset, qint64 count, QByteArray *into)
{
    into->clear();
    if (count <= 0)
        return 0;
    return direct_ ? readDirect(offset, count, into) : readCached(offset, count, into);
}

qint64 StorageReader::readCached(qint64 offset, qint64 count, QByteArray *into)
{
    ::posix_fadvise(fd_, offset, count, POSIX_FADV_DONTNEED);
    into->resize(count);
    const qint64 got = preadAll(fd_, into->data(), count, offset);
    // A failed read leaves `into` empty, not full of unread bytes.
    into->resize(std::max<qint64>(got, 0));
    return got;
}

qint64 StorageReader::readDirect(qint64 offset, qint64 count, QByteArray *into)
{
    // Direct reads need aligned offsets and lengths, so the range is widened: 100 bytes at 5000
    // become 4096 to 8192.
    const qint64 start = offset - offset % alignment;
    const qint64 end = ((offset + count + alignment - 1) / alignment) * alignment;
    if (end - start > alignedSize_) {
        std::free(aligned_);
        aligned_ = std::aligned_alloc(alignment, size_t(end - start));
        // Zero after a failed allocation, so the next read allocates again.
        alignedSize_ = aligned_ ? end - start : 0;
        if (!aligned_)
            return -ENOMEM;
    }
    const qint64 got = preadAll(fd_, static_cast<char *>(aligned_), end - start, start);
    if (got == -EINVAL) {
        // The file system refused direct reads after all: read through the emptied cache.
        direct_ = false;
        return readCached(offset, count, into);
    }
    if (got < 0)
        return got;
    // Drops the bytes before `offset`: in that example, a file of 5050 bytes gives 954, less 904,
    // so 50. An offset past the end gives 0.
    const qint64 usable = std::clamp<qint64>(got - (offset - start), 0, count);
    *into = QByteArray(static_cast<const char *>(aligned_) + (offset - start), usable);
    return usable;
}
