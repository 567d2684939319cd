// The switcher driver's hot paths. A 4 M/E switcher's initial state (about 600 blocks in 25
// datagrams) must be read and announced within 3 ms of main-thread CPU; one live datagram with
// tally and a program change, applied and published, within 20 µs; with 500 of this side's
// packets unacknowledged, one retransmit tick and one acknowledgement within 10 µs each. Each is
// judged against a floor measured in turn with it: a bare parse of the same datagrams (every block
// cut at its length and kept by its name), and plain walks of the same 500 pending packets.
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMReliableChannel.h"
#include "drivers/switcher/ATEMSession.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <utility>

namespace {

constexpr int inputCount = 80;
constexpr int mixEffects = 4;
constexpr int datagramCount = 25;

QByteArray block(const char *name, int size, std::initializer_list<std::pair<int, int>> bytes = {})
{
    QByteArray body(size, '\0');
    for (const auto &[offset, value] : bytes)
        body[offset] = char(value);
    return ATEMPacket::command(name, body);
}

QByteArray input(int id)
{
    QByteArray body(36, '\0');
    ATEMPacket::writeBigEndian(body, quint16(id), 0);
    const QByteArray name = QStringLiteral("Camera %1").arg(id).toUtf8();
    body.replace(2, name.size(), name);
    body[34] = 0x0C;
    return ATEMPacket::command("InPr", body);
}

QByteArray tally(int program, int preview)
{
    QByteArray body(2 + 3 * inputCount, '\0');
    ATEMPacket::writeBigEndian(body, inputCount, 0);
    for (int i = 0; i < inputCount; ++i) {
        ATEMPacket::writeBigEndian(body, quint16(i + 1), 2 + 3 * i);
        body[4 + 3 * i] = char((i + 1 == program ? 1 : 0) | (i + 1 == preview ? 2 : 0));
    }
    return ATEMPacket::command("TlSr", body);
}

QByteArray bus(const char *name, int me, int source)
{
    QByteArray body(4, '\0');
    body[0] = char(me);
    ATEMPacket::writeBigEndian(body, quint16(source), 2);
    return ATEMPacket::command(name, body);
}

// The blocks a 4 M/E Constellation sends after the hello, the ones this side ignores included.
QList<QByteArray> dumpBlocks()
{
    QList<QByteArray> blocks{block("_ver", 4, {{1, 2}, {3, 30}}),
                             block("_top", 24, {{0, 4}, {1, 80}, {2, 4}, {3, 24}, {6, 4}, {11, 2}})};
    QByteArray name = QByteArray("ATEM 4 M/E Constellation HD");
    name.resize(44, '\0');
    blocks.append(ATEMPacket::command("_pin", name));
    for (int id = 1; id <= inputCount; ++id)
        blocks.append(input(id));
    for (int me = 0; me < mixEffects; ++me) {
        blocks.append({bus("PrgI", me, me + 1), bus("PrvI", me, me + 2), block("TrSS", 4, {{0, me}}),
                       block("TrPr", 4, {{0, me}}), block("TrPs", 8, {{0, me}}), block("TMxP", 4, {{0, me}}),
                       block("TDpP", 4, {{0, me}}), block("TWpP", 20, {{0, me}}),
                       block("TDvP", 20, {{0, me}}), block("FtbS", 4, {{0, me}})});
        for (int keyer = 0; keyer < 4; ++keyer)
            blocks.append(
                {block("KeOn", 4, {{0, me}, {1, keyer}}), block("KeBP", 16, {{0, me}, {1, keyer}})});
        blocks.append(
            {block("DskS", 4, {{0, me}}), block("DskP", 12, {{0, me}}), block("DskB", 8, {{0, me}})});
    }
    for (int aux = 0; aux < 24; ++aux)
        blocks.append(bus("AuxS", aux, aux + 1));
    for (int mv = 0; mv < 4; ++mv) {
        blocks.append(block("MvPr", 4, {{0, mv}}));
        for (int window = 0; window < 16; ++window)
            blocks.append(block("MvIn", 4, {{0, mv}, {1, window}, {3, window + 1}}));
    }
    blocks.append(tally(1, 2));
    // Audio, camera control, media and the like: read past, unused.
    while (blocks.size() < 599)
        blocks.append(block(blocks.size() % 2 ? "AMIP" : "CCdP", 20, {{0, int(blocks.size() % 256)}}));
    blocks.append(ATEMPacket::command("InCm", QByteArray(4, '\0')));
    return blocks;
}

QList<QByteArray> dumpDatagrams()
{
    const QList<QByteArray> blocks = dumpBlocks();
    QList<QByteArray> datagrams;
    const qsizetype perDatagram = (blocks.size() + datagramCount - 1) / datagramCount;
    for (qsizetype first = 0; first < blocks.size(); first += perDatagram) {
        QByteArray payload;
        for (qsizetype i = first; i < std::min(first + perDatagram, blocks.size()); ++i)
            payload += blocks[i];
        datagrams.append(ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + payload.size(), 0x8123, 0,
                                            quint16(datagrams.size() + 1)) +
                         payload);
    }
    return datagrams;
}

