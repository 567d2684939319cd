// The VISCA engine's own costs: a message through the command queue (submit, then next) against
// 1 µs; a stop purging a queue of 1,000 messages against 50 µs; and 10,000 answers arriving in
// random chunks read into the head's state against 10 ms of CPU. Each is judged against a floor
// measured in turn with it: the same messages through a plain queue, a plain sweep of the same
// thousand queued messages, and a bare framing of the same chunks at each message's end byte.
#include "drivers/camera/CameraTransport.h"
#include "drivers/camera/CommandQueue.h"
#include "drivers/camera/VISCAController.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <deque>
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
    std::deque<QByteArray> plain;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            200,
            [&] {
                queue.submit({drive, std::nullopt, std::nullopt, {}}, true);
                queue.submit({inquiry, InquiryTarget::of(InquiryTarget::Item::zoom), std::nullopt, {}},
                             false);
                benchmark::DoNotOptimize(queue.next());
                benchmark::DoNotOptimize(queue.next());
            },
            [&] {
                plain.push_back(drive);
                plain.push_back(inquiry);
                for (int i = 0; i < 2; ++i) {
                    benchmark::DoNotOptimize(plain.front());
                    plain.pop_front();
                }
            });
        state.SetIterationTime(spent / 1e3);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    // Two messages an iteration: 1 µs each, 2 µs an iteration, where the plain queue takes 0.048 µs here.
    BenchFloor::atMost(state, turns, 0.002, 0.000048);
}
BENCHMARK(BM_SubmitAndNext)->UseManualTime()->Iterations(BenchSmoke::times(1000));

void BM_StopOverThousandQueued(benchmark::State &state)
{
    BenchFloor::Turns turns;
    for (auto _ : state) {
        CommandQueue queue;
        std::vector<QByteArray> plain;
        for (int i = 0; i < 1000; ++i) {
            if (i % 2)
                queue.submit({drive, std::nullopt, std::nullopt, {}}, true);
            else
                queue.submit({inquiry, InquiryTarget::of(InquiryTarget::Item::zoom), std::nullopt, {}},
                             false);
            plain.push_back(i % 2 ? drive : inquiry);
        }
        // The plainest purge: every queued message looked at, the drives dropped.
        const double spent = turns.time(
            [&] {
                queue.submit({stopMessage, std::nullopt, VISCAMotor::panTilt, {}}, true);
            },
            [&] { std::erase_if(plain, [](const QByteArray &message) { return message == drive; }); });
        state.SetIterationTime(spent / 1e3);
        benchmark::DoNotOptimize(queue.urgent().size());
    }
    // 50 µs where the plain purge takes 12 µs here.
    BenchFloor::atMost(state, turns, 0.05, 0.012);
}
// Timed on the thread's CPU clock: the machine's other work does not count against it.
BENCHMARK(BM_StopOverThousandQueued)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(1000));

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
    // The barest framing: the chunks gathered and cut at every end byte, each message kept.
    const auto bareFraming = [&chunks] {
        QByteArray pending;
        QList<QByteArray> messages;
        for (const QByteArray &chunk : chunks) {
            pending += chunk;
            for (qsizetype end = pending.indexOf(char(0xFF)); end >= 0; end = pending.indexOf(char(0xFF))) {
                messages.append(pending.left(end + 1));
                pending.remove(0, end + 1);
            }
        }
        benchmark::DoNotOptimize(messages.size());
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        VISCAController controller(std::make_unique<QuietTransport>(),
                                   VISCAProfile::named(QStringLiteral("Sony")));
        for (int i = 0; i < 3334; ++i)
            controller.inquire(InquiryTarget::of(InquiryTarget::Item::zoom));
        for (int i = 0; i < 3334; ++i)
            controller.pumpOnce();
        const double spent = turns.time(
            [&] {
                for (const QByteArray &chunk : chunks)
                    controller.ingest(chunk);
            },
            bareFraming);
        state.SetIterationTime(spent / 1e3);
        benchmark::DoNotOptimize(controller.state().zoom);
    }
    // 10 ms where the bare framing takes 1.74 ms here.
    BenchFloor::atMost(state, turns, 10, 1.74);
}
BENCHMARK(BM_TenThousandAnswers)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

} // namespace
