/*
 * Holds the pointer to the installed transfer service, null until install() is called, and empties
 * the sections of an archive that a selection leaves out.
 */
#include "sync/ConfigTransferService.h"

namespace {
ConfigTransferService *current = nullptr;
} // namespace

ConfigTransferService *ConfigTransferService::installed()
{
    return current;
}

void ConfigTransferService::install(ConfigTransferService *service)
{
    current = service;
}

ConfigArchive ConfigTransferService::restricted(ConfigArchive archive, const ConfigSelection &sections)
{
    if (!sections.devices)
        archive.routers.clear();
    if (!sections.groups)
        archive.groups.reset();
    if (!sections.panels) {
        archive.panels.clear();
        // An active panel is named by its identifier, which would point at nothing once the panels
        // are gone.
        archive.activePanels.clear();
    }
    if (!sections.salvos)
        archive.salvos.clear();
    if (!sections.labels)
        archive.labels.clear();
    return archive;
}
