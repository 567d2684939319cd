#include "ui/sidebar/SidebarRegistration.h"

#include "ui/design/ViewServices.h"
#include "ui/sidebar/RouterSidebar.h"

namespace SidebarRegistration {

void install()
{
    ViewServices::shared().sidebar = [](ConnectionStore &store, QWidget *parent) -> QWidget * {
        return new RouterSidebar(store, parent);
    };
}

} // namespace SidebarRegistration
