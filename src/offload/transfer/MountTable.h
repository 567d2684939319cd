#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The mounted file systems as /proc/self/mountinfo lists them, read without touching any of
// them (a dead server would hang a stat), plus the shares the desktop's gvfs daemon has mounted
// under its one FUSE folder.
class MountTable {
public:
    struct Mount {
        QString mountPoint;
        QString fileSystem;
        QString source;
        bool operator==(const Mount &) const = default;
    };

    // The mounts now, and the gvfs folder of this session ($XDG_RUNTIME_DIR/gvfs) when mounted.
    static MountTable current();
    // From a mountinfo text and the entry names of the gvfs folder `gvfsRoot`.
    static MountTable fromText(const QByteArray &mountinfo, const QString &gvfsRoot,
                               const QStringList &gvfsEntries);
    static std::vector<Mount> parseMountInfo(const QByteArray &text);
    // The gvfs folder this session would use.
    static QString gvfsRoot();

    const std::vector<Mount> &mounts() const { return mounts_; }
    bool gvfsMounted() const { return !gvfsRoot_.isEmpty(); }

    // Where a network share is mounted: a kernel SMB mount of "//host/share", or a gvfs mount of
    // that share on that host. Host and share compare without regard to case; an empty host
    // matches any.
    std::optional<QString> shareMountPoint(const QString &share, const QString &host) const;
    // The mount holding `path` (the longest mount point that is a prefix of it).
    std::optional<Mount> mountFor(const QString &path) const;
    // True when something is mounted exactly at `path`.
    bool isMountPoint(const QString &path) const;
    // True when the gvfs folder holds an entry of this name.
    bool hasGvfsEntry(const QString &name) const { return gvfsEntries_.contains(name); }

    // Mounts of these types are not on this computer's own disks.
    static bool isNetworkFileSystem(const QString &type);

private:
    std::vector<Mount> mounts_;
    QString gvfsRoot_;
    QStringList gvfsEntries_;
};
