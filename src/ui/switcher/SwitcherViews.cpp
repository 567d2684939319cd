/*
 * Hands ViewServices three factories that build the switcher's widgets on demand. The header
 * control and the sheet meet only through the text "Switcher/MultiView": the control passes it to
 * openSheet and the sheet is registered under it, so the two must stay equal.
 */
#include "ui/switcher/SwitcherViews.h"

#include "registry/ConnectionStore.h"
#include "ui/design/ViewServices.h"
#include "ui/switcher/ATEMHeaderControls.h"
#include "ui/switcher/ATEMMultiViewSheet.h"
#include "ui/switcher/ATEMView.h"

namespace SwitcherViews {
void install(std::function<ConnectionStore &()> store)
{
    ViewServices &views = ViewServices::shared();
    views.kindPanels[DeviceKind::switcher] = [](RouterController &controller, QWidget *parent) -> QWidget * {
        return new ATEMView(controller, parent);
    };
    views.headerControls[DeviceKind::switcher] = [](RouterController &controller,
                                                    std::function<void(const QString &)> openSheet,
                                                    QWidget *parent) -> QWidget * {
        // Copies openSheet into the callback, because the parameter is gone once this factory
        // returns.
        return new ATEMHeaderControls(
            controller, [openSheet] { openSheet(QStringLiteral("Switcher/MultiView")); }, parent);
    };
    // Keeps the store function, not a store: it is called each time a sheet is made.
    views.deviceSheets[QStringLiteral("Switcher/MultiView")] = [store](RouterController &controller,
                                                                       QWidget *window) -> QDialog * {
        return new ATEMMultiViewSheet(controller, store().multiViewPresets(), window);
    };
}
} // namespace SwitcherViews
