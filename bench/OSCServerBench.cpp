// The OSC server's costs against its targets:
//
// - Decoding one message of 16 mixed arguments: at most 1 µs (median of the repetitions).
// - A 64-message bundle of route commands, decoded and carried out on a simulated router while
//   500 devices are configured: at most 3 ms of main-thread CPU. The bundle arrives over
//   loopback like any sender's; the time runs from the send until the 64th route is taken.
// - The dump of a 1000 × 1000 single-level router to one subscriber (2001 datagrams built,
//   encoded and sent): at most 15 ms of main-thread CPU.
//
// The log lines are formatted as in the program, then discarded: the console would measure the
// terminal, not the server.
//
// CPU time of the main thread is measured, not the wall clock: the machine is shared, and time
// spent waiting for a core is no work of ours. The simulators' answer delays pass on a fake clock.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "osc/OSCCodec.h"
#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void discardSystemLog(QtMsgType, const QMessageLogContext &, const QString &)
{ }

quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
    return probe.localPort();
}

void BM_DecodeSixteenMixedArguments(benchmark::State &state)
{
    using A = OSCArgument;
    const QByteArray bytes = OSCCodec::encode(OSCMessage{
        QStringLiteral("/vantrel/main_router/mixed"),
        {A::int32(1), A::float32(2.5f), A::string("Camera 1"), A::int64(3), A::double64(4.25),
         A::boolean(true), A::int32(5), A::string("PGM"), A::float32(6), A::symbol("sym"), A::int32(7),
         A::boolean(false), A::null(), A::string("Studio B"), A::int32(8), A::double64(9)}});
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(OSCCodec::decode(bytes));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.001);
}
BENCHMARK(BM_DecodeSixteenMixedArguments)->Repetitions(BenchSmoke::times(9))->ReportAggregatesOnly(true);

// One router with every crosspoint reported and nothing else: the dump's size is exact.
class SingleLevelRouter final : public RouterDriver {
public:
    explicit SingleLevelRouter(int ports)
    {
        state_.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
        for (int i = 0; i < ports; ++i) {
            state_.sources.append(
                Port{i, PortKind::source, QStringLiteral("In %1").arg(i + 1), std::nullopt});
            state_.destinations.append(
                Port{i, PortKind::destination, QStringLiteral("Out %1").arg(i + 1), std::nullopt});
            state_.routing.set(0, i, (i * 7) % ports);
        }
    }
    QCoro::Task<> connect() override
    {
        Q_EMIT event(DriverEvent::Connected{state_});
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString>) override { co_return {}; }

private:
    RouterState state_;
};

// A registry of simulated routers on a fake clock, the first one connected, and the server
// listening on loopback with a client of its own.
class Room {
public:
    explicit Room(int devices, int ports)
    {
        qInstallMessageHandler(discardSystemLog);
        Clock::install(&clock);
        QJsonArray array;
        for (int i = 0; i < devices; ++i) {
            RouterConnection entry;
            entry.name = QStringLiteral("Router %1").arg(i + 1);
            entry.vendor = RouterVendor::simulator;
            entry.host.clear();
            entry.port = 0;
            entry.simSourceCount = ports;
            entry.simDestinationCount = ports;
            records.append(entry);
            array.append(entry.toJson());
        }
        QSaveFile file(folder.filePath(QStringLiteral("connections.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(array).toJson());
        file.commit();
        store = std::make_unique<ConnectionStore>(folder.path());
        server.setStore(store.get());
        store->controller(records.front())->connect();
        settle();
        serverPort = freePort();
        server.start(serverPort, false, std::nullopt);
        client.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
    }
    ~Room()
    {
        server.stop();
        server.setStore(nullptr);
        store.reset();
        Clock::install(nullptr);
        qInstallMessageHandler(nullptr);
    }

    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            clock.advance(RouterController::inFlightWindowMs);
            QCoreApplication::processEvents();
        }
    }

    void send(const QByteArray &bytes) { client.writeDatagram(bytes, QHostAddress::LocalHost, serverPort); }

    FakeClock clock;
    QTemporaryDir folder;
    QList<RouterConnection> records;
    std::unique_ptr<ConnectionStore> store;
    OSCServer server;
    quint16 serverPort = 0;
    QUdpSocket client;
};

void BM_RouteBundleWithFiveHundredDevices(benchmark::State &state)
{
    DriverRegistry::registerAll();
    Room room(500, 64);
    OSCBundle bundle{OSCTimeTag{}, {}};
    for (int i = 0; i < 64; ++i)
        bundle.elements.push_back(OSCPacket{OSCMessage{
            QStringLiteral("/vantrel/router_1/route"),
            {OSCArgument::int32(i + 1), OSCArgument::int32((i * 5) % 64 + 1), OSCArgument::int32(1)}}});
    QByteArray bytes;
    OSCCodec::write(OSCPacket{bundle}, bytes);
    std::vector<double> times;
    for (auto _ : state) {
        const qint64 goal = room.server.acceptedCount() + 64;
        const double start = BenchTarget::threadCpuSeconds();
        room.send(bytes);
        while (room.server.acceptedCount() < goal)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
        times.push_back((BenchTarget::threadCpuSeconds() - start) * 1e3);
        state.PauseTiming();
        room.settle();
        // Alternate the sources, so that every round changes every crosspoint.
        for (auto &element : bundle.elements) {
            auto &arguments = std::get<OSCMessage>(element.value).arguments;
            arguments[1] = OSCArgument::int32((arguments[1].asInt32() % 64) + 1);
        }
        bytes.clear();
        OSCCodec::write(OSCPacket{bundle}, bytes);
        state.ResumeTiming();
    }
    if (room.records.size() != 500 || !room.store->existingController(room.records.front().id)->isConnected())
        state.SkipWithError("the room was not set up");
    BenchTarget::atMost(state, BenchTarget::median(times), 3);
}
BENCHMARK(BM_RouteBundleWithFiveHundredDevices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(50));

void BM_DumpThousandSquareRouterToOneSubscriber(benchmark::State &state)
{
    DriverFactory::registerDriver(DriverFactory::DriverType::simulator, [](const RouterConnection &) {
        return std::make_unique<SingleLevelRouter>(1000);
    });
    Room room(1, 1000);
    QUdpSocket subscriber;
    subscriber.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
    room.send(OSCCodec::encode(
        OSCMessage{QStringLiteral("/vantrel/subscribe"), {OSCArgument::int32(subscriber.localPort())}}));
    while (room.server.subscribers().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QUuid id = room.records.front().id;
    if (room.server.dump(room.records.front(), OSCDirectory({{id, QStringLiteral("Router 1")}}, "device"))
            .size() != 2001)
        state.SkipWithError("the dump is not 2001 messages");
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuSeconds();
        room.server.publish(ControllerReport::Snapshot{}, id);
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
        times.push_back((BenchTarget::threadCpuSeconds() - start) * 1e3);
        state.PauseTiming();
        // What the subscriber's socket kept is thrown away, so that no round finds it full.
        while (subscriber.hasPendingDatagrams())
            subscriber.receiveDatagram();
        state.ResumeTiming();
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 15);
    DriverRegistry::registerAll();
}
BENCHMARK(BM_DumpThousandSquareRouterToOneSubscriber)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

} // namespace
