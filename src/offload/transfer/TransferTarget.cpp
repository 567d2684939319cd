#include "offload/transfer/TransferTarget.h"

#include "core/ServerPassword.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/MountTable.h"
#include "offload/transfer/ShareMounter.h"
#include "offload/transfer/VolumeDestination.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using Resolution = TransferTarget::Resolution;

Resolution unavailable(QString sentence)
{
    return {nullptr, std::move(sentence)};
}

QString homeOf(const QString &user)
{
    if (user.isEmpty())
        return QDir::homePath();
    const passwd *entry = ::getpwnam(user.toLocal8Bit().constData());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

// "~", "~/x", "~user" and "~user/x" as the shell expands them; an unknown user stays as typed.
QString expandTilde(const QString &path)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString home = homeOf(user);
    return home.isEmpty() ? path : home + (slash < 0 ? QString() : path.mid(slash));
}

// "//op@nas/media" names a server and its user, as "smb://op@nas/media" does.
bool namesUserOnServer(const QString &text)
{
    if (!text.startsWith(u"//"))
        return false;
    const std::optional<ServerPassword::ServerPart> part = ServerPassword::serverPart(text);
    return part && QStringView(text).sliced(part->start, part->end - part->start).contains(u'@');
}

// A path on this computer: "/…", "~…", "file://…" or "file:/…", without the "file:" part.
std::optional<QString> localPath(const QString &text, const QString &lower)
{
    if (lower.startsWith(u"file://"))
        return text.mid(7);
    if (lower.startsWith(u"file:/"))
        return text.mid(5);
    if (text.startsWith(u'~') || (text.startsWith(u'/') && !namesUserOnServer(text)))
        return text;
    return std::nullopt;
}

// The schemes the file manager's Connect to Server offers, under the name this reader gives the
// kind of server: WebDAV is "http" or "https" whether typed "dav", "webdav" or "http".
QString schemeNamed(const QString &typed)
{
    static const std::pair<const char16_t *, const char16_t *> names[] = {
        {u"cifs", u"smb"},   {u"dav", u"http"},      {u"webdav", u"http"},
        {u"davs", u"https"}, {u"webdavs", u"https"}, {u"ssh", u"sftp"},
    };
    for (const auto &[name, kind] : names) {
        if (typed == QStringView(name))
            return QString::fromUtf16(kind);
    }
    return typed;
}

QString mountFailure(ShareMounter::Failure failure, const QString &detail,
                     const TransferTarget::Address &address)
{
    switch (failure) {
    case ShareMounter::Failure::notFound:
        return address.host + QStringLiteral(" has no share called ") + address.share + u'.';
    case ShareMounter::Failure::permission:
        return QStringLiteral("The server refused that name and password for ") + address.share + u'.';
    case ShareMounter::Failure::unreachable:
        return address.host + QStringLiteral(" did not answer.");
    case ShareMounter::Failure::unavailable:
        return QStringLiteral("This app cannot mount ") + address.url() + QStringLiteral(" here: ") + detail +
            QStringLiteral(". Mount the share in the file manager and give its folder as the destination.");
    case ShareMounter::Failure::other:
        break;
    }
    QString said = detail;
    while (said.endsWith(u'.'))
        said.chop(1);
    return QStringLiteral("Could not mount smb://") + address.host + u'/' + address.share +
        QStringLiteral(" — ") + (said.isEmpty() ? QStringLiteral("the system gave no reason") : said) +
        QStringLiteral(". Mounting it once in the file manager and pressing Recheck also works.");
}

// Folders where removable and network volumes appear; a path into one of them that is not
// mounted would otherwise make its folders on the system disk.
QStringList volumeFolders()
{
    QStringList folders{QStringLiteral("/Volumes/"), MountTable::gvfsRoot() + u'/'};
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        // A process user may have no entry in the user database (as in a container).
        const passwd *entry = ::getpwuid(::getuid());
        user = entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
    }
    // Without a user name the per-user mount folders are unknown, and no guess stands in for it.
    if (!user.isEmpty())
        folders << QStringLiteral("/media/") + user + u'/' << QStringLiteral("/run/media/") + user + u'/';
    return folders;
}

} // namespace

