// The switcher's SuperSource traffic. "ssrc.setbox" written 120 times a second for 10 s of fake
// time, against the loopback switcher: at most 31 packet groups a second on the wire (the
// benchmark fails otherwise) and at most 25 µs of main-thread CPU per write. 1,000 box reports
// within one second: at most 20 `configurationChanged` a second and 20 µs of CPU per report. The
// CPU figures are judged against a floor measured in the same round: Qt's JSON reader over the
// same written documents, and a bare parse of the same report datagrams.
#include "../tests/drivers/switcher/ATEMSwitcherFixture.h"

#include "core/Clock.h"
#include "drivers/switcher/ATEMDriver.h"
#include "drivers/switcher/ATEMSession.h"
#include "drivers/switcher/ATEMSuperSource.h"
#include "drivers/switcher/supersource/SuperSourceBoxWrite.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "support/Floors.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// This side's packets as the switcher received them, first sends only.
qsizetype firstSends(const ATEMSwitcherFixture &device)
{
    qsizetype count = 0;
    for (const auto &datagram : device.reliable())
        count += datagram.has(ATEMPacket::Flags::retransmission) ? 0 : 1;
    return count;
}

void drain(const ATEMSwitcherFixture &device, const ATEMDriver &driver)
{
    for (int spins = 0; firstSends(device) < driver.session().localSequence() && spins < 100000; ++spins)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void setBoxAt120HzFor10s(benchmark::State &run)
{
    FakeClock clock;
    Clock::install(&clock);
    ATEMSuperSource::install();
    double worstGroups = 0;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        ATEMSwitcherFixture device;
        device.dump = ATEMSwitcherFixture::standardDump();
        RouterConnection record;
        record.name = QStringLiteral("Bench");
        record.vendor = RouterVendor::blackmagicATEM;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        ATEMDriver driver(record);
        bool connected = false;
        QObject::connect(&driver, &RouterDriver::event, [&](const RouterDriverEvent &e) {
            connected = connected || std::holds_alternative<DriverEvent::Connected>(e);
        });
        (void)driver.connect();
        while (!connected)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        drain(device, driver);
        const qsizetype before = device.reliable().size();
        const qint64 start = clock.monotonicMs();
        double cpu = 0;
        constexpr int writes = 1200;
        QList<QByteArray> written;
        for (int i = 0; i < writes; ++i) {
            const qint64 due = start + qint64(i) * 1000 / 120;
            SuperSourceBox box;
            box.enabled = true;
            box.x = i % 3200 - 1600;
            box.y = (i * 7) % 1800 - 900;
            const QString document =
                SuperSourceNumbers::compact(SuperSourceBoxWrite{0, i % 4, box, 12}.toJson());
            written.append(document.toUtf8());
            const double begin = BenchTarget::threadCpuUs();
            clock.advance(due - clock.monotonicMs());
            (void)driver.setConfiguration({{QStringLiteral("ssrc.setbox"), document}});
            cpu += BenchTarget::threadCpuUs() - begin;
            drain(device, driver);
        }
        const double begin = BenchTarget::threadCpuUs();
        clock.advance(200);
        cpu += BenchTarget::threadCpuUs() - begin;
        drain(device, driver);
        // A packet group: the packets that left at one instant.
        std::map<qint64, std::set<qint64>> groupsPerSecond;
        for (const auto &datagram : device.reliable().mid(before))
            groupsPerSecond[(datagram.at - start) / 1000].insert(datagram.at);
        double worst = 0;
        for (const auto &[second, instants] : groupsPerSecond)
            worst = std::max(worst, double(instants.size()));
        worstGroups = std::max(worstGroups, worst);
        turns.addAfter(cpu / 1e3, [&] {
            for (const QByteArray &bytes : std::as_const(written))
                Floors::readJson(bytes);
        });
        run.SetIterationTime(cpu / 1e6);
        (void)driver.disconnect();
    }
    run.counters["max_groups_per_s"] = worstGroups;
    // A round's 1200 writes against reading their 1200 documents: 25 µs a write, 30 ms a round,
    // where the reading takes 4.98 ms here.
    BenchFloor::atMost(run, turns, 30, 4.98);
    if (worstGroups > 31)
        run.SkipWithError("more than 31 packet groups a second");
    ATEMSuperSourceWriter::install({});
    Clock::install(nullptr);
}
BENCHMARK(setBoxAt120HzFor10s)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(3));

