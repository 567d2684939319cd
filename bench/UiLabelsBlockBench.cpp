// A Videohub of 4,096 ports a side rewriting its input labels, 256 characters each, while its
// destination list is shown: the main thread's time for one labels block, read, applied, laid out
// and drawn, against a floor measured in the same run. A block renames half the inputs (the
// protocol's blocks end within a megabyte), every name new, so the list lays out all its rows and
// 2,048 titles change each time. At the default text size a row's height needs no title measured,
// and the floor is the bare parse of the block; at the largest, where long names wrap, each new
// name must be measured once, and the floor is the parse and one measure of each name.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/TextRules.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/QuietDriver.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/ListPane.h"
#include "ui/panel/SelectableRow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>

#include <memory>

namespace {

constexpr int ports = 4096;

// A Videohub whose bytes are the benchmark's: they go through the driver's own parser, and what
// it reads reaches the controller as the real driver's events do.
class BlockDriver final : public QuietDriver {
public:
    BlockDriver()
        : parser_(QStringLiteral("Hub"), [this](const RouterDriverEvent &news) { Q_EMIT event(news); })
    { }
    void feed(QByteArrayView bytes) { parser_.ingest(bytes); }

private:
    VideohubParser parser_;
};

// Half the inputs named anew, the other half in the next block: names as long as a label may be,
// the block's number in each.
QByteArray labelsBlock(int block)
{
    QByteArray text = "INPUT LABELS:\n";
    const int half = ports / 2;
    for (int port = block % 2 * half; port < (block % 2 + 1) * half; ++port) {
        const QByteArray stem = "Camera " + QByteArray::number(block) + '-' + QByteArray::number(port) + ' ';
        text += QByteArray::number(port) + ' ' + stem + QByteArray(deviceTextLimit - stem.size(), 'x') + '\n';
    }
    return text + '\n';
}

QByteArray prelude()
{
    QByteArray text = "PROTOCOL PREAMBLE:\nVersion: 2.3\n\nVIDEOHUB DEVICE:\nDevice present: true\n"
                      "Model name: Universal Videohub 288\nVideo inputs: " +
        QByteArray::number(ports) + "\nVideo outputs: " + QByteArray::number(ports) + "\n\n";
    text += "VIDEO OUTPUT ROUTING:\n";
    for (int port = 0; port < ports; ++port)
        text += QByteArray::number(port) + ' ' + QByteArray::number(port) + '\n';
    return text + "\nEND PRELUDE:\n\n";
}

// Until the controller's news, the list's layout and its paint have all run, as they do in the
// turns after a block arrives.
void settle()
{
    for (int turn = 0; turn < 4; ++turn)
        QApplication::processEvents();
}

void labelsBlockOnAShownList(benchmark::State &state)
{
    const bool largest = state.range(0) != 0;
    TypeScale::shared().setFactor(largest ? 2.0 : 1.0);
    DesignFonts::load();
    SymbolIcon::installTheme();
    DriverRegistry::registerAll();
    FakeClock clock;
    Clock::install(&clock);
    BlockDriver *driver = nullptr;
    DriverFactory::registerDriver(DriverFactory::DriverType::videohub, [&driver](const RouterConnection &) {
        auto made = std::make_unique<BlockDriver>();
        driver = made.get();
        return made;
    });
    const int blocks = int(BenchSmoke::times(8));
    QList<QByteArray> texts;
    for (int block = 0; block < blocks + 2; ++block)
        texts << labelsBlock(block);
    {
        RouterConnection record;
        record.name = QStringLiteral("Hub");
        record.vendor = RouterVendor::blackmagicVideohub;
        RouterController controller(record, nullptr, nullptr, nullptr);
        controller.connect();
        QApplication::processEvents();
        driver->feed(prelude());
        driver->feed(texts[0]);
        driver->feed(texts[1]);
        QApplication::processEvents();
        DestinationListView view(controller);
        view.resize(1280, 900);
        view.show();
        settle();

        // The floor: a parser past its prelude reading the same blocks, keeping only the names, and
        // at the largest text size each name measured once at the list's width.
        QStringList names;
        VideohubParser bare(QStringLiteral("Hub"), [&names](const RouterDriverEvent &news) {
            if (const auto *label = std::get_if<DriverEvent::LabelChanged>(&news))
                names << label->label;
        });
        bare.ingest(prelude());
        const double titleWidth = view.sources().list().viewport()->width() - 60;
        std::vector<double> floors;
        std::vector<double> blocksMs;
        int next = 2;
        for (auto _ : state) {
            const QByteArray &text = texts[next];
            next = next + 1 < texts.size() ? next + 1 : 2;
            names.clear();
            double began = BenchTarget::threadCpuMs();
            bare.ingest(text);
            if (largest)
                for (const QString &name : std::as_const(names))
                    benchmark::DoNotOptimize(SelectableRow::titleHeight(name, titleWidth));
            floors.push_back(BenchTarget::threadCpuMs() - began);
            began = BenchTarget::threadCpuMs();
            driver->feed(text);
            settle();
            blocksMs.push_back(BenchTarget::threadCpuMs() - began);
        }
        const double floor = BenchTarget::median(floors);
        const double block = BenchTarget::median(blocksMs);
        state.counters["block_ms"] = block;
        state.counters["floor_ms"] = floor;
        BenchTarget::atMost(state, floor > 0 ? block / floor : 0, largest ? 3 : 10);
    }
    DriverRegistry::registerAll();
    TypeScale::shared().setFactor(1);
    Clock::install(nullptr);
}
// At the default text size, and at the largest, where long names wrap and rows grow to hold them.
BENCHMARK(labelsBlockOnAShownList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(8))
    ->ArgName("largestText")
    ->Arg(0)
    ->Arg(1);

} // namespace
