/*
 * Counts what each section of an archive holds, adding up the per-device lists for panels and
 * salvos.
 */
#include "sync/ConfigSelection.h"

#include "sync/ConfigArchive.h"

namespace {

template <typename Map>
int sumOfLengths(const Map &map)
{
    // Two devices with 3 and 2 entries give 5; an empty map gives 0.
    qsizetype total = 0;
    for (const auto &list : map)
        total += list.size();
    return int(total);
}

} // namespace

ConfigSelection::Counts ConfigSelection::counts(const ConfigArchive &archive)
{
    return {.devices = int(archive.routers.size()),
            .groups = archive.groups ? int(archive.groups->size()) : 0,
            .panels = sumOfLengths(archive.panels),
            .salvos = sumOfLengths(archive.salvos),
            .labels = int(archive.labels.size())};
}