std::optional<TransferTarget::Address> TransferTarget::parse(const QString &typed)
{
    // "user:password@server" keeps the user and drops the password: the address is shown, logged
    // and copied into diagnostics. An address not read one way only (a password with no end that
    // can be read, a ":" that may begin a port or a password) names no server.
    const ServerPassword::Lifted lifted = ServerPassword::lift(typed);
    const QString text = ServerPassword::trimmed(lifted.text);
    if (text.isEmpty() || !lifted.readable())
        return std::nullopt;
    const QString lower = text.toLower();
    if (const auto path = localPath(text, lower))
        return Address{QStringLiteral("file"), QString(), std::nullopt, expandTilde(*path), QString()};
    // "davs:" or "smb:nas" typed without the slashes is a scheme, never a server called that. A
    // scheme is never read as a server: one this reader does not know stays the address's scheme,
    // and resolving it says it cannot be used.
    const std::optional<ServerPassword::ServerPart> part = ServerPassword::serverPart(text);
    if (!part || ServerPassword::namesBareScheme(text))
        return std::nullopt;
    const QStringView typedScheme = ServerPassword::scheme(text);
    const QString scheme =
        typedScheme.isEmpty() ? QStringLiteral("smb") : schemeNamed(typedScheme.toString().toLower());
    // The server part is read as the lifter reads it; the path after it may be written with
    // Windows' "\" as well as "/", and a query or a fragment names no folder.
    QString host = text.mid(part->start, part->end - part->start);
    QString path = text.mid(part->end);
    if (!path.isEmpty() && !path.startsWith(u'/') && !path.startsWith(u'\\'))
        return std::nullopt;
    path.replace(u'\\', u'/');
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    std::optional<int> port;
    if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
        bool ok = false;
        const int number = host.mid(colon + 1).toInt(&ok, 10);
        if (ok && colon + 1 < host.size()) {
            port = number;
            host = host.left(colon);
        }
    }
    if (host.isEmpty())
        return std::nullopt;
    return Address{scheme, host, port, pieces.value(0), pieces.mid(1).join(u'/')};
}

bool TransferTarget::Address::isUsable() const
{
    return scheme == u"file" || scheme == u"ftp" || needsMount();
}

QString TransferTarget::Address::url() const
{
    if (scheme == u"file")
        return share;
    QString text = scheme + QStringLiteral("://") + host;
    if (port)
        text += u':' + QString::number(*port);
    if (!share.isEmpty())
        text += u'/' + share;
    if (!folder.isEmpty())
        text += u'/' + folder;
    return text;
}

QString TransferTarget::Address::kindName() const
{
    if (scheme == u"file")
        return QStringLiteral("This computer");
    if (scheme == u"smb")
        return QStringLiteral("Network share (SMB)");
    if (scheme == u"afp")
        return QStringLiteral("Network share (AFP)");
    if (scheme == u"nfs")
        return QStringLiteral("Network share (NFS)");
    if (scheme == u"ftp")
        return QStringLiteral("FTP server");
    if (scheme == u"http" || scheme == u"https")
        return QStringLiteral("WebDAV server");
    return scheme.toUpper() + QStringLiteral(" server");
}

QString TransferTarget::Address::kindBadge() const
{
    if (scheme == u"file")
        return QStringLiteral("Local");
    if (scheme == u"http" || scheme == u"https")
        return QStringLiteral("WebDAV");
    return scheme.toUpper();
}

bool TransferTarget::Address::needsMount() const
{
    return scheme == u"smb" || scheme == u"afp" || scheme == u"nfs" || scheme == u"http" ||
        scheme == u"https";
}

TransferTarget::Resolution TransferTarget::resolve(const Address &address, const QString &user,
                                                   const QString &password, const FTPClient::Bounds &bounds)
{
    return resolve(address, user, password, ShareMounter::system(), bounds);
}

