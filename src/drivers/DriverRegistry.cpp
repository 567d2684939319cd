#include "drivers/DriverRegistry.h"

#include "core/DriverFactory.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/panel/CanonControllerDemoDriver.h"
#include "drivers/camera/panel/CanonControllerDriver.h"
#include "drivers/camera/panel/PanasonicControllerDemoDriver.h"
#include "drivers/camera/panel/PanasonicControllerDriver.h"
#include "drivers/camera/panel/SonyControllerDemoDriver.h"
#include "drivers/camera/panel/SonyControllerDriver.h"
#include "drivers/deck/DeckGroupDriver.h"
#include "drivers/deck/HyperDeckDemoDriver.h"
#include "drivers/deck/HyperDeckDriver.h"
#include "drivers/deck/KiProDriver.h"
#include "drivers/devices/CaptureDemoDriver.h"
#include "drivers/devices/CaptureDriver.h"
#include "drivers/devices/ImageProDemoDriver.h"
#include "drivers/devices/ImageProDriver.h"
#include "drivers/devices/MediaPlayerDemoDriver.h"
#include "drivers/devices/PJLinkDemoDriver.h"
#include "drivers/devices/PJLinkDriver.h"
#include "drivers/devices/TeranexDemoDriver.h"
#include "drivers/devices/TeranexDriver.h"
#include "drivers/router/custom/CustomDeviceDriver.h"
#include "drivers/router/extron/ExtronSISDriver.h"
#include "drivers/router/kumo/KumoDriver.h"
#include "drivers/router/lw3/LightwareDriver.h"
#include "drivers/router/quartz/QuartzDriver.h"
#include "drivers/router/rcp3/UtahRCP3Driver.h"
#include "drivers/router/simulator/MultiViewDemoDriver.h"
#include "drivers/router/simulator/SimulatorDriver.h"
#include "drivers/router/swp08/SWP08Driver.h"
#include "drivers/router/videohub/VideohubDriver.h"
#include "drivers/switcher/ATEMDemoDriver.h"
#include "drivers/switcher/ATEMDriver.h"
#include "drivers/switcher/ATEMSuperSource.h"
#include "drivers/switcher/SuperSourceDemoDriver.h"
#include "offload/HyperDeckTransportDemoDriver.h"
#include "offload/HyperDeckTransportDriver.h"

void DriverRegistry::registerAll()
{
    DriverFactory::registerDriver(DriverFactory::DriverType::simulator, [](const RouterConnection &c) {
        return std::make_unique<SimulatorDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::multiViewDemo, [](const RouterConnection &c) {
        return std::make_unique<MultiViewDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::kumo,
                                  [](const RouterConnection &c) { return std::make_unique<KumoDriver>(c); });
    DriverFactory::registerDriver(DriverFactory::DriverType::videohub, [](const RouterConnection &c) {
        return std::make_unique<VideohubDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::customDevice, [](const RouterConnection &c) {
        return std::make_unique<CustomDeviceDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::lightware, [](const RouterConnection &c) {
        return std::make_unique<LightwareDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::extronSIS, [](const RouterConnection &c) {
        return std::make_unique<ExtronSISDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::utahRCP3, [](const RouterConnection &c) {
        return std::make_unique<UtahRCP3Driver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::swp08,
                                  [](const RouterConnection &c) { return std::make_unique<SWP08Driver>(c); });
    DriverFactory::registerDriver(DriverFactory::DriverType::quartz, [](const RouterConnection &c) {
        return std::make_unique<QuartzDriver>(c);
    });
    // Every switcher session gets the SuperSource writer; then the SuperSource keys work.
    ATEMSuperSource::install();
    DriverFactory::registerDriver(DriverFactory::DriverType::atem,
                                  [](const RouterConnection &c) { return std::make_unique<ATEMDriver>(c); });
    DriverFactory::registerDriver(DriverFactory::DriverType::atemDemo, [](const RouterConnection &c) {
        return std::make_unique<ATEMDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::superSourceDemo, [](const RouterConnection &c) {
        return std::make_unique<SuperSourceDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck, [](const RouterConnection &c) {
        return std::make_unique<HyperDeckDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckDemo, [](const RouterConnection &c) {
        return std::make_unique<HyperDeckDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::kiPro,
                                  [](const RouterConnection &c) { return std::make_unique<KiProDriver>(c); });
    DriverFactory::registerDriver(DriverFactory::DriverType::deckGroup, [](const RouterConnection &) {
        return std::make_unique<DeckGroupDriver>();
    });
    DriverFactory::registerDriver(
        DriverFactory::DriverType::hyperDeckTransport,
        [](const RouterConnection &c) { return std::make_unique<HyperDeckTransportDriver>(c); });
    DriverFactory::registerDriver(
        DriverFactory::DriverType::hyperDeckTransportDemo,
        [](const RouterConnection &c) { return std::make_unique<HyperDeckTransportDemoDriver>(c); });
    DriverFactory::registerDriver(DriverFactory::DriverType::camera, [](const RouterConnection &c) {
        return std::make_unique<CameraDriver>(c);
    });
    DriverFactory::registerDriver(
        DriverFactory::DriverType::canonControllerDemo,
        [](const RouterConnection &c) { return std::make_unique<CanonControllerDemoDriver>(c); });
    DriverFactory::registerDriver(
        DriverFactory::DriverType::panasonicControllerDemo,
        [](const RouterConnection &c) { return std::make_unique<PanasonicControllerDemoDriver>(c); });
    DriverFactory::registerDriver(
        DriverFactory::DriverType::sonyControllerDemo,
        [](const RouterConnection &c) { return std::make_unique<SonyControllerDemoDriver>(c); });
    DriverFactory::registerDriver(
        DriverFactory::DriverType::panasonicController,
        [](const RouterConnection &c) { return std::make_unique<PanasonicControllerDriver>(c); });
    DriverFactory::registerDriver(DriverFactory::DriverType::canonController, [](const RouterConnection &c) {
        return std::make_unique<CanonControllerDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController, [](const RouterConnection &c) {
        return std::make_unique<SonyControllerDriver>(c, SonyControllerDiscovery::port);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::pjLink, [](const RouterConnection &c) {
        return std::make_unique<PJLinkDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::pjLinkDemo, [](const RouterConnection &c) {
        return std::make_unique<PJLinkDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::teranex, [](const RouterConnection &c) {
        return std::make_unique<TeranexDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::teranexDemo, [](const RouterConnection &c) {
        return std::make_unique<TeranexDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::capture, [](const RouterConnection &c) {
        return std::make_unique<CaptureDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::captureDemo, [](const RouterConnection &c) {
        return std::make_unique<CaptureDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::mediaPlayerDemo, [](const RouterConnection &c) {
        return std::make_unique<MediaPlayerDemoDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::imagePro, [](const RouterConnection &c) {
        return std::make_unique<ImageProDriver>(c);
    });
    DriverFactory::registerDriver(DriverFactory::DriverType::imageProDemo, [](const RouterConnection &c) {
        return std::make_unique<ImageProDemoDriver>(c);
    });
}
