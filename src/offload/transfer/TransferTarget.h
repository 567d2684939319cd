#pragma once

#include <QString>

#include <memory>
#include <optional>

class ShareMounter;
class TransferDestination;

// Turns the destination an operator typed (a local folder or a server address) into a working
// destination, mounting a share itself when it is not mounted yet.
class TransferTarget {
public:
    struct Address {
        QString scheme; // "file", "smb", "afp", "nfs", "ftp", "http" or "https"
        QString host; // as typed; a user and "@" before the server stay, a password never does
        std::optional<int> port;
        QString share; // for "file": the whole local path
        QString folder;

        QString url() const;
        QString kindName() const;
        QString kindBadge() const;
        bool needsMount() const;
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

    static std::optional<Address> parse(const QString &text);
    // Blocks while it mounts a share or talks to an FTP server.
    static Resolution resolve(const Address &address, const QString &user, const QString &password);
    static Resolution resolve(const Address &address, const QString &user, const QString &password,
                              ShareMounter &mounter);
    static std::optional<QString> mountPoint(const QString &share, const QString &host);
    static std::optional<VolumeFacts> volumeFacts(const QString &path);
    static std::optional<VolumeFacts> volumeFacts(const QString &path, const class MountTable &mounts);

    // The share a path names under a folder where volumes appear ("/Volumes", "/media/<user>",
    // "/run/media/<user>", the gvfs folder) when that volume is not mounted; none otherwise.
    static std::optional<QString> unmountedShare(const QString &path, const class MountTable &mounts);
    static Resolution volume(const QString &path, const QString &folder, const class MountTable &mounts);
};