// The acceptance of the hello with id `helloId`, assigning the session 0x8123.
QByteArray helloAnswer(quint16 helloId)
{
    QByteArray answer = ATEMPacket::header(ATEMPacket::Flags::hello, 20, helloId, 0, 0);
    answer.append(8, '\0');
    answer[12] = char(ATEMPacket::helloAccepted);
    ATEMPacket::writeBigEndian(answer, 0x0123, ATEMPacket::assignedSessionOffset);
    return answer;
}

// The barest reading of datagrams: past each header, every block cut at its 16-bit length and
// its body kept under its four-letter name.
qsizetype bareParse(const QList<QByteArray> &datagrams)
{
    QHash<QByteArray, QByteArray> blocks;
    for (const QByteArray &datagram : datagrams) {
        for (qsizetype at = 12; at + 8 <= datagram.size();) {
            const qsizetype length = (quint8(datagram[at]) << 8) | quint8(datagram[at + 1]);
            if (length < 8 || at + length > datagram.size())
                break;
            blocks.insert(datagram.mid(at + 4, 4), datagram.mid(at + 8, length - 8));
            at += length;
        }
    }
    return blocks.size();
}

// A session that keeps nothing it is told, as the controller copies what it needs.
struct Measured {
    bool connected = false;
    qsizetype events = 0;
    ATEMSession session{QStringLiteral("Studio"), [this](const RouterDriverEvent &event) {
                            connected = connected || std::holds_alternative<DriverEvent::Connected>(event);
                            ++events;
                        }};
    Measured()
    {
        session.transmit = [](const QByteArray &bytes) { benchmark::DoNotOptimize(bytes.size()); };
        session.beginHandshake();
        session.ingest(helloAnswer(session.session()));
    }
};

void initialDumpToConnected(benchmark::State &run)
{
    const QList<QByteArray> datagrams = dumpDatagrams();
    BenchFloor::Turns turns;
    for (auto _ : run) {
        Measured measured;
        const double spent = turns.time(
            [&] {
                for (const QByteArray &datagram : datagrams)
                    measured.session.ingest(datagram);
            },
            [&] { benchmark::DoNotOptimize(bareParse(datagrams)); });
        run.SetIterationTime(spent / 1000);
        if (!measured.connected)
            run.SkipWithError("the dump did not end in connected");
    }
    run.counters["datagrams"] = double(datagrams.size());
    // 3 ms where the bare parse takes 0.124 ms here.
    BenchFloor::atMost(run, turns, 3.0, 0.124);
}
BENCHMARK(initialDumpToConnected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(200));

void liveTallyAndProgram(benchmark::State &run)
{
    Measured measured;
    for (const QByteArray &datagram : dumpDatagrams())
        measured.session.ingest(datagram);
    QList<QByteArray> live;
    for (int i = 0; i < 2; ++i) {
        const QByteArray payload = tally(3 + i, 4 - i) + bus("PrgI", 0, 3 + i);
        live.append(ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + payload.size(), 0x8123, 0,
                                       quint16(100 + i)) +
                    payload);
    }
    int turn = 0;
    const qsizetype before = measured.events;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.timeBatch(
            50,
            [&] {
                measured.session.ingest(live[turn]);
                turn ^= 1;
            },
            [&] { benchmark::DoNotOptimize(bareParse({live[turn]})); });
        run.SetIterationTime(spent / 1000);
    }
    if (measured.events == before)
        run.SkipWithError("nothing was published");
    // 20 µs where the bare parse takes 0.91 µs here.
    BenchFloor::atMost(run, turns, 0.02, 0.00091);
}
BENCHMARK(liveTallyAndProgram)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

QByteArray reliable(const QByteArray &payload, quint16 packetId)
{
    return ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + payload.size(), 0x8123, 0, packetId) +
        payload;
}

// A peer that sent `range(0)` unnamed SuperSource input records, then 1.8 KB datagrams of tally
// blocks: records past the input bound are not kept, and a tally costs what it lists, not what
// the session holds.
void tallyAfterUnnamedRecords(benchmark::State &run)
{
    Measured measured;
    quint16 packetId = 0;
    QByteArray records;
    for (int id = 0; id < run.range(0); ++id) {
        QByteArray body(36, '\0');
        ATEMPacket::writeBigEndian(body, quint16(id), 0);
        body[32] = 6;
        body[34] = 0x0C;
        records += ATEMPacket::command("InPr", body);
        if (records.size() > ATEMPacket::maxPayload - 44 || id + 1 == run.range(0))
            measured.session.ingest(reliable(std::exchange(records, {}), ++packetId));
    }
    QList<QByteArray> tallies;
    for (int turn = 0; turn < 2; ++turn) {
        QByteArray payload;
        while (payload.size() < 1800) {
            QByteArray body(8, '\0');
            ATEMPacket::writeBigEndian(body, 2, 0);
            ATEMPacket::writeBigEndian(body, quint16(turn + payload.size() % 7), 2);
            body[4] = 1;
            ATEMPacket::writeBigEndian(body, 200, 5);
            body[7] = 2;
            payload += ATEMPacket::command("TlSr", body);
        }
        tallies.append(reliable(payload, quint16(packetId + 1 + turn)));
    }
    int turn = 0;
    for (auto _ : run) {
        measured.session.ingest(tallies[turn]);
        turn ^= 1;
    }
    run.counters["held_supersources"] =
        double(measured.session.config().value(QStringLiteral("ssrc.sources.box")).count(u',') + 1);
}
BENCHMARK(tallyAfterUnnamedRecords)->Arg(255)->Arg(510)->Arg(65535)->Unit(benchmark::kMicrosecond);

