#include "ui/offload/OffloadViews.h"

#include "registry/ConnectionStore.h"
#include "ui/design/ViewServices.h"
#include "ui/offload/HyperDeckTransportView.h"

namespace OffloadViews {

void install(std::function<ConnectionStore &()> store)
{
    ViewServices::shared().kindPanels[DeviceKind::transfer] = [store](RouterController &controller,
                                                                      QWidget *parent) -> QWidget * {
        return new HyperDeckTransportView(controller, &store(), parent);
    };
}

} // namespace OffloadViews
