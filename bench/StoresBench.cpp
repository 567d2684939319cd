// Loading and saving the per-device stores at their largest sizes: 4096 label overrides per
// side, 500 salvos of 4096 routes, 200 links. Each store is made once from its file (load) and
// rewritten once after a change (save). Each runs in the temporary folder (on disk, as the store
// folder is) and in a folder in memory (/dev/shm), which leaves out the disk's flush of the
// written file and shows the time of the code itself.
#include "groups/LabelStore.h"
#include "groups/SalvoStore.h"
#include "links/LinkStore.h"
#include "support/BenchSmoke.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Smaller stores in a smoke run, which only shows that each loads and saves.
const int portCount = BenchSmoke::size(4096, 256);
// The salvo file grows with both counts: 500 salvos of 4096 routes make 2,048,000 routes, while a
// smoke run writes 20 × 256 = 5,120.
const int salvoCount = BenchSmoke::size(500, 20);
const int linkCount = BenchSmoke::size(200, 10);

// The stores are filled and read back under this one id. The salvo case needs that match, since it
// asks for the first salvo of this device.
const QUuid device = QUuid::fromString(QLatin1StringView("0A1B2C3D-0000-4000-8000-000000000001"));

enum class Folder { disk, memory };

// The caller owns the folder, and its files are deleted when the returned object goes. It must
// therefore outlive every store opened on a path inside it.
std::unique_ptr<QTemporaryDir> folder(Folder where)
{
    // The six X's are replaced with random characters, so runs side by side get separate folders.
    // Where /dev/shm is absent the folder is not valid, and the benchmark is skipped.
    if (where == Folder::memory)
        return std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/vantrel-bench-XXXXXX"));
    return std::make_unique<QTemporaryDir>();
}

QString filled(QTemporaryDir &dir, const QString &name, const std::function<void(const QString &)> &fill)
{
    const QString path = dir.filePath(name);
    fill(path);
    return path;
}

void labels(benchmark::State &run, bool saving, Folder where)
{
    const std::unique_ptr<QTemporaryDir> dir = folder(where);
    // SkipWithError only marks the run as failed and does not leave the function, so the return is
    // needed to keep the fill from running without a folder.
    if (!dir->isValid()) {
        run.SkipWithError("The folder for the files could not be made.");
        return;
    }
    // The filling store lives only inside the lambda, so it is gone before the measured store
    // opens the same file. All of this happens ahead of the loop and is not timed.
    const QString path = filled(*dir, QStringLiteral("labels.json"), [](const QString &p) {
        LabelStore store(p);
        ParsedLabels parsed;
        // Ports are keyed from 0 but named from 1: key 0 holds "Camera input 1" and key 4095 holds
        // "Camera input 4096".
        for (int i = 0; i < portCount; ++i) {
            parsed.sources.insert(i, QStringLiteral("Camera input %1").arg(i + 1));
            parsed.destinations.insert(i, QStringLiteral("Monitor output %1").arg(i + 1));
        }
        store.merge(parsed, device);
    });
    // Built outside the loop, so a save pass is not charged for reading the file.
    LabelStore loaded(path);
    for (auto _ : run) {
        // A load pass builds and destroys a whole store from the file. Handing its size to
        // DoNotOptimize keeps the result in use, so the compiler cannot drop the work.
        if (saving)
            loaded.save();
        else
            benchmark::DoNotOptimize(LabelStore(path).byConnection().size());
    }
}

void salvos(benchmark::State &run, bool saving, Folder where)
{
    const std::unique_ptr<QTemporaryDir> dir = folder(where);
    if (!dir->isValid()) {
        run.SkipWithError("The folder for the files could not be made.");
        return;
    }
    const QString path = filled(*dir, QStringLiteral("salvos.json"), [](const QString &p) {
        SalvoStore::Map map;
        // This reference points into the map, which gets no other key while the list is being
        // filled.
        QList<Salvo> &list = map[Json::uuidText(device)];
        for (int s = 0; s < salvoCount; ++s) {
            Salvo salvo{QUuid::createUuid(),
                        QStringLiteral("Salvo %1").arg(s),
                        {},
                        QDateTime::currentDateTimeUtc(),
                        std::nullopt};
            salvo.routes.reserve(portCount);
            // 7 shares no factor with 4096 or 256, so the last value takes each port number once
            // per salvo. With s = 0 and 4096 ports, d = 585 gives 4095 and d = 586 wraps to 6.
            // Adding s shifts the pattern from one salvo to the next.
            for (int d = 0; d < portCount; ++d)
                salvo.routes.append(Route{0, d, (d * 7 + s) % portCount});
            list.append(salvo);
        }
        // The salvos go in with one call on a temporary store, which is destroyed at the end of
        // this statement.
        SalvoStore(p).importAll(map);
    });
    SalvoStore loaded(path);
    for (auto _ : run) {
        // Finding the first salvo's id is part of the timed pass. first() needs a list that is not
        // empty, which the fill provides even at the smoke size.
        if (saving)
            loaded.rename(loaded.salvos(device).first().id, QStringLiteral("Renamed"), device);
        else
            benchmark::DoNotOptimize(SalvoStore(path).byConnection().size());
    }
}

void links(benchmark::State &run, bool saving, Folder where)
{
    const std::unique_ptr<QTemporaryDir> dir = folder(where);
    if (!dir->isValid()) {
        run.SkipWithError("The folder for the files could not be made.");
        return;
    }
    const QString path = filled(*dir, QStringLiteral("links.json"), [](const QString &p) {
        LinkStore store(p);
        for (int i = 0; i < linkCount; ++i) {
            DeviceLink link;
            link.name = QStringLiteral("Link %1").arg(i);
            link.trigger = DeviceLink::SwitcherProgram{QUuid::createUuid()};
            link.action = DeviceLink::Route{QUuid::createUuid(), i + 1, 0};
            // Each link carries 40 pairs shifted by its index: link 0 maps 1 to 1, and link 3 maps
            // 1 to 4 and 40 to 43.
            for (int v = 1; v <= 40; ++v)
                link.mapping.insert(v, v + i);
            store.save(link);
        }
    });
    LinkStore loaded(path);
    for (auto _ : run) {
        if (saving)
            loaded.save(loaded.links().first());
        else
            benchmark::DoNotOptimize(LinkStore(path).links().size());
    }
}

} // namespace

// The second argument becomes the case's name, labels/load_disk, and the rest are passed on as
// saving and where. The library times the loop itself, and the unit affects only how the result is
// shown.
BENCHMARK_CAPTURE(labels, load_disk, false, Folder::disk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labels, save_disk, true, Folder::disk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labels, load_memory, false, Folder::memory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(labels, save_memory, true, Folder::memory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(salvos, load_disk, false, Folder::disk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(salvos, save_disk, true, Folder::disk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(salvos, load_memory, false, Folder::memory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(salvos, save_memory, true, Folder::memory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(links, load_disk, false, Folder::disk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(links, save_disk, true, Folder::disk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(links, load_memory, false, Folder::memory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(links, save_memory, true, Folder::memory)->Unit(benchmark::kMillisecond);
