#pragma once

#include "core/RouterConnection.h"
#include "groups/CommandStore.h"
#include "groups/DeviceGroup.h"
#include "groups/LabelStore.h"
#include "groups/MultiViewPreset.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

#include <QList>

// Everything needed to put a removed device back: its record and place in the list, its marks,
// and its data in the per-device stores and groups. The maps hold at most the device's own key.
// Camera preset names, passwords, links and the live session are not kept: removal deletes the
// first three for good.
struct DeletionSnapshot {
    RouterConnection connection;
    int index = 0;
    bool wasEphemeral = false;
    bool wasSelected = false;
    PanelStore::PanelMap panels;
    PanelStore::ActiveMap activePanels;
    SalvoStore::Map salvos;
    LabelStore::Map labels;
    CommandStore::Map commands;
    QList<MultiViewPreset> multiViewPresets;
    QList<DeviceGroup> memberships;

    bool operator==(const DeletionSnapshot &) const = default;
};
