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
#include "support/BenchSmoke.h"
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
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

// A head reporting its position 30 times a second.
constexpr qint64 CameraMotionReportMs = 33;

// A connected rig and its panel on fake time.
struct Rig {
    // The global clock points at this member and the destructor uninstalls it, so rigs must not
    // overlap: the first to go would take the fake clock from the other.
    FakeClock clock;
    std::unique_ptr<VISCAHeadFixture> head;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<CameraView> view;

    // With visca true the panel talks to a fixture head over TCP, on the port that the fixture
    // reports; with false the simulator vendor plays the camera. Either way the rig is online and
    // its panel shown on return.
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
        // The 5000 ms limit is real time, while each poll moves the fake clock on by 50 ms. Being
        // connected is not enough: the settings must also hold camera.online before the panel is
        // built on them.
        const bool ready = QTest::qWaitFor(
            [&] {
                clock.advance(50);
                return controller->isConnected() && controller->deviceConfig().raw.contains("camera.online");
            },
            5000);
        if (!ready)
            qFatal("The simulated camera did not come online.");
        view = std::make_unique<CameraView>(*controller, nullptr);
        view->resize(1200, 900);
        view->show();
        QCoreApplication::processEvents();
    }
    ~Rig()
    {
        // The view is built on the controller, so it goes first, and the controller goes while the
        // fake clock is still installed. The fixture head is destroyed after this body and so
        // outlives its client.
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
    // The head's command pump runs on fake time: let it send the drive before the release.
    const QByteArray drive = VISCACommands::frame(1, VISCACommands::move(PTZDirection::up, 8, 8, {}));
    // The whole frame must match, speeds included. If none arrives within 2 seconds of real time,
    // the counter reads 0 and the run still finishes.
    const bool sent = QTest::qWaitFor(
        [&] {
            rig.clock.advance(10);
            return rig.head->messages().contains(drive);
        },
        2000);
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(x, -x));
    state.counters["drives"] = sent ? double(rig.head->messages().count(drive)) : 0;
}
BENCHMARK(joystickDrag)->Iterations(BenchSmoke::times(1000))->Unit(benchmark::kMillisecond);

void positionReport(benchmark::State &state)
{
    Rig rig(false);
    // Neither cast is checked: they rely on Rig(false) having picked the simulator, so the two
    // must change together.
    auto *head = static_cast<MockCameraController *>(
        static_cast<CameraDriver *>(rig.controller->driver())->controller());
    head->move(PTZDirection::upRight, 8, 8);
    QLabel *pan = rig.view->padCard()->readout(QStringLiteral("camera.pan"));
    int shown = 0;
    QString last;
    // Turn 20 sends the head down-left and turn 40 up-right again, so after the first leg a
    // direction holds for 20 reports, 20 × 33 = 660 ms of fake time.
    int turn = 0;
    for (auto _ : state) {
        // The head sweeps back and forth, so that it never rests at an end stop.
        if (++turn % 20 == 0)
            head->move(turn % 40 == 0 ? PTZDirection::upRight : PTZDirection::downLeft, 8, 8);
        // One report of the moving head, through the driver, the controller's settings and the panel.
        rig.clock.advance(CameraMotionReportMs);
        QCoreApplication::processEvents();
        // The exchange stores the new text and hands back the previous one. Since last starts
        // empty, a readout that already has text counts once on the first pass.
        if (pan->text() != std::exchange(last, pan->text()))
            ++shown;
    }
    head->stop();
    state.counters["layouts"] = rig.view->layoutBuilds();
    state.counters["readoutsShown"] = shown;
}
BENCHMARK(positionReport)->Unit(benchmark::kMillisecond);

void colourSliderMove(benchmark::State &state)
{
    Rig rig(false);
    QSlider *slider = rig.view->colorCard()->rows().first().slider;
    slider->setSliderDown(true);
    int value = 0;
    for (auto _ : state) {
        // Runs 1 to 255, then 0, because QSlider ignores a value it already has: a repeated value
        // would send no signal and time only the repaint.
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
    // The card takes its state from these facts, not from the controllers below, which are never
    // told to connect.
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
    // Attached after the first show, so that filling the model is not counted as a change.
    QSignalSpy changed(card.presetModel(), &QAbstractItemModel::dataChanged);
    int n = 0;
    for (auto _ : state) {
        // The counter makes each name new, and the scope is the one in the facts, so the card
        // looks where the rename was stored.
        store.rename({7, QString()}, QStringLiteral("Name %1").arg(++n), facts.presetScope, 255);
        card.show(facts);
    }
    // Each dataChanged signal counts as one, whatever range of rows it covers.
    state.counters["rowsPerRename"] = double(changed.size()) / double(state.iterations());
}
BENCHMARK(renameRepaintsOneRow)->Unit(benchmark::kMillisecond);

} // namespace
