// The VISCA engine's own costs: a message through the command queue (submit, then next) against
// 1 µs; a stop purging a queue of 1,000 messages against 50 µs; and 10,000 answers arriving in
// random chunks read into the head's state against 10 ms of CPU.
#include "drivers/camera/CameraTransport.h"
#include "drivers/camera/CommandQueue.h"
#include "drivers/camera/VISCAController.h"
#include "support/BenchTarget.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// A head that takes every message and says nothing; the answers are handed in directly.
class QuietTransport final : public CameraTransport {
public:
    QString describeEndpoint() const override { return QStringLiteral("TCP bench:5678"); }
    QCoro::Task<OpenResult> open() override { co_return OpenResult{}; }
    void close() override { }
    std::expected<void, DriverError> send(const QByteArray &) override { return {}; }
    bool isStream() const override { return true; }
};

const QByteArray drive = QByteArray::fromHex("8101060105050103FF");
const QByteArray inquiry = QByteArray::fromHex("81090447FF");
const QByteArray stopMessage = QByteArray::fromHex("8101060101010303FF");

void BM_SubmitAndNext(benchmark::State &state)
{
    CommandQueue queue;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        queue.submit({drive, std::nullopt, std::nullopt, {}}, true);
        queue.submit({inquiry, InquiryTarget::of(InquiryTarget::Item::zoom), std::nullopt, {}}, false);
        benchmark::DoNotOptimize(queue.next());
        benchmark::DoNotOptimize(queue.next());
    }
    state.SetItemsProcessed(state.iterations() * 2);
    // Two messages an iteration, in nanoseconds.
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start) * 1e6 / 2, 1000);
}
BENCHMARK(BM_SubmitAndNext);

void BM_StopOverThousandQueued(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        CommandQueue queue;
        for (int i = 0; i < 1000; ++i) {
            if (i % 2)
                queue.submit({drive, std::nullopt, std::nullopt, {}}, true);
            else
                queue.submit({inquiry, InquiryTarget::of(InquiryTarget::Item::zoom), std::nullopt, {}},
                             false);
        }
        const double start = BenchTarget::threadCpuUs();
        queue.submit({stopMessage, std::nullopt, VISCAMotor::panTilt, {}}, true);
        const double spentUs = BenchTarget::threadCpuUs() - start;
        state.SetIterationTime(spentUs / 1e6);
        times.push_back(spentUs);
        benchmark::DoNotOptimize(queue.urgent().size());
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 50);
}
// Timed on the thread's CPU clock: the machine's other work does not count against it.
BENCHMARK(BM_StopOverThousandQueued)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 10,000 answers: pan/tilt positions, zoom positions and acknowledgements, cut at random.
QList<QByteArray> answerChunks()
{
    QByteArray stream;
    for (int i = 0; i < 10000; ++i) {
        switch (i % 3) {
        case 0:
            stream += QByteArray::fromHex("9050000102030F0E0D0CFF");
            break;
        case 1:
            stream += QByteArray::fromHex("905001020304FF");
            break;
        default:
            stream += QByteArray::fromHex("9041FF");
            break;
        }
    }
    QRandomGenerator random(41);
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype size = 1 + random.bounded(64);
        chunks.append(stream.mid(at, size));
        at += size;
    }
    return chunks;
}

void BM_TenThousandAnswers(benchmark::State &state)
{
    const QList<QByteArray> chunks = answerChunks();
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        VISCAController controller(std::make_unique<QuietTransport>(),
                                   VISCAProfile::named(QStringLiteral("Sony")));
        for (int i = 0; i < 3334; ++i)
            controller.inquire(InquiryTarget::of(InquiryTarget::Item::zoom));
        for (int i = 0; i < 3334; ++i)
            controller.pumpOnce();
        state.ResumeTiming();
        const double start = BenchTarget::threadCpuMs();
        for (const QByteArray &chunk : chunks)
            controller.ingest(chunk);
        times.push_back(BenchTarget::threadCpuMs() - start);
        benchmark::DoNotOptimize(controller.state().zoom);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 10);
}
BENCHMARK(BM_TenThousandAnswers)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
