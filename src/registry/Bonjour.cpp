#include "registry/Bonjour.h"

#include "registry/AvahiBonjour.h"

namespace {
Bonjour *installed = nullptr;
}

Bonjour &Bonjour::shared()
{
    if (installed)
        return *installed;
    // Made on first use, on the main thread, and kept for the life of the process: browsers
    // and resolutions under way must never outlive the daemon connection they run on.
    static AvahiBonjour *system = new AvahiBonjour;
    return *system;
}

void Bonjour::install(Bonjour *bonjour)
{
    installed = bonjour;
}

#include "moc_Bonjour.cpp"