ATEMReliableChannel channelWith(int count, qint64 sentAt)
{
    ATEMReliableChannel channel;
    const QByteArray payload = ATEMPacket::sourceCommand("CPgI", 0, 1);
    for (int i = 0; i < count; ++i)
        channel.add({quint16(i + 1), payload, QStringLiteral("CPgI"), true, true, sentAt, sentAt, 1});
    return channel;
}

// The plainest tick: every pending packet's age looked at, the due ones' payloads listed.
qsizetype plainTick(const std::vector<ATEMReliableChannel::Pending> &pending, qint64 now)
{
    QList<QByteArray> due;
    for (const ATEMReliableChannel::Pending &packet : pending) {
        if (now - packet.lastSent >= ATEMReliableChannel::resendIntervalMs)
            due.append(packet.payload);
    }
    return due.size();
}

// Ticks between resends: 500 packets sent within the last 100 ms, none due.
void channelTickNothingDue(benchmark::State &run)
{
    ATEMReliableChannel channel = channelWith(500, 0);
    const std::vector<ATEMReliableChannel::Pending> pending = channel.pending();
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.timeBatch(
            50, [&] { benchmark::DoNotOptimize(channel.due(50)); },
            [&] { benchmark::DoNotOptimize(plainTick(pending, 50)); });
        run.SetIterationTime(spent / 1000);
    }
    // 10 µs where the plain tick takes 0.26 µs here.
    BenchFloor::atMost(run, turns, 0.01, 0.00026);
}
BENCHMARK(channelTickNothingDue)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

// The worst tick: all 500 due for a resend at once.
void channelTickAllDue(benchmark::State &run)
{
    ATEMReliableChannel channel = channelWith(500, 0);
    const std::vector<ATEMReliableChannel::Pending> pending = channel.pending();
    qint64 now = 100;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        // Each tick timed alone, as the refills between them are not part of it.
        const double spent = turns.time([&] { benchmark::DoNotOptimize(channel.due(now)); },
                                        [&] { benchmark::DoNotOptimize(plainTick(pending, now)); });
        run.SetIterationTime(spent / 1000);
        now += ATEMReliableChannel::resendIntervalMs;
        if (now >= ATEMReliableChannel::dropAgeMs) {
            channel = channelWith(500, 0);
            now = 100;
        }
    }
    // 10 µs where the plain tick takes 9.2 µs here.
    BenchFloor::atMost(run, turns, 0.01, 0.0092);
}
BENCHMARK(channelTickAllDue)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(3000));

// The oldest packet acknowledged, a new one sent: 500 stay pending.
void channelAcknowledge(benchmark::State &run)
{
    ATEMReliableChannel channel = channelWith(500, 0);
    const QByteArray payload = ATEMPacket::sourceCommand("CPgI", 0, 1);
    std::deque<ATEMReliableChannel::Pending> plain(channel.pending().begin(), channel.pending().end());
    quint16 oldest = 1;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        const double spent = turns.timeBatch(
            50,
            [&] {
                benchmark::DoNotOptimize(channel.acknowledge(oldest));
                channel.add(
                    {quint16((oldest + 500) & 0x7FFF), payload, QStringLiteral("CPgI"), true, true, 0, 0, 1});
                oldest = quint16((oldest + 1) & 0x7FFF);
            },
            // The plainest acknowledgement: the oldest dropped, every other one's id looked at.
            [&] {
                plain.pop_front();
                qsizetype later = 0;
                for (const ATEMReliableChannel::Pending &packet : plain)
                    later += packet.sequence > oldest;
                plain.push_back(
                    {quint16(oldest + 500), payload, QStringLiteral("CPgI"), true, true, 0, 0, 1});
                benchmark::DoNotOptimize(later);
            });
        run.SetIterationTime(spent / 1000);
    }
    // 10 µs where the plain acknowledgement takes 0.3 µs here.
    BenchFloor::atMost(run, turns, 0.01, 0.0003);
}
BENCHMARK(channelAcknowledge)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

} // namespace
