#include "ui/deck/DeckViews.h"

#include "registry/ConnectionStore.h"
#include "ui/deck/HyperDeckView.h"
#include "ui/design/ViewServices.h"

namespace DeckViews {

void install(std::function<ConnectionStore &()> store)
{
    ViewServices::shared().kindPanels[DeviceKind::deck] = [store](RouterController &controller,
                                                                  QWidget *parent) -> QWidget * {
        return new HyperDeckView(controller, &store(), parent);
    };
}

} // namespace DeckViews
