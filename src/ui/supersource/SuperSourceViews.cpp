#include "ui/supersource/SuperSourceViews.h"

#include "registry/ConnectionStore.h"
#include "ui/design/ViewServices.h"
#include "ui/supersource/SuperSourceView.h"

namespace SuperSourceViews {

void install(std::function<ConnectionStore &()> store, SuperSourceLayoutStore *layouts)
{
    ViewServices::shared().kindPanels[DeviceKind::superSource] =
        [store, layouts](RouterController &controller, QWidget *parent) -> QWidget * {
        return new SuperSourceView(controller, layouts, &store(), parent);
    };
}

} // namespace SuperSourceViews
