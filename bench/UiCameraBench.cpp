// The camera panel's main-thread costs: a held joystick drag, position reports, a colour slider
// move and the first paint of a head with many presets.
#include "../tests/drivers/camera/VISCAHeadFixture.h"

#include "control/RouterController.h"
#include "core/CameraPresetStore.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/MockCameraController.h"
#include "drivers/camera/VISCACommands.h"
#include "support/FakeClock.h"
#include "ui/camera/CameraColorCard.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraPadCard.h"
#include "ui/camera/CameraPresetModel.h"
#include "ui/camera/CameraPresetsCard.h"
#include "ui/camera/CameraView.h"
#include "ui/camera/HoldButton.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// A connected rig and its panel on fake time.
struct Rig {
    FakeClock clock;
    std::unique_ptr<VISCAHeadFixture> head;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<CameraView> view;

    explicit Rig(bool visca)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        Clock::install(&clock);
        DriverRegistry::registerAll();
        RouterConnection row;
        row.name = QStringLiteral("Rig");
        if (visca) {
            head = std::make_unique<VISCAHeadFixture>();
            row.vendor = RouterVendor::viscaCamera;
            row.host = QStringLiteral("127.0.0.1");
            row.port = head->tcpPort();
        } else {
            row.vendor = RouterVendor::simulator;
            row.simulates = RouterVendor::viscaCamera;
        }
        controller = std::make_unique<RouterController>(row, nullptr, nullptr, nullptr);
        controller->connect();
        QTest::qWaitFor(
            [&] {
                clock.advance(50);
                return controller->isConnected() && controller->deviceConfig().raw.contains("camera.online");
            },
            5000);
        view = std::make_unique<CameraView>(*controller, nullptr);
        view->resize(1200, 900);
        view->show();
        QCoreApplication::processEvents();
    }
    ~Rig()
    {
        view.reset();
        controller.reset();
        Clock::install(nullptr);
    }
};

void joystickDrag(benchmark::State &state)
{
    Rig rig(true);
    HoldButton *up = rig.view->padCard()->button(PTZDirection::up);
    QTest::mousePress(up, Qt::LeftButton);
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % 500;
        QTest::mouseMove(up, QPoint(x, -x));
    }
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(x, -x));
    const QByteArray drive = VISCACommands::frame(1, VISCACommands::move(PTZDirection::up, 8, 8, {}));
    QTest::qWaitFor([&] { return rig.head->messages().contains(drive); }, 2000);
    QTest::qWait(20);
    state.counters["drives"] = double(rig.head->messages().count(drive));
}
BENCHMARK(joystickDrag)->Iterations(1000)->Unit(benchmark::kMillisecond);

void positionReport(benchmark::State &state)
{
    Rig rig(false);
    auto *head = static_cast<MockCameraController *>(
        static_cast<CameraDriver *>(rig.controller->driver())->controller());
    head->move(PTZDirection::upRight, 8, 8);
    for (auto _ : state) {
        head->step();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    state.counters["layouts"] = rig.view->layoutBuilds();
}
BENCHMARK(positionReport)->Unit(benchmark::kMillisecond);

void colourSliderMove(benchmark::State &state)
{
    Rig rig(false);
    QSlider *slider = rig.view->colorCard()->rows().first().slider;
    slider->setSliderDown(true);
    int value = 0;
    for (auto _ : state) {
        value = (value + 1) % 256;
        slider->setValue(value);
        slider->repaint();
    }
    slider->setSliderDown(false);
}
BENCHMARK(colourSliderMove)->Unit(benchmark::kMillisecond);

void firstPaintOf255Presets(benchmark::State &state)
{
    CameraPresetStore store;
    CameraFacts facts;
    facts.capabilities.presetCount = 255;
    facts.connected = true;
    for (auto _ : state) {
        RouterConnection row;
        RouterController controller(row, nullptr, nullptr, nullptr);
        CameraMotion motion(controller);
        CameraPresetsCard card(motion, &store);
        card.resize(700, 400);
        card.show(facts);
        card.grab();
    }
}
BENCHMARK(firstPaintOf255Presets)->Unit(benchmark::kMillisecond);

void renameRepaintsOneRow(benchmark::State &state)
{
    CameraPresetStore store;
    CameraFacts facts;
    facts.presetScope = QUuid::createUuid();
    facts.capabilities.presetCount = 255;
    RouterConnection row;
    RouterController controller(row, nullptr, nullptr, nullptr);
    CameraMotion motion(controller);
    CameraPresetsCard card(motion, &store);
    card.show(facts);
    QSignalSpy changed(card.presetModel(), &QAbstractItemModel::dataChanged);
    int n = 0;
    for (auto _ : state) {
        store.rename({7, QString()}, QStringLiteral("Name %1").arg(++n), facts.presetScope, 255);
        card.show(facts);
    }
    state.counters["rowsPerRename"] = double(changed.size()) / double(state.iterations());
}
BENCHMARK(renameRepaintsOneRow)->Unit(benchmark::kMillisecond);

} // namespace
