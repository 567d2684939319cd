#include "app/views/AppViews.h"

#include "ui/adddevice/AddDeviceViews.h"
#include "ui/camera/CameraViews.h"
#include "ui/compact/CompactViews.h"
#include "ui/controller/ControllerViews.h"
#include "ui/deck/DeckViews.h"
#include "ui/devices/DeviceViews.h"
#include "ui/editor/RouterEditorDialog.h"
#include "ui/group/GroupViews.h"
#include "ui/offload/OffloadViews.h"
#include "ui/panel/PanelViews.h"
#include "ui/presets/PresetViews.h"
#include "ui/routelog/RouteLogViews.h"
#include "ui/sidebar/SidebarRegistration.h"
#include "ui/supersource/SuperSourceViews.h"
#include "ui/switcher/SwitcherViews.h"

void AppViews::install(std::function<ConnectionStore &()> store, SuperSourceLayoutStore *superSourceLayouts)
{
    SidebarRegistration::install();
    AddDeviceViews::install();
    PresetViews::install();
    RouteLogViews::install();
    RouterEditorDialog::registerWithViews();
    registerPanelViews(store);
    SwitcherViews::install(store);
    CameraViews::install(store);
    DeviceViews::install(store);
    DeckViews::install(store);
    SuperSourceViews::install(store, superSourceLayouts);
    CompactViews::install();
    GroupViews::install();
    ControllerViews::install(store);
    OffloadViews::install(store);
}
