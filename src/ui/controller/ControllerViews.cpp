/*
 * Stores a factory in the shared panel table; each call builds a new ControllerView under the
 * given parent.
 */
#include "ui/controller/ControllerViews.h"

#include "links/engine/LinkEngine.h"
#include "ui/controller/ControllerView.h"
#include "ui/design/ViewServices.h"

namespace ControllerViews {

void install(std::function<ConnectionStore &()> store)
{
    // Captures store by copy and calls it per panel, not during install().
    ViewServices::shared().kindPanels[DeviceKind::controller] = [store](RouterController &controller,
                                                                        QWidget *parent) -> QWidget * {
        return new ControllerView(controller, store(), LinkEngine::installed(), parent);
    };
}

} // namespace ControllerViews
