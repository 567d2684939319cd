/*
 * Registers three factory functions in the shared view services, so code that asks for a compact
 * view gets the phone classes without including them. Each call of a factory builds a new object
 * under the parent it is given, and a repeated install just overwrites the slots.
 */
#include "ui/compact/CompactViews.h"

#include "ui/compact/PhoneDeviceSheet.h"
#include "ui/compact/PhoneRoutingView.h"
#include "ui/compact/PhoneUndoMenuButton.h"
#include "ui/design/ViewServices.h"

namespace CompactViews {
void install()
{
    ViewServices &views = ViewServices::shared();
    views.compactRouting = [](RouterController &controller, QWidget *parent) -> QWidget * {
        return new PhoneRoutingView(controller, parent);
    };
    views.deviceSheets[QStringLiteral("Phone/DeviceInfo")] = [](RouterController &controller,
                                                                QWidget *window) -> QDialog * {
        return new PhoneDeviceSheet(controller, window);
    };
    views.compactUndoAction = [](RouterController &controller, QObject *parent) -> QAction * {
        return new PhoneUndoMenuButton(controller, parent);
    };
}
} // namespace CompactViews
