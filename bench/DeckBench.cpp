// The deck drivers under their busiest loads, measured as main-thread CPU time.
//
// A display-timecode notification on a deck whose map holds a 5,000-clip timeline, from the
// bytes received to the controller's merged map: at most 0.3 ms (median), so that 60 a second
// stay under 2% of a core. A 5,000-clip clip list (about 300 KB) framed, parsed and published
// to the controller: at most 8 ms. One tick of the simulated deck with its whole-map publish
// and the controller's merge: at most 0.2 ms. The parameter list of a 3,000-parameter Ki Pro
// (about 1.5 MB) read into descriptors: at most twice the time Qt's JSON reader alone takes over
// the same bytes (about 19 ms against 12 on a quiet machine): that reading is most of the work,
// and the one part of it that is not ours. The other three are judged in the same way, against a
// floor measured in turn with them: a bare parse of the same bytes (cut into lines and fields),
// with, where the controller merges, a plain merge of the same values into a map of the
// controller's size and one call through the event loop.
#include "control/LiveReadout.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/deck/HyperDeckParser.h"
#include "drivers/deck/KiProConfig.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/Floors.h"
#include "support/QuietDriver.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// A HyperDeck session without its socket: the bytes go straight to the parser, which reports to
// the controller as the session does, from the event loop.
class ParserFedDeck final : public QuietDriver {
public:
    explicit ParserFedDeck(ParserFedDeck **handle)
        : parser_(QStringLiteral("Bench deck"), [this](const RouterDriverEvent &news) {
            QMetaObject::invokeMethod(
                this, [this, news] { Q_EMIT event(news); }, Qt::QueuedConnection);
        })
    {
        *handle = this;
    }
    void ingest(const QByteArray &bytes) { parser_.ingest(bytes); }

private:
    HyperDeckParser parser_;
};

QByteArray clipList(int count)
{
    QByteArray text = "205 clips info:\r\nclip count: " + QByteArray::number(count) + "\r\n";
    for (int i = 1; i <= count; ++i)
        text += QByteArray::number(i) + ": Studio_Camera_A_" + QByteArray::number(i) +
            ".mov 00:" + QByteArray::number(10 + i % 50) + ":00:00 00:00:" + QByteArray::number(10 + i % 50) +
            ":12\r\n";
    return text + "\r\n";
}

// A controller on a parser-fed deck that is announced and holds a 5,000-clip timeline.
struct FedDeck {
    FakeClock clock;
    ParserFedDeck *deck = nullptr;
    std::unique_ptr<RouterController> controller;

    FedDeck()
    {
        Clock::install(&clock);
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck, [this](const RouterConnection &) {
            return std::make_unique<ParserFedDeck>(&deck);
        });
        RouterConnection record;
        record.vendor = RouterVendor::blackmagicHyperDeck;
        record.host = QStringLiteral("127.0.0.1");
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        QCoreApplication::processEvents();
        deck->ingest("204 device info:\r\nmodel: HyperDeck Studio HD Plus\r\nslot count: 2\r\n\r\n"
                     "208 transport info:\r\nstatus: play\r\nslot id: 1\r\n\r\n");
        deck->ingest(clipList(5000));
        settle();
    }
    ~FedDeck()
    {
        controller.reset();
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck, {});
        Clock::install(nullptr);
    }
    void settle()
    {
        QCoreApplication::processEvents();
        clock.advance(RouterController::configFlushMs);
        QCoreApplication::processEvents();
    }
};

void BM_DisplayTimecodeNotification(benchmark::State &state)
{
    FedDeck fed;
    QMap<QString, QString> plain = fed.controller->deviceConfig().raw;
    QObject receiver;
    int frame = 0;
    bool merged = true;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const QString timecode = QString::asprintf("01:00:%02d:%02d", (frame / 25) % 60, frame % 25);
        ++frame;
        const QByteArray bytes =
            "513 display timecode:\r\ndisplay timecode: " + timecode.toLatin1() + "\r\n\r\n";
        const double spent = turns.time(
            [&] {
                fed.deck->ingest(bytes);
                fed.settle();
            },
            [&] {
                Floors::readLines(bytes);
                Floors::merge(plain, {{QStringLiteral("transport.display timecode"), timecode}});
                Floors::queuedCalls(&receiver, 1);
            });
        state.SetIterationTime(spent / 1000);
        merged = merged &&
            fed.controller->readout()->raw().value(QStringLiteral("transport.display timecode")) == timecode;
    }
    if (!merged)
        state.SkipWithError("the controller did not show the notified timecode");
    // 0.3 ms where the floor takes 1.18 µs here.
    BenchFloor::atMost(state, turns, 0.3, 0.00118);
}
BENCHMARK(BM_DisplayTimecodeNotification)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(2000));

