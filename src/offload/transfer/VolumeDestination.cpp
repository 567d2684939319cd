/*
 * Carries out the operations of a copy destination straight on the file system, and turns a
 * failure into a sentence that can be shown to a person. prepare makes the parent folder that open
 * needs; open checks the file's length and hands its descriptor to a VolumeWrite, which writes
 * from there, flushes as it goes and ends with finish or abandon. digest and read take the bytes
 * back from the disk. Nothing is kept between calls but the root, and file paths are used as
 * given, without being joined to that root.
 */
#include "offload/transfer/VolumeDestination.h"

#include "offload/transfer/MountTable.h"
#include "offload/transfer/StorageReader.h"
#include "offload/transfer/TransferTarget.h"
#include "offload/transfer/XXHash64.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Failure = FTPClient::Failure;

// Takes the error number as a value because errno may be overwritten by the next system call: save
// it first when anything runs between the failure and the message.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// System calls need the name in the file system's own encoding. The result is a temporary, so
// constData() on it is good only until the end of the statement that made it.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The unexpected value converts to a failed result whatever the success type is, so methods with
// different results can share it.
std::unexpected<Failure> fail(QString sentence)
{
    return std::unexpected(Failure::transport(std::move(sentence)));
}

// Written data is pushed to the storage and dropped from the cache in steps of this size, so
// that a later read-back meets the disk and the copy does not crowd out everything else.
constexpr qint64 flushStep = 8 * 1024 * 1024;

// Owns the descriptor from construction on and closes it exactly once, by finish or by abandon,
// whichever comes first. Bytes go to the descriptor's current position, so the descriptor must
// already stand at the offset passed in.
class VolumeWrite final : public DestinationWrite {
public:
    VolumeWrite(int fd, qint64 offset)
        : fd_(fd)
        , flushedTo_(offset)
        , offset_(offset)
    { }
    // Dropping the object without finish closes the file but leaves the bytes written so far in
    // place, which is what a later carry-on builds on.
    ~VolumeWrite() override { abandon(); }

    TransferResult<void> write(QByteArrayView bytes) override
    {
        qsizetype done = 0;
        // The system may take fewer bytes than offered: of 100 bytes it may accept 60, and the
        // next round offers the remaining 40. An interrupted call wrote nothing and is simply
        // repeated.
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd_, bytes.data() + done, size_t(bytes.size() - done));
            if (wrote < 0 && errno == EINTR)
                continue;
            // A return of 0 sets no errno, so it is reported as an input/output error; going round
            // again could loop forever.
            if (wrote <= 0)
                return fail(QStringLiteral("Writing to the destination failed — ") +
                            systemText(wrote == 0 ? EIO : errno) + u'.');
            done += wrote;
        }
        offset_ += bytes.size();
        // Counted from the last flush and not from the file's start: with writes of 3 MiB the
        // third one reaches 9 MiB, passes the 8 MiB step, and all 9 MiB are flushed together.
        if (offset_ - flushedTo_ >= flushStep)
            flush();
        return {};
    }

    TransferResult<void> finish() override
    {
        // A second finish, or one after abandon, reports success without touching the descriptor,
        // whose number may by then belong to another file.
        if (shut_)
            return {};
        // Set before the close, so that the destructor does not close again when finish fails.
        shut_ = true;
        // A file system that cannot flush on request (some FUSE mounts) is not a failed write.
        const bool synced = ::fdatasync(fd_) == 0 || errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
        // Kept now because the cache advice and the close below may change errno.
        const int syncError = errno;
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
        // Some file systems, network ones above all, report a failed write only at close, so its
        // result counts as much as that of the sync. When both fail, the sync's error is the one
        // told.
        const bool closed = ::close(fd_) == 0;
        if (!synced || !closed)
            return fail(QStringLiteral("Writing to the destination failed — ") +
                        systemText(synced ? errno : syncError) + u'.');
        return {};
    }

    void abandon() override
    {
        if (!shut_) {
            shut_ = true;
            ::close(fd_);
        }
    }

private:
    // Waits until the range has been written out before advising the kernel to drop it, since
    // dirty pages are not dropped. This only limits the cache: the results are ignored, and
    // durability rests on the fdatasync in finish.
    void flush()
    {
        ::sync_file_range(fd_, flushedTo_, offset_ - flushedTo_,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ::posix_fadvise(fd_, flushedTo_, offset_ - flushedTo_, POSIX_FADV_DONTNEED);
        flushedTo_ = offset_;
    }

    int fd_;
    qint64 flushedTo_;
    qint64 offset_;
    bool shut_ = false;
};

