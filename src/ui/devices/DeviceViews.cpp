/*
 * Fills the shared table of panel factories for the device kinds handled here, so that a panel is
 * built by calling the entry of its kind with a controller and a parent. Entries are plain
 * assignments, so installing again replaces them. The converter entry also looks at the
 * connection's vendor, and the custom entry alone needs the connection store.
 */
#include "ui/devices/DeviceViews.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "ui/design/ViewServices.h"
#include "ui/devices/CaptureCardView.h"
#include "ui/devices/CustomDeviceView.h"
#include "ui/devices/ImageProView.h"
#include "ui/devices/MediaPlayerView.h"
#include "ui/devices/MultiViewView.h"
#include "ui/devices/ProjectorView.h"
#include "ui/devices/TeranexView.h"

namespace DeviceViews {

namespace {
// A converter is an Image Pro processor when its vendor, or the vendor a simulation imitates, is.
bool isImagePro(const RouterConnection &connection)
{
    // A simulator with nothing to imitate keeps its own vendor and is no Image Pro; one that
    // imitates barcoImagePro counts as one.
    const RouterVendor vendor = connection.vendor == RouterVendor::simulator && connection.simulates
        ? *connection.simulates
        : connection.vendor;
    return vendor == RouterVendor::barcoImagePro;
}
} // namespace

void install(std::function<ConnectionStore &()> store)
{
    ViewServices &views = ViewServices::shared();
    views.kindPanels[DeviceKind::projector] = [](RouterController &controller, QWidget *parent) -> QWidget * {
        return new ProjectorView(controller, parent);
    };
    views.kindPanels[DeviceKind::converter] = [](RouterController &controller, QWidget *parent) -> QWidget * {
        // The vendor is read when the panel is built, so an existing panel object does not change
        // type if the vendor changes later.
        if (isImagePro(controller.connection()))
            return new ImageProView(controller, parent);
        return new TeranexView(controller, parent);
    };
    views.kindPanels[DeviceKind::multiView] = [](RouterController &controller, QWidget *parent) -> QWidget * {
        return new MultiViewView(controller, parent);
    };
    views.kindPanels[DeviceKind::captureCard] = [](RouterController &controller,
                                                   QWidget *parent) -> QWidget * {
        return new CaptureCardView(controller, parent);
    };
    views.kindPanels[DeviceKind::mediaPlayer] = [](RouterController &controller,
                                                   QWidget *parent) -> QWidget * {
        return new MediaPlayerView(controller, parent);
    };
    // The function is copied into the entry and called only when a custom panel is built, so the
    // store must exist then, not at install time.
    views.kindPanels[DeviceKind::custom] = [store](RouterController &controller,
                                                   QWidget *parent) -> QWidget * {
        return new CustomDeviceView(controller, store().commandStore(), parent);
    };
}

} // namespace DeviceViews
