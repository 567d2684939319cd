#pragma once

#include <sys/resource.h>
#include <unistd.h>

// A hostile peer stands for a device on another computer, whose processor is its own: its threads
// run at the lowest priority, so that on a small machine what the application's main thread is
// timed at is the application's own work and not the peer's flooding.
inline void runAsAPeer()
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}
