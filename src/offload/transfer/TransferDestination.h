#pragma once

#include "offload/transfer/FTPClient.h"
#include "offload/transfer/InventoryWanted.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringList>

#include <functional>

// The operations of every destination fail with the FTP client's failure: its text is the
// operator's sentence (or the server's reply), whether the destination is a folder or a server.
template <typename T>
using TransferResult = FTPClient::Result<T>;

// How a file is opened for writing: fresh (absent or empty) or carrying on after exactly the
// bytes already there.
struct WriteIntent {
    std::optional<qint64> carryOnFrom;

    static WriteIntent fresh() { return {}; }
    static WriteIntent carryOn(qint64 offset) { return {offset}; }
    bool operator==(const WriteIntent &) const = default;
};

// One file open for writing: any number of writes, then exactly one of finish or abandon.
// Dropping it releases the file like abandon, without talking to a server any more.
class DestinationWrite {
public:
    virtual ~DestinationWrite() = default;
    virtual TransferResult<void> write(QByteArrayView bytes) = 0;
    virtual TransferResult<void> finish() = 0;
    // Stops writing; the bytes written so far stay, so a later carry-on can continue the file.
    virtual void abandon() = 0;
};

// Where the offload writes clips: a folder on this computer or a mounted share, or a folder on an
// FTP server. Files are named by full paths in the destination's own path space. Nothing here
// ever deletes or truncates: refusals leave files as they were. Safe to call from any thread.
class TransferDestination {
public:
    // Called with the bytes digested so far; a failure stops the digest and is passed on.
    using Progress = std::function<TransferResult<void>(qint64)>;

    virtual ~TransferDestination() = default;
    virtual QString root() const = 0;
    virtual QString displayPath() const = 0;
    virtual std::optional<qint64> freeBytes() const = 0;
    virtual std::optional<qint64> totalBytes() const = 0;
    // The wanted files that are regular files below the wanted folder, keyed by the folder path,
    // "/" and the path below it, with their sizes.
    virtual TransferResult<QHash<QString, qint64>> inventory(const InventoryWanted &wanted) const = 0;
    virtual TransferResult<std::optional<qint64>> size(const QString &path) const = 0;
    virtual TransferResult<void> prepare(const QString &filePath) const = 0;
    virtual TransferResult<std::unique_ptr<DestinationWrite>> open(const QString &path,
                                                                   WriteIntent intent) const = 0;
    // XXH64 of the whole file as the storage holds it.
    virtual TransferResult<std::uint64_t> digest(const QString &path, const Progress &progress) const = 0;
    virtual TransferResult<QStringList> subfolders(const QString &folder) const = 0;
    virtual TransferResult<QByteArray> read(const QString &path, qint64 offset, qint64 count) const = 0;
    // The whole of a marker-sized file; none when absent.
    virtual TransferResult<std::optional<QByteArray>> readSmall(const QString &path) const = 0;
    // Each of them, in order; the first failure ends the reading.
    virtual TransferResult<QList<std::optional<QByteArray>>> readSmallEach(const QStringList &paths) const
    {
        QList<std::optional<QByteArray>> files;
        for (const QString &path : paths) {
            auto file = readSmall(path);
            if (!file)
                return std::unexpected(file.error());
            files.append(*std::move(file));
        }
        return files;
    }
    virtual TransferResult<void> move(const QString &from, const QString &to) const = 0;
    // The same destination with every conversation also ended by `bounds` (a deadline, an
    // abort); none when it waits on no server of its own, as a folder on this computer.
    virtual std::unique_ptr<TransferDestination> within(const FTPClient::Bounds &) const { return nullptr; }

    // Files past this size are never read as markers.
    static constexpr qint64 markerLimit = 65536;
    static QString tooLargeForMarker(const QString &path)
    {
        return path + QStringLiteral(" is far larger than a marker and was left alone.");
    }
};
