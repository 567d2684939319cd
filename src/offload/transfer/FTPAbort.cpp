/*
 * Keeps the open sockets and a one-way flag under one lock, so a socket is either in the list when
 * `abort` shuts it down or turned away by `watch`.
 */
#include "offload/transfer/FTPAbort.h"

#include <algorithm>

#include <sys/socket.h>

FTPAbort &FTPAbort::process()
{
    // Never destroyed: sockets are still forgotten while the statics go.
    static FTPAbort *const whole = new FTPAbort;
    return *whole;
}

void FTPAbort::abort()
{
    const std::lock_guard guard(lock_);
    aborted_ = true;
    // Shut down but not closed: the number stays with its owner, who closes it.
    for (const int fd : sockets_)
        ::shutdown(fd, SHUT_RDWR);
}

bool FTPAbort::aborted() const
{
    const std::lock_guard guard(lock_);
    return aborted_;
}

bool FTPAbort::watch(int fd)
{
    const std::lock_guard guard(lock_);
    if (aborted_)
        return false;
    sockets_.push_back(fd);
    return true;
}

void FTPAbort::forget(int fd)
{
    const std::lock_guard guard(lock_);
    std::erase(sockets_, fd);
}
