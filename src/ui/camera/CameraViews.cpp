#include "ui/camera/CameraViews.h"

#include "registry/ConnectionStore.h"
#include "ui/camera/CameraHeaderControls.h"
#include "ui/camera/CameraView.h"
#include "ui/design/ViewServices.h"

namespace CameraViews {

void install(std::function<ConnectionStore &()> store)
{
    ViewServices &views = ViewServices::shared();
    views.kindPanels[DeviceKind::camera] = [store](RouterController &controller,
                                                   QWidget *parent) -> QWidget * {
        return new CameraView(controller, &store().cameraPresets(), parent);
    };
    views.headerControls[DeviceKind::camera] =
        [](RouterController &controller, std::function<void(const QString &)>, QWidget *parent) -> QWidget * {
        return new CameraHeaderControls(controller, parent);
    };
}

} // namespace CameraViews