// Follows links, so a link to a folder counts as one. Any failure, a refused permission included,
// reads as no folder.
bool isFolder(const QString &path)
{
    struct stat info { };
    return ::stat(encoded(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder whose volume `path` will land on. A folder still to be made lands on its nearest
// existing parent's volume, when that volume is one of this computer's own disks and the path does
// not go through a share's folder with nothing mounted in it: there the parent's volume is not the
// share's.
std::optional<QString> measuredFolder(const QString &path)
{
    // An existing folder is measured as it is, even on a network share; the checks below concern
    // only folders still to be made.
    if (isFolder(path))
        return path;
    const MountTable mounts = MountTable::current();
    if (TransferTarget::unmountedShare(path, mounts))
        return std::nullopt;
    QString at = QFileInfo(path).absoluteFilePath();
    // Climbs one level at a time: for /data/jobs/day1 with only /data there, it tries day1, then
    // jobs, and stops at /data. The parent of the root is the root itself, which ends the climb.
    while (!isFolder(at)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            return std::nullopt;
        at = up;
    }
    const std::optional<MountTable::Mount> mount = mounts.mountFor(at);
    if (!mount || MountTable::isNetworkFileSystem(mount->fileSystem))
        return std::nullopt;
    return at;
}

// A volume with no blocks says nothing of its room; a full one has 0 bytes free, which is known.
std::optional<qint64> capacity(const QString &path, bool free)
{
    // Measures the folder found, not the path given, because statvfs fails on a path that does not
    // exist yet.
    const std::optional<QString> folder = measuredFolder(path);
    struct statvfs facts { };
    if (!folder || ::statvfs(encoded(*folder).constData(), &facts) != 0 || facts.f_blocks == 0)
        return std::nullopt;
    // Counts are in units of f_frsize: 1000 blocks of 4096 bytes make 4,096,000 bytes. f_bavail
    // leaves out the blocks reserved for the superuser, so the free figure is what an ordinary
    // process can fill. Both factors are widened first, so the product is formed in 64 bits.
    return qint64(free ? facts.f_bavail : facts.f_blocks) * qint64(facts.f_frsize);
}

// The marker and the side files of other systems are not clips; every other file counts, dot
// files included, so that a clip landing under a dotted name is found as it would be over FTP.
bool skippedInInventory(const std::string &name)
{
    return name == ".vantrel-deck" || name.starts_with("._");
}

// Records the wanted regular files below the open folder `fd` (which it closes) under `prefix`,
// and goes into the folders that lead to them: one stat per wanted item, none for the rest, and no
// link followed. Items whose details cannot be read are left out.
void walkInto(int fd, const QString &prefix, const InventoryWanted &wanted, QHash<QString, qint64> *files)
{
    // On success the listing owns fd, and closedir at the end closes it; only when this call fails
    // must fd be closed by hand.
    DIR *listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || skippedInInventory(name))
            continue;
        const QString full = prefix + QFile::decodeName(name);
        // Asked before any stat, since on a network share each stat can cost a round trip. A name
        // wanted neither as a file nor as a folder on the way to one is passed over here.
        const bool file = wanted.wantsFile(full);
        if (!file && !wanted.wantsFolder(full))
            continue;
        struct stat info { };
        if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // Opened relative to the parent's descriptor, so a rename higher up cannot divert the
            // walk, and O_NOFOLLOW refuses a link put there since the stat. Each level keeps its
            // descriptor open until its subfolders are done.
            const int below = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            // The callee closes this descriptor. A folder that cannot be opened is passed over,
            // like an item that cannot be read.
            if (below >= 0)
                walkInto(below, full + u'/', wanted, files);
        } else if (S_ISREG(info.st_mode) && file) {
            files->insert(full, qint64(info.st_size));
        }
    }
    ::closedir(listing);
}

} // namespace

VolumeDestination::VolumeDestination(QString root)
    : root_(std::move(root))
{ }

