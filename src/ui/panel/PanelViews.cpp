#include "ui/panel/PanelViews.h"

#include "ui/design/ViewServices.h"
#include "ui/panel/DevicePanelHost.h"

void registerPanelViews(std::function<ConnectionStore &()> store)
{
    ViewServices::shared().devicePanel = [store = std::move(store)](RouterController &controller,
                                                                    QWidget *parent) {
        return new DevicePanelHost(controller, &store(), parent);
    };
}