void BM_ClipListAnswer(benchmark::State &state)
{
    FedDeck fed;
    const QByteArray answer = clipList(5000);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                for (qsizetype at = 0; at < answer.size(); at += 65536)
                    fed.deck->ingest(answer.mid(at, 65536));
                fed.settle();
            },
            [&] { Floors::readLines(answer); });
        state.SetIterationTime(spent / 1000);
    }
    if (fed.controller->deviceConfig().raw.value(QStringLiteral("clips")).count(u'\n') != 4999)
        state.SkipWithError("the controller did not show the whole clip list");
    state.counters["bytes"] = double(answer.size());
    // 8 ms where the bare parse takes 0.556 ms here.
    BenchFloor::atMost(state, turns, 8, 0.556);
}
BENCHMARK(BM_ClipListAnswer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(100));

void BM_DemoTick(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    record.simulates = RouterVendor::blackmagicHyperDeck;
    auto controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
    controller->connect();
    QCoreApplication::processEvents();
    controller->setDeviceSetting(QStringLiteral("command"), QStringLiteral("play"));
    QCoreApplication::processEvents();
    // Whole rounds of five ticks, so that every round holds two of the controller's merges; the
    // floor merges the demo's whole map twice and makes five calls through the event loop.
    const QMap<QString, QString> whole = controller->deviceConfig().raw;
    QMap<QString, QString> plain;
    QObject receiver;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                for (int i = 0; i < 5; ++i) {
                    clock.advance(40);
                    QCoreApplication::processEvents();
                }
            },
            [&] {
                for (int i = 0; i < 2; ++i) {
                    plain.clear();
                    Floors::merge(plain, whole);
                }
                Floors::queuedCalls(&receiver, 5);
            });
        state.SetIterationTime(spent / 1000 / 5);
    }
    if (controller->readout()->raw().value(QStringLiteral("transport.timeline")).isEmpty())
        state.SkipWithError("the controller did not follow the demo's play head");
    // A round of five ticks: 0.2 ms a tick, 1 ms a round, where the floor takes 2.2 µs here.
    BenchFloor::atMost(state, turns, 1, 0.0022);
    controller.reset();
    Clock::install(nullptr);
}
BENCHMARK(BM_DemoTick)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(1000));

void BM_KiProDescriptors(benchmark::State &state)
{
    QByteArray document = "{\"descriptors\": [";
    for (int i = 0; i < 3000; ++i) {
        if (i > 0)
            document += ',';
        document += "{\"param_id\": \"eParamID_Parameter" + QByteArray::number(i) +
            "\", \"param_name\": \"Parameter " + QByteArray::number(i) +
            "\", \"param_type\": \"enum\", \"enum_values\": [";
        for (int v = 0; v < 8; ++v)
            document += (v > 0 ? "," : "") + QByteArray("{\"value\": ") + QByteArray::number(v) +
                ", \"text\": \"Choice " + QByteArray::number(v) + "\", \"short_text\": \"C" +
                QByteArray::number(v) + "\"}";
        document += "]}";
    }
    document += "]}";
    // Qt's own reading of the same bytes is timed in turn with ours, so that both meet the machine
    // in the same state: the ratio holds on a busy machine, where either time alone swings widely.
    std::vector<double> times;
    std::vector<double> parses;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        const auto found = KiProConfig::descriptors(document);
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1000);
        times.push_back(spent);
        if (!found || found->size() != 3000)
            state.SkipWithError("not every descriptor was read");
        const double parseStart = BenchTarget::threadCpuMs();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(document).isObject());
        parses.push_back(BenchTarget::threadCpuMs() - parseStart);
    }
    state.counters["bytes"] = double(document.size());
    state.counters["median_ms"] = BenchTarget::median(times);
    state.counters["parse_median_ms"] = BenchTarget::median(parses);
    BenchTarget::atMost(state, BenchTarget::median(times) / BenchTarget::median(parses), 2);
}
BENCHMARK(BM_KiProDescriptors)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