TransferTarget::Resolution TransferTarget::resolve(const Address &address, const QString &user,
                                                   const QString &password, ShareMounter &mounter,
                                                   const FTPClient::Bounds &bounds)
{
    if (address.scheme == u"file")
        return volume(address.share, QString(), MountTable::current());
    if (!address.isUsable())
        return unavailable(QStringLiteral("This app cannot copy to ") + address.scheme +
                           QStringLiteral(":// servers. Mount the server in the file manager and give its "
                                          "folder as the destination."));
    if (address.needsMount()) {
        if (address.share.isEmpty())
            return unavailable(
                QStringLiteral("Add the share name after the address, the way the file manager asks "
                               "for it — ") +
                address.scheme + QStringLiteral("://") + address.host + QStringLiteral("/ShareName"));
        const MountTable before = mounter.mounts();
        if (auto mounted = before.shareMountPoint(address.share, address.host))
            return volume(*mounted, address.folder, before);
        // gvfs names WebDAV "dav" and "davs"; a port is never part of a share's address.
        const QString scheme = address.scheme == u"http" ? QStringLiteral("dav")
            : address.scheme == u"https"                 ? QStringLiteral("davs")
                                                         : address.scheme;
        const QString url = scheme + QStringLiteral("://") + address.host + u'/' + address.share;
        if (!QUrl(url, QUrl::StrictMode).isValid())
            return unavailable(QStringLiteral("That address could not be read as a server URL."));
        const ShareMounter::Outcome outcome = mounter.mount(url, user, password);
        if (outcome.failure)
            return unavailable(mountFailure(*outcome.failure, outcome.detail, address));
        const MountTable after = mounter.mounts();
        const auto mounted = after.shareMountPoint(address.share, address.host);
        if (!mounted)
            return unavailable(QStringLiteral("The share mounted but the system did not say where."));
        return volume(*mounted, address.folder, after);
    }
    QString root;
    if (!address.share.isEmpty())
        root = u'/' + address.share + (address.folder.isEmpty() ? QString() : u'/' + address.folder);
    // A user typed before the server ("ftp://op@server/…") logs in; the server alone is dialled.
    QString host = address.host;
    QString login = user;
    if (const qsizetype at = host.lastIndexOf(u'@'); at >= 0) {
        if (login.isEmpty())
            login = host.left(at);
        host = host.mid(at + 1);
    }
    auto ftp = std::make_shared<FTPDestination>(host, address.port.value_or(21), login, password, root);
    if (auto probed = ftp->probe(bounds); !probed)
        return unavailable(probed.error().text());
    return {ftp, QString()};
}

std::optional<QString> TransferTarget::unmountedShare(const QString &path, const MountTable &mounts)
{
    for (const QString &prefix : volumeFolders()) {
        if (!path.startsWith(prefix))
            continue;
        const QString name = path.mid(prefix.size()).section(u'/', 0, 0, QString::SectionSkipEmpty);
        if (name.isEmpty())
            return std::nullopt;
        const QString volume = prefix + name;
        const bool present = prefix == u"/Volumes/"   ? QFileInfo(volume).isDir()
            : prefix == MountTable::gvfsRoot() + u'/' ? mounts.hasGvfsEntry(name)
                                                      : mounts.isMountPoint(volume);
        return present ? std::nullopt : std::optional<QString>(name);
    }
    return std::nullopt;
}

TransferTarget::Resolution TransferTarget::volume(const QString &path, const QString &folder,
                                                  const MountTable &mounts)
{
    const QString full = folder.isEmpty() ? path : path + u'/' + folder;
    if (auto share = unmountedShare(full, mounts))
        return unavailable(*share +
                           QStringLiteral(" is not mounted on this computer, so there is nowhere to copy to. "
                                          "Mount it in the file manager, or — better — put the server's own "
                                          "address in this device's settings (smb://server/") +
                           *share + QStringLiteral("/…) and the app will mount it itself, every time."));
    auto destination = std::make_shared<VolumeDestination>(full);
    if (auto probed = destination->probe(); !probed)
        return unavailable(probed.error().text());
    return {destination, QString()};
}

std::optional<QString> TransferTarget::mountPoint(const QString &share, const QString &host)
{
    return ShareMounter::system().mounts().shareMountPoint(share, host);
}

std::optional<TransferTarget::VolumeFacts> TransferTarget::volumeFacts(const QString &path)
{
    return volumeFacts(path, MountTable::current());
}

std::optional<TransferTarget::VolumeFacts> TransferTarget::volumeFacts(const QString &path,
                                                                       const MountTable &mounts)
{
    struct statvfs facts { };
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &facts) != 0)
        return std::nullopt;
    const auto mount = mounts.mountFor(path);
    if (!mount)
        return std::nullopt;
    return VolumeFacts{mount->mountPoint, mount->fileSystem,
                       !MountTable::isNetworkFileSystem(mount->fileSystem)};
}
