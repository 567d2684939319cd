// Loaded into the real application by its quit check (LD_PRELOAD): the lookup of a name ending in
// ".never.invalid" hangs for good, as a resolver that never answers does, and says so on the
// standard error; every other lookup, and every address given in digits, goes on to the system's.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace {

bool hangs(const char *node, const addrinfo *hints)
{
    if (!node || (hints && (hints->ai_flags & AI_NUMERICHOST)))
        return false;
    return std::string_view(node).ends_with(".never.invalid");
}

} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **found)
{
    if (hangs(node, hints)) {
        std::fprintf(stderr, "hanging lookup: %s\n", node);
        std::fflush(stderr);
        for (;;)
            ::pause();
    }
    using Lookup = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto system = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return system(node, service, hints, found);
}
