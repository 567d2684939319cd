#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Reads a file as the storage holds it, not as the page cache remembers it: a read-back that
// the cache answered could "verify" a copy the disk never got. The file's dirty pages are
// written out first; then reads go around the cache (O_DIRECT with aligned buffers) where the
// file system allows it, else the file's cached pages are dropped before each read.
class StorageReader {
public:
    explicit StorageReader(const QString &path);
    ~StorageReader();
    StorageReader(const StorageReader &) = delete;
    StorageReader &operator=(const StorageReader &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // errno of a failed open.
    int openError() const { return openError_; }
    // Up to `count` bytes from `offset` (fewer at the end of the file); a negative errno on failure.
    qint64 read(qint64 offset, qint64 count, QByteArray *into);

private:
    qint64 readDirect(qint64 offset, qint64 count, QByteArray *into);
    qint64 readCached(qint64 offset, qint64 count, QByteArray *into);

    int fd_ = -1;
    bool direct_ = false;
    int openError_ = 0;
    void *aligned_ = nullptr;
    qint64 alignedSize_ = 0;
};
