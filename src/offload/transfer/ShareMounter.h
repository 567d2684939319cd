#pragma once

#include "offload/transfer/MountTable.h"

#include <QString>

#include <optional>

// Mounts network shares for the offload when they are not mounted yet, and tells where the
// mounted ones are. The system's one mounts through the desktop's gvfs (`gio mount`); tests
// give a fake.
class ShareMounter {
public:
    enum class Failure { notFound, permission, unreachable, unavailable, other };
    struct Outcome {
        std::optional<Failure> failure; // none: mounted
        QString detail; // what the mount helper said, or why mounting is not possible here
    };

    virtual ~ShareMounter() = default;
    // Mounts `url` (smb, afp, nfs, dav or davs), giving the user and password only to the
    // helper's prompts. Blocks until the helper is done.
    virtual Outcome mount(const QString &url, const QString &user, const QString &password) = 0;
    virtual MountTable mounts() const = 0;

    // The mounter the application uses.
    static ShareMounter &system();
};
