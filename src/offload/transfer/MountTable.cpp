/*
 * Turns the kernel's mount list and the names in the gvfs folder into a table that answers where a
 * share is mounted and which mount holds a path. The text is parsed first, because only the parsed
 * mounts tell whether the gvfs folder is mounted and may be listed. The lookups then work on the
 * stored strings alone and ask no file system. A mountinfo that cannot be opened gives an empty
 * table.
 */
#include "offload/transfer/MountTable.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <dirent.h>
#include <unistd.h>

namespace {

// mountinfo writes space, tab, line feed and backslash as a backslash and three octal digits.
QString unescape(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    // "\040" is octal 40, so it becomes byte 32, a space; the three digits are skipped here and
    // the backslash by the loop. Three octal digits reach 511, hence the limit of 256. Anything
    // else is kept as it stands.
    for (qsizetype at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && at + 3 < field.size()) {
            bool ok = false;
            const int value = QByteArray(field.data() + at + 1, 3).toInt(&ok, 8);
            if (ok && value < 256) {
                out.append(char(value));
                at += 3;
                continue;
            }
        }
        out.append(field[at]);
    }
    // Decoded only once all bytes are joined, so characters of several bytes stay whole.
    return QFile::decodeName(out);
}

// A gvfs FUSE entry name, such as "smb-share:server=nas,share=media,user=op", as host and share.
std::pair<QString, QString> gvfsHostAndShare(const QString &name)
{
    const qsizetype colon = name.indexOf(u':');
    QString host;
    QString share;
    for (const QString &pair : name.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
        const QString key = pair.section(u'=', 0, 0);
        // Decoded after the split, so an encoded comma or "=" inside a value does not cut it.
        const QString value = QUrl::fromPercentEncoding(pair.section(u'=', 1).toUtf8());
        if (key == u"server" || key == u"host")
            host = value;
        else if (key == u"share" || key == u"volume")
            share = value;
        else if (key == u"prefix" && share.isEmpty())
            share = value.section(u'/', 0, 0, QString::SectionSkipEmpty);
    }
    return {host, share};
}

// A user typed before the server ("op@nas") is not part of the host that mounts name.
QString bareHost(const QString &host)
{
    return host.section(u'@', -1).toLower();
}

} // namespace

QString MountTable::gvfsRoot()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    return runtime + QStringLiteral("/gvfs");
}

std::vector<MountTable::Mount> MountTable::parseMountInfo(const QByteArray &text)
{
    std::vector<Mount> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // A varying number of optional fields precedes the lone "-", so type and source are found
        // by counting from it. The mount point is always the fifth field; with no optional fields
        // the dash has index 6.
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        if (fields.size() < 7 || dash < 6 || dash + 2 >= fields.size())
            continue;
        mounts.push_back(
            {unescape(fields[4]), QString::fromUtf8(fields[dash + 1]), unescape(fields[dash + 2])});
    }
    return mounts;
}

MountTable MountTable::fromText(const QByteArray &mountinfo, const QString &gvfsRoot,
                                const QStringList &gvfsEntries)
{
    MountTable table;
    table.mounts_ = parseMountInfo(mountinfo);
    // Entries are kept only when something is mounted at the folder itself; otherwise the root
    // stays empty, which is how gvfsMounted() tells.
    if (table.isMountPoint(gvfsRoot)) {
        table.gvfsRoot_ = gvfsRoot;
        table.gvfsEntries_ = gvfsEntries;
    }
    return table;
}

MountTable MountTable::current()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString root = gvfsRoot();
    QStringList entries;
    // Built without entries first, to learn whether the folder is mounted before opening it.
    MountTable table = fromText(text, root, {});
    // The gvfs folder's listing is answered by its FUSE daemon itself, never by a share's server.
    if (table.gvfsMounted()) {
        if (DIR *listing = ::opendir(QFile::encodeName(root).constData())) {
            while (const dirent *entry = ::readdir(listing)) {
                if (entry->d_name[0] != '.')
                    entries.append(QFile::decodeName(entry->d_name));
            }
            ::closedir(listing);
        }
        table.gvfsEntries_ = entries;
    }
    return table;
}

bool MountTable::isNetworkFileSystem(const QString &type)
{
    return type == u"cifs" || type == u"smb3" || type.startsWith(u"nfs") || type == u"fuse.gvfsd-fuse" ||
        type == u"davfs" || type == u"fuse.davfs";
}

bool MountTable::isMountPoint(const QString &path) const
{
    return std::ranges::any_of(mounts_, [&](const Mount &mount) { return mount.mountPoint == path; });
}

std::optional<QString> MountTable::shareMountPoint(const QString &share, const QString &host) const
{
    const QString wantedHost = bareHost(host);
    const QString wantedShare = share.toLower();
    for (const Mount &mount : mounts_) {
        const QString source = mount.source.toLower();
        // The slash before the share name makes it match whole: "media" does not match
        // "//nas/multimedia".
        if ((mount.fileSystem == u"cifs" || mount.fileSystem == u"smb3") && source.startsWith(u"//") &&
            source.endsWith(u'/' + wantedShare) && (wantedHost.isEmpty() || source.contains(wantedHost)))
            return mount.mountPoint;
    }
    // Reached only when no kernel mount matched, so a kernel mount wins over a gvfs one.
    for (const QString &entry : gvfsEntries_) {
        const auto [entryHost, entryShare] = gvfsHostAndShare(entry);
        if (entryShare.toLower() == wantedShare &&
            (wantedHost.isEmpty() || entryHost.toLower() == wantedHost))
            return gvfsRoot_ + u'/' + entry;
    }
    return std::nullopt;
}

std::optional<MountTable::Mount> MountTable::mountFor(const QString &path) const
{
    const QString clean = QDir::cleanPath(path);
    const Mount *best = nullptr;
    for (const Mount &mount : mounts_) {
        // The added slash keeps "/mnt/a" from holding "/mnt/ab". "/" needs its own test, since
        // with the slash it would become "//".
        const bool holds = clean == mount.mountPoint || mount.mountPoint == u"/" ||
            clean.startsWith(mount.mountPoint + u'/');
        // On equal length the later line wins, so of two mounts stacked on one folder the one
        // listed last is returned.
        if (holds && (!best || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    }
    return best ? std::optional<Mount>(*best) : std::nullopt;
}