TransferResult<void> VolumeDestination::probe() const
{
    struct stat info { };
    const QByteArray path = encoded(root_);
    // When stat fails for whatever reason, the code goes on to create the folder, and the error
    // from that attempt is the one shown.
    if (::stat(path.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return fail(root_ + QStringLiteral(" is a file, not a folder."));
        // Asks the system instead of reading the mode bits, so a read-only mount is refused too.
        if (::access(path.constData(), W_OK) != 0)
            return fail(root_ + QStringLiteral(" is not writable by this computer."));
        return {};
    }
    std::error_code error;
    // Makes missing parents as well. The form with an error code reports failure through it and
    // not by throwing a file system exception.
    std::filesystem::create_directories(path.toStdString(), error);
    if (error)
        return fail(QStringLiteral("Could not create the folder ") + root_ + QStringLiteral(" — ") +
                    QString::fromStdString(error.message()) + u'.');
    return {};
}

std::optional<qint64> VolumeDestination::freeBytes() const
{
    return capacity(root_, true);
}

std::optional<qint64> VolumeDestination::totalBytes() const
{
    return capacity(root_, false);
}

TransferResult<QHash<QString, qint64>> VolumeDestination::inventory(const InventoryWanted &wanted) const
{
    const QString &folder = wanted.under();
    QHash<QString, qint64> files;
    struct stat info { };
    // A folder that is not there yet holds no files, so the answer is an empty list and not a
    // failure.
    if (::stat(encoded(folder).constData(), &info) != 0)
        return files;
    if (!S_ISDIR(info.st_mode))
        return fail(folder + QStringLiteral(" is a file, not a folder."));
    // Without O_NOFOLLOW, unlike the folders below: the top folder itself may be reached through a
    // link.
    const int top = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return fail(folder + QStringLiteral(" could not be read."));
    // Keys are full paths, the folder, a slash and the way down, so they can be compared with the
    // paths other methods take. The walk also closes top.
    walkInto(top, folder + u'/', wanted, &files);
    return files;
}

TransferResult<std::optional<qint64>> VolumeDestination::size(const QString &path) const
{
    struct stat info { };
    if (::stat(encoded(path).constData(), &info) != 0) {
        // Only a missing file gives an empty optional; a file of 0 bytes gives 0. Other errors
        // must fail, or an unreadable place would pass for a free one.
        if (errno == ENOENT)
            return std::optional<qint64>();
        return fail(QStringLiteral("Could not tell whether ") + fileNameOf(path) +
                    QStringLiteral(" is already there (") + systemText(errno) +
                    QStringLiteral("), so nothing was written to it."));
    }
    if (S_ISDIR(info.st_mode))
        return fail(QStringLiteral("There is a folder called ") + fileNameOf(path) +
                    QStringLiteral(" where this clip should go."));
    return std::optional<qint64>(info.st_size);
}

TransferResult<void> VolumeDestination::prepare(const QString &filePath) const
{
    // The parent of the file is made, not the file. Folders that already exist are no error, so
    // this can be repeated for each file.
    const QString folder = QFileInfo(filePath).path();
    std::error_code error;
    std::filesystem::create_directories(encoded(folder).toStdString(), error);
    if (error)
        return fail(QStringLiteral("Could not create the folder ") + folder + QStringLiteral(" — ") +
                    QString::fromStdString(error.message()) + u'.');
    return {};
}

TransferResult<std::unique_ptr<DestinationWrite>> VolumeDestination::open(const QString &path,
                                                                          WriteIntent intent) const
{
    // Opens without O_TRUNC, so existing content survives until the checks below have accepted it.
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(QStringLiteral("Could not open ") + path + QStringLiteral(" for writing (") +
                    systemText(errno) + QStringLiteral(")."));
    struct stat info { };
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return fail(QStringLiteral("Could not measure ") + path + QStringLiteral(" before writing to it."));
    }
    const qint64 size = info.st_size;
    const QString name = fileNameOf(path);
    // Without a carry-on point the file must be new or empty; even one byte is refused.
    if (!intent.carryOnFrom && size != 0) {
        ::close(fd);
        return fail(QStringLiteral("There is already a %1-byte file at ").arg(size) + name +
                    QStringLiteral(", and this app did not write it. Nothing was changed."));
    }
    const qint64 offset = intent.carryOnFrom.value_or(0);
    // A carry-on must meet the exact length: from 4096, a file of 4000 bytes would get a gap and
    // one of 5000 would have its tail overwritten, so both are refused.
    if (size != offset) {
        ::close(fd);
        return fail(
            name +
            QStringLiteral(" is %1 bytes, but this clip was meant to carry on from %2. Nothing was changed.")
                .arg(size)
                .arg(offset));
    }
    // A fresh descriptor stands at 0, and VolumeWrite writes wherever it stands; without this step
    // a carry-on would overwrite the file's beginning.
    if (::lseek(fd, offset, SEEK_SET) != offset) {
        ::close(fd);
        return fail(QStringLiteral("Could not position ") + name +
                    QStringLiteral(" to carry on from %1 bytes.").arg(offset));
    }
    return std::make_unique<VolumeWrite>(fd, offset);
}

