// The SuperSource model's hot paths. A tween of 72 steps of 16 boxes within 100 µs; snap targets
// and correction for 16 boxes within 2 µs per drag movement; the layout store with 1,000 layouts
// loaded and saved after one change within 25 ms each; a folder of 1,000 four-box macro files
// imported within 250 ms of CPU. Each is judged against a floor measured in turn with it: the same
// boxes moved plainly step by step, the other boxes' edges listed and the nearest found by a plain
// scan, Qt's JSON reader over the store's file and its writer over the same document written to a
// file, and Qt's XML reader over the same macro files.
#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "drivers/switcher/supersource/SuperSourceSnap.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "drivers/switcher/supersource/SuperSourceTween.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/Floors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

// The plainest tween: each step a copy of the boxes with their position and size moved linearly.
QList<QList<SuperSourceBox>> plainSteps(const QList<SuperSourceBox> &from, const QList<SuperSourceBox> &to)
{
    QList<QList<SuperSourceBox>> steps;
    for (int step = 1; step <= 72; ++step) {
        QList<SuperSourceBox> boxes = from;
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            boxes[i].x += (to[i].x - from[i].x) * step / 72;
            boxes[i].y += (to[i].y - from[i].y) * step / 72;
            boxes[i].size += (to[i].size - from[i].size) * step / 72;
        }
        steps.append(boxes);
    }
    return steps;
}

void tweenOf72StepsOf16Boxes(benchmark::State &run)
{
    const QList<SuperSourceBox> from = sixteen(0);
    const QList<SuperSourceBox> to = sixteen(1);
    const SuperSourceAnimation animation{true, 1800, SuperSourceEasing::easeInOut};
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.timeBatch(
            20,
            [&] {
                const auto steps = SuperSourceTween::steps(from, to, animation);
                if (steps.size() != 72)
                    run.SkipWithError("not 72 steps");
                benchmark::DoNotOptimize(steps.data());
            },
            [&] { benchmark::DoNotOptimize(plainSteps(from, to).data()); });
        run.SetIterationTime(spent / 1e3);
    }
    // 0.1 ms where the plain steps takes 14.3 µs here.
    BenchFloor::atMost(run, turns, 0.1, 0.0143);
}
BENCHMARK(tweenOf72StepsOf16Boxes)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

// The plainest snap on one axis: the other boxes' two edges and centre listed, and the one nearest
// to the moved edge found by a scan.
double plainNearest(const QList<SuperSourceBox> &boxes, int moved, bool horizontal)
{
    QList<double> edges{0, 0.5, 1};
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        if (i == moved || !boxes[i].enabled)
            continue;
        const double at = double(horizontal ? boxes[i].x : boxes[i].y) / 3200 + 0.5;
        const double extent = double(boxes[i].size) / 1000;
        edges.append({at, at + extent / 2, at + extent});
    }
    const double edge = double(horizontal ? boxes[moved].x : boxes[moved].y) / 3200 + 0.5;
    double nearest = 2;
    for (const double target : std::as_const(edges))
        nearest = std::abs(target - edge) < std::abs(nearest - edge) ? target : nearest;
    return nearest - edge;
}

// What the canvas does on one drag movement: both axes' targets and corrections.
void snapOneDragMovement(benchmark::State &run)
{
    QList<SuperSourceBox> boxes = sixteen(0);
    qint64 x = 0;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.timeBatch(
            500,
            [&] {
                boxes[3].x = x++ % 400;
                const SuperSourceBox::Frame frame = boxes[3].normalizedFrame();
                const auto horizontal = SuperSourceSnap::correction(frame.x, frame.width,
                                                                    SuperSourceSnap::targets(boxes, 3, true));
                const auto vertical = SuperSourceSnap::correction(frame.y, frame.height,
                                                                  SuperSourceSnap::targets(boxes, 3, false));
                benchmark::DoNotOptimize(horizontal.delta + vertical.delta);
            },
            [&] {
                boxes[3].x = x++ % 400;
                benchmark::DoNotOptimize(plainNearest(boxes, 3, true) + plainNearest(boxes, 3, false));
            });
        run.SetIterationTime(spent / 1e3);
    }
    // 2 µs where the plain scan takes 1.4 µs here.
    BenchFloor::atMost(run, turns, 0.002, 0.0014);
}
BENCHMARK(snapOneDragMovement)->UseManualTime()->Iterations(BenchSmoke::times(300));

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
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.time(
            [&] {
                SuperSourceLayoutStore store(path);
                if (store.layouts().size() != 1000)
                    run.SkipWithError("the layouts did not load");
            },
            [&] { Floors::readJson(bytes); });
        run.SetIterationTime(spent / 1e3);
    }
    // 25 ms where Qt's reader takes 8.61 ms here over the same file.
    BenchFloor::atMost(run, turns, 25, 8.61);
}
BENCHMARK(layoutStoreLoadOf1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(60));

void layoutStoreSaveAfterOneChange(benchmark::State &run)
{
    QTemporaryDir folder;
    SuperSourceLayoutStore store(folder.path() + QStringLiteral("/supersource-layouts.json"));
    store.add(thousandLayouts());
    const QUuid id = store.layouts()[500].id;
    QFile file(folder.path() + QStringLiteral("/supersource-layouts.json"));
    file.open(QIODevice::ReadOnly);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QString plainPath = folder.path() + QStringLiteral("/plain.json");
    int turn = 0;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.time([&] { store.rename(id, QStringLiteral("Renamed %1").arg(turn++)); },
                                        [&] {
                                            QSaveFile out(plainPath);
                                            out.open(QIODevice::WriteOnly);
                                            out.write(document.toJson(QJsonDocument::Compact));
                                            out.commit();
                                        });
        run.SetIterationTime(spent / 1e3);
    }
    // 25 ms where Qt's writer and a saved file takes 10.6 ms here for the same document.
    BenchFloor::atMost(run, turns, 25, 10.6);
}
BENCHMARK(layoutStoreSaveAfterOneChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(60));

// The plainest reading of a folder of macros: each file read and every token of it read by Qt's
// XML reader, its attributes' values looked at.
void plainXmlRead(const QString &path)
{
    qsizetype values = 0;
    const QStringList names = QDir(path).entryList({QStringLiteral("*.xml")}, QDir::Files);
    for (const QString &name : names) {
        QFile file(path + u'/' + name);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(file.readAll());
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement) {
                for (const QXmlStreamAttribute &attribute : reader.attributes())
                    values += attribute.value().size();
            }
        }
    }
    benchmark::DoNotOptimize(values);
}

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
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.time(
            [&] {
                const H2RMacroImport::Result result = H2RMacroImport::layouts(folder.path());
                if (result.layouts.size() != 1000)
                    run.SkipWithError("not every macro was imported");
            },
            [&] { plainXmlRead(folder.path()); });
        run.SetIterationTime(spent / 1000);
    }
    // 250 ms where Qt's reader takes 85 ms here over the same files.
    BenchFloor::atMost(run, turns, 250, 85);
}
BENCHMARK(importFolderOf1000Macros)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(10));

} // namespace
