// The SuperSource model's hot paths. A tween of 72 steps of 16 boxes within 100 µs; snap targets
// and correction for 16 boxes within 2 µs per drag movement; the layout store with 1,000 layouts
// loaded and saved after one change within 25 ms each; a folder of 1,000 four-box macro files
// imported within 250 ms of CPU.
#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "drivers/switcher/supersource/SuperSourceSnap.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "drivers/switcher/supersource/SuperSourceTween.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QList<SuperSourceBox> sixteen(qint64 shift)
{
    QList<SuperSourceBox> boxes;
    for (int i = 0; i < 16; ++i) {
        SuperSourceBox box;
        box.enabled = (i + shift) % 3 != 0;
        box.source = i + 1;
        box.x = -1500 + 200 * i + shift;
        box.y = -800 + 100 * i - shift;
        box.size = 250 + 10 * i;
        box.cropped = i % 2 == 0;
        box.cropLeft = 100 * i;
        boxes.append(box);
    }
    return boxes;
}

void tweenOf72StepsOf16Boxes(benchmark::State &run)
{
    const QList<SuperSourceBox> from = sixteen(0);
    const QList<SuperSourceBox> to = sixteen(1);
    const SuperSourceAnimation animation{true, 1800, SuperSourceEasing::easeInOut};
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : run) {
        const auto steps = SuperSourceTween::steps(from, to, animation);
        if (steps.size() != 72)
            run.SkipWithError("not 72 steps");
        benchmark::DoNotOptimize(steps.data());
    }
    BenchTarget::atMost(run, BenchTarget::meanCpuMs(run, start), 0.1);
}
BENCHMARK(tweenOf72StepsOf16Boxes)->Unit(benchmark::kMicrosecond);

// What the canvas does on one drag movement: both axes' targets and corrections.
void snapOneDragMovement(benchmark::State &run)
{
    QList<SuperSourceBox> boxes = sixteen(0);
    qint64 x = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : run) {
        boxes[3].x = x++ % 400;
        const SuperSourceBox::Frame frame = boxes[3].normalizedFrame();
        const auto horizontal =
            SuperSourceSnap::correction(frame.x, frame.width, SuperSourceSnap::targets(boxes, 3, true));
        const auto vertical =
            SuperSourceSnap::correction(frame.y, frame.height, SuperSourceSnap::targets(boxes, 3, false));
        benchmark::DoNotOptimize(horizontal.delta + vertical.delta);
    }
    BenchTarget::atMost(run, BenchTarget::meanCpuMs(run, start), 0.002);
}
BENCHMARK(snapOneDragMovement);

QList<SuperSourceLayout> thousandLayouts()
{
    QList<SuperSourceLayout> layouts;
    for (int i = 0; i < 1000; ++i) {
        SuperSourceLayout layout = SuperSourceTemplate::all()[i % 11];
        layout.id = QUuid::createUuid();
        layout.name = QStringLiteral("Layout %1").arg(i);
        layout.group = QStringLiteral("Group %1").arg(i % 20);
        if (i % 4 == 0)
            layout.art = SuperSourceArt{3010, 3011, 1, true, 500, 700, false};
        layouts.append(layout);
    }
    return layouts;
}

void layoutStoreLoadOf1000(benchmark::State &run)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/supersource-layouts.json");
    SuperSourceLayoutStore(path).add(thousandLayouts());
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : run) {
        SuperSourceLayoutStore store(path);
        if (store.layouts().size() != 1000)
            run.SkipWithError("the layouts did not load");
    }
    BenchTarget::atMost(run, BenchTarget::meanCpuMs(run, start), 25);
}
BENCHMARK(layoutStoreLoadOf1000)->Unit(benchmark::kMillisecond);

void layoutStoreSaveAfterOneChange(benchmark::State &run)
{
    QTemporaryDir folder;
    SuperSourceLayoutStore store(folder.path() + QStringLiteral("/supersource-layouts.json"));
    store.add(thousandLayouts());
    const QUuid id = store.layouts()[500].id;
    int turn = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : run)
        store.rename(id, QStringLiteral("Renamed %1").arg(turn++));
    BenchTarget::atMost(run, BenchTarget::meanCpuMs(run, start), 25);
}
BENCHMARK(layoutStoreSaveAfterOneChange)->Unit(benchmark::kMillisecond);

void importFolderOf1000Macros(benchmark::State &run)
{
    QTemporaryDir folder;
    for (int i = 0; i < 1000; ++i) {
        SuperSourceLayout layout = SuperSourceTemplate::all()[i % 11];
        for (SuperSourceBox &box : layout.boxes)
            box.source = 1 + i % 8;
        layout.name = QStringLiteral("Macro %1").arg(i);
        QFile file(folder.path() + QStringLiteral("/macro-%1.xml").arg(i));
        if (!file.open(QIODevice::WriteOnly))
            run.SkipWithError("could not write the folder");
        file.write(H2RMacroImport::xmlMacro(layout, 0).toUtf8());
    }
    std::vector<double> times;
    for (auto _ : run) {
        const double start = BenchTarget::threadCpuMs();
        const H2RMacroImport::Result result = H2RMacroImport::layouts(folder.path());
        const double spent = BenchTarget::threadCpuMs() - start;
        run.SetIterationTime(spent / 1000);
        times.push_back(spent);
        if (result.layouts.size() != 1000)
            run.SkipWithError("not every macro was imported");
    }
    BenchTarget::atMost(run, BenchTarget::median(times), 250);
}
BENCHMARK(importFolderOf1000Macros)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(10));

} // namespace