// The barest reading of a datagram: past its header, every block cut at its 16-bit length and its
// body kept under its four-letter name.
qsizetype bareParse(const QByteArray &datagram)
{
    QHash<QByteArray, QByteArray> blocks;
    for (qsizetype at = 12; at + 8 <= datagram.size();) {
        const qsizetype length = (quint8(datagram[at]) << 8) | quint8(datagram[at + 1]);
        if (length < 8 || at + length > datagram.size())
            break;
        blocks.insert(datagram.mid(at + 4, 4), datagram.mid(at + 8, length - 8));
        at += length;
    }
    return blocks.size();
}

QByteArray boxReport(int index, qint64 x)
{
    SuperSourceBox box;
    box.enabled = true;
    box.source = 1;
    box.x = x;
    QByteArray payload =
        ATEMPacket::command("SSBP", ATEMPacket::superSourceBox(box, 0, index, 1023, true).mid(10));
    return ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + payload.size(), 0x8123, 0, 1) + payload;
}

void thousandBoxReportsInOneSecond(benchmark::State &run)
{
    FakeClock clock;
    Clock::install(&clock);
    double worstEvents = 0;
    BenchFloor::Turns turns;
    for (auto _ : run) {
        QList<qint64> published;
        ATEMSession session(QStringLiteral("Bench"), [&](const RouterDriverEvent &e) {
            if (std::holds_alternative<DriverEvent::ConfigurationChanged>(e))
                published.append(Clock::monotonicMs());
        });
        ATEMSuperSource writer(session);
        session.transmit = [](const QByteArray &bytes) { benchmark::DoNotOptimize(bytes.size()); };
        session.beginHandshake();
        QByteArray answer =
            ATEMPacket::header(ATEMPacket::Flags::hello, 20, session.session(), 0, 0) + QByteArray(8, '\0');
        answer[12] = char(ATEMPacket::helloAccepted);
        ATEMPacket::writeBigEndian(answer, 0x0123, ATEMPacket::assignedSessionOffset);
        session.ingest(answer);
        QByteArray dump;
        for (const QByteArray &datagram : ATEMSwitcherFixture::standardDump())
            dump += datagram;
        session.ingest(ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + dump.size(), 0x8123, 0, 1) +
                       dump);
        published.clear();
        const qint64 start = clock.monotonicMs();
        QList<QByteArray> reports;
        for (int i = 0; i < 1000; ++i)
            reports.append(boxReport(i % 4, i));
        double cpu = 0;
        for (int i = 0; i < 1000; ++i) {
            const double begin = BenchTarget::threadCpuUs();
            session.ingest(reports[i]);
            clock.advance(1);
            cpu += BenchTarget::threadCpuUs() - begin;
        }
        turns.addAfter(cpu / 1e3, [&] {
            for (const QByteArray &report : std::as_const(reports))
                benchmark::DoNotOptimize(bareParse(report));
        });
        clock.advance(100);
        const auto inTheSecond = std::count_if(published.begin(), published.end(),
                                               [start](qint64 at) { return at < start + 1000; });
        worstEvents = std::max(worstEvents, double(inTheSecond));
        run.SetIterationTime(cpu / 1e6);
    }
    // A round's 1000 reports against the bare parse of their 1000 datagrams: 20 µs a report,
    // 20 ms a round, where the parse takes 0.537 ms here.
    BenchFloor::atMost(run, turns, 20, 0.537);
    run.counters["changes_in_the_second"] = worstEvents;
    if (worstEvents > 20)
        run.SkipWithError("more than 20 configurationChanged a second");
    Clock::install(nullptr);
}
BENCHMARK(thousandBoxReportsInOneSecond)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

} // namespace