TransferResult<std::uint64_t> VolumeDestination::digest(const QString &path, const Progress &progress) const
{
    StorageReader reader(path);
    if (!reader.isOpen())
        return fail(QStringLiteral("Could not read back ") + path + QStringLiteral(" to verify it."));
    XXHash64 hasher;
    QByteArray chunk;
    constexpr qint64 chunkSize = 4 * 1024 * 1024;
    // offset is both the next place to read and the count of bytes hashed. A file of 10 MiB read
    // in full chunks gives 4, 8 and 10 MiB, then a read of 0 ends it. An empty file yields the
    // digest of no bytes, and progress is not called.
    for (qint64 offset = 0;;) {
        const qint64 got = reader.read(offset, chunkSize, &chunk);
        if (got < 0)
            return fail(QStringLiteral("Could not read back ") + path + QStringLiteral(" to verify it — ") +
                        systemText(int(-got)) + u'.');
        if (got == 0)
            return hasher.digest();
        hasher.update(chunk);
        offset += got;
        if (progress) {
            // progress can stop the reading: the error it returns becomes the result of the
            // digest.
            if (auto going = progress(offset); !going)
                return std::unexpected(going.error());
        }
    }
}

TransferResult<QStringList> VolumeDestination::subfolders(const QString &folder) const
{
    QStringList names;
    // A missing folder, or a file in its place, gives an empty list and not a failure.
    if (!isFolder(folder))
        return names;
    DIR *listing = ::opendir(encoded(folder).constData());
    if (!listing)
        return fail(QStringLiteral("Could not list ") + folder + QStringLiteral(" — ") + systemText(errno) +
                    u'.');
    while (const dirent *entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        // The leading dot test drops "." and ".." along with hidden folders. Links to folders are
        // listed, unlike in inventory. Names come in the order the system gives them, unsorted.
        if (!name.startsWith(u'.') && isFolder(folder + u'/' + name))
            names.append(name);
    }
    ::closedir(listing);
    return names;
}

TransferResult<QByteArray> VolumeDestination::read(const QString &path, qint64 offset, qint64 count) const
{
    StorageReader reader(path);
    const QString lead = QStringLiteral("Could not read ") + fileNameOf(path) + QStringLiteral(" back (");
    if (!reader.isOpen())
        return fail(lead + systemText(reader.openError()) + QStringLiteral(")."));
    QByteArray bytes;
    // A negative result is an error number with its sign turned, hence the minus in the message.
    if (const qint64 got = reader.read(offset, count, &bytes); got < 0)
        return fail(lead + systemText(int(-got)) + QStringLiteral(")."));
    return bytes;
}

TransferResult<std::optional<QByteArray>> VolumeDestination::readSmall(const QString &path) const
{
    struct stat info { };
    // Only a missing file counts as no marker. After any other failure info stays zeroed, the size
    // test passes, and opening the file below reports the trouble.
    if (::stat(encoded(path).constData(), &info) != 0 && errno == ENOENT)
        return std::optional<QByteArray>();
    if (info.st_size > markerLimit)
        return fail(tooLargeForMarker(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Could not read ") + path + QStringLiteral(" — ") + file.errorString() +
                    u'.');
    // Asks for one byte over the limit, so a file that grew after the stat shows itself by filling
    // that byte, and is refused and not cut short.
    QByteArray bytes = file.read(markerLimit + 1);
    if (bytes.size() > markerLimit)
        return fail(tooLargeForMarker(path));
    return std::optional<QByteArray>(std::move(bytes));
}

TransferResult<void> VolumeDestination::move(const QString &from, const QString &to) const
{
    // True for a rename such as "Card" to "card", where on a file system that ignores case the
    // target found would be the source itself. Whole paths are compared.
    const bool caseOnly = from.compare(to, Qt::CaseInsensitive) == 0;
    struct stat info { };
    // Uses lstat so that a link pointing nowhere also counts as taken.
    if (!caseOnly && ::lstat(encoded(to).constData(), &info) == 0)
        return fail(QStringLiteral("There is already a folder called ") + fileNameOf(to) +
                    QStringLiteral(" there."));
    // Never replace what appeared in the meantime; a case-only rename may meet itself on a
    // file system that ignores case, so it goes without the guard.
    const unsigned flags = caseOnly ? 0 : RENAME_NOREPLACE;
    int result = ::renameat2(AT_FDCWD, encoded(from).constData(), AT_FDCWD, encoded(to).constData(), flags);
    if (result != 0 && errno == EINVAL && flags != 0) // a file system without the guard
        result = ::rename(encoded(from).constData(), encoded(to).constData());
    if (result != 0) {
        // The name was taken between the check above and the rename; the operator gets the same
        // sentence either way.
        if (errno == EEXIST)
            return fail(QStringLiteral("There is already a folder called ") + fileNameOf(to) +
                        QStringLiteral(" there."));
        return fail(QStringLiteral("Could not rename ") + fileNameOf(from) + QStringLiteral(" to ") +
                    fileNameOf(to) + QStringLiteral(" — ") + systemText(errno) + u'.');
    }
    return {};
}
