#include "core/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct Kept {
    std::mutex lock;
    std::vector<std::function<void()>> writes;
};

// Never destroyed: a journal made while the process ends may still register.
Kept &kept()
{
    static Kept *const made = new Kept;
    return *made;
}

} // namespace

void ProcessEnd::keep(std::function<void()> write)
{
    const std::lock_guard guard(kept().lock);
    kept().writes.push_back(std::move(write));
}

void ProcessEnd::finishWrites()
{
    std::vector<std::function<void()>> writes;
    {
        const std::lock_guard guard(kept().lock);
        writes.swap(kept().writes);
    }
    for (auto write = writes.rbegin(); write != writes.rend(); ++write)
        (*write)();
}

void ProcessEnd::now(int code)
{
    finishWrites();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check would otherwise run at exit, which is skipped here.
    __lsan_do_leak_check();
#endif
    std::_Exit(code);
}
