#pragma once

#include "offload/transfer/FTPClient.h"

#include <QString>

#include <memory>
#include <optional>

class MountTable;
class ShareMounter;
class TransferDestination;

// Turns the destination an operator typed (a local folder or a server address) into a working
// destination, mounting a share itself when it is not mounted yet.
namespace TransferTarget {

struct Address {
    // "file", "smb", "afp", "nfs", "ftp", "http" or "https"; any other scheme typed ("sftp",
    // "ftps") stays as typed in lower case, and such an address is not usable.
    QString scheme;
    QString host; // as typed; a user and "@" before the server stay, a password never does
    std::optional<int> port;
    QString share; // for "file": the whole local path
    QString folder;

    QString url() const;
    QString kindName() const;
    QString kindBadge() const;
    bool needsMount() const;
    // False for a scheme this program cannot copy to; resolving it says so.
    bool isUsable() const;
    bool operator==(const Address &) const = default;
};

struct VolumeFacts {
    QString mountPoint;
    QString fileSystem;
    bool isLocal = false;
    bool operator==(const VolumeFacts &) const = default;
};

// Either a destination ready for use, or the sentence that says why there is none.
struct Resolution {
    std::shared_ptr<TransferDestination> destination;
    QString unavailable;
    bool ready() const { return destination != nullptr; }
};

std::optional<Address> parse(const QString &text);
// How long a check of a destination may talk to its server, resolving it and reading its
// folders: long enough for a slow server's thousand markers, and a server that trickles its
// answers gives the checking thread back at the end of it.
inline constexpr qint64 serverTalkMs = 120'000;
// Blocks while it mounts a share or talks to an FTP server; `bounds` also end the talk with a
// server (a deadline, an abort).
Resolution resolve(const Address &address, const QString &user, const QString &password,
                   const FTPClient::Bounds &bounds = {});
Resolution resolve(const Address &address, const QString &user, const QString &password,
                   ShareMounter &mounter, const FTPClient::Bounds &bounds = {});
std::optional<QString> mountPoint(const QString &share, const QString &host);
std::optional<VolumeFacts> volumeFacts(const QString &path);
std::optional<VolumeFacts> volumeFacts(const QString &path, const MountTable &mounts);

// The share a path names under a folder where volumes appear ("/Volumes", "/media/<user>",
// "/run/media/<user>", the gvfs folder) when that volume is not mounted; none otherwise.
std::optional<QString> unmountedShare(const QString &path, const MountTable &mounts);
Resolution volume(const QString &path, const QString &folder, const MountTable &mounts);
} // namespace TransferTarget
