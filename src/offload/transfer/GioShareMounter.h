#pragma once

#include "offload/transfer/ShareMounter.h"

#include <functional>

// Mounts through `gio mount`, run as a child without a shell: the user and password go to its
// prompts on standard input, never into its arguments or environment. Nothing is unmounted.
// Kernel SMB mounts need root and are not attempted.
class GioShareMounter final : public ShareMounter {
public:
    Outcome mount(const QString &url, const QString &user, const QString &password) override;
    MountTable mounts() const override { return MountTable::current(); }

    // Why this session cannot mount through gvfs (no session bus, no gio, no FUSE); none when it can.
    static std::optional<QString> whyUnavailable();
    // The failure a message of gio's stands for.
    static Failure classify(const QString &message);

    // gio returns once gvfs holds the mount, and gvfs's FUSE folder lists the share a moment later:
    // on a busy machine that moment outlasts one look, and a share just mounted was reported as
    // mounted nowhere. True once `read` lists the share of `url`; false after `limitMs`.
    static bool awaitListed(const QString &url, const std::function<MountTable()> &read, int limitMs);

    static constexpr int timeoutMs = 60000;
    static constexpr int listingMs = 5000;
};
