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
// Each figure is judged against a floor measured in turn with it: a bare reading of the same
// message's bytes; the same bundle received on a plain socket of this thread with its 64 routes
// as calls through the event loop; the same 2001 datagrams sent by a plain socket.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "osc/OSCCodec.h"
#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "support/Floors.h"
#include "support/OwnPort.h"
#include "support/QuietDriver.h"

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

// The barest reading of a message: the address and the type tags up to their zero bytes, then each
// argument's bytes by its tag, strings made into texts.
qsizetype bareRead(const QByteArray &bytes)
{
    const auto padded = [](qsizetype length) { return (length + 4) & ~qsizetype(3); };
    const qsizetype tagsAt = padded(bytes.indexOf('\0'));
    const qsizetype tagsEnd = bytes.indexOf('\0', tagsAt);
    qsizetype at = padded(tagsEnd);
    QStringList texts{QString::fromUtf8(bytes.left(tagsAt - 1))};
    for (qsizetype tag = tagsAt + 1; tag < tagsEnd; ++tag) {
        switch (bytes[tag]) {
        case 's':
        case 'S': {
            const qsizetype end = bytes.indexOf('\0', at);
            texts.append(QString::fromUtf8(bytes.mid(at, end - at)));
            at = padded(end);
            break;
        }
        case 'h':
        case 'd':
            at += 8;
            break;
        case 'i':
        case 'f':
            at += 4;
            break;
        default:
            break;
        }
    }
    return texts.size() + at;
}

void BM_DecodeSixteenMixedArguments(benchmark::State &state)
{
    using A = OSCArgument;
    const QByteArray bytes = OSCCodec::encode(OSCMessage{
        QStringLiteral("/vantrel/main_router/mixed"),
        {A::int32(1), A::float32(2.5f), A::string("Camera 1"), A::int64(3), A::double64(4.25),
         A::boolean(true), A::int32(5), A::string("PGM"), A::float32(6), A::symbol("sym"), A::int32(7),
         A::boolean(false), A::null(), A::string("Studio B"), A::int32(8), A::double64(9)}});
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            500, [&] { benchmark::DoNotOptimize(OSCCodec::decode(bytes)); },
            [&] { benchmark::DoNotOptimize(bareRead(bytes)); });
        state.SetIterationTime(spent / 1e3);
    }
    // 1 µs where the bare reading takes 0.58 µs here.
    BenchFloor::atMost(state, turns, 0.001, 0.00058);
}
BENCHMARK(BM_DecodeSixteenMixedArguments)->UseManualTime()->Iterations(BenchSmoke::times(1000));

// One router with every crosspoint reported and nothing else: the dump's size is exact.
class SingleLevelRouter final : public QuietDriver {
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
        serverPort = TestSupport::startOnOwnPort([this](quint16 port) {
            server.start(port, false, std::nullopt);
            if (server.phase().kind == OSCServer::Phase::Kind::listening)
                return TestSupport::PortTry::started;
            return server.phase().text.contains(u"already in use") ? TestSupport::PortTry::taken
                                                                   : TestSupport::PortTry::failed;
        });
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
    QUdpSocket plain;
    plain.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
    QObject receiver;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const qint64 goal = room.server.acceptedCount() + 64;
        const double spent = turns.time(
            [&] {
                room.send(bytes);
                while (room.server.acceptedCount() < goal)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            },
            [&] {
                room.client.writeDatagram(bytes, QHostAddress::LocalHost, plain.localPort());
                while (!plain.hasPendingDatagrams())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                benchmark::DoNotOptimize(plain.receiveDatagram().data().size());
                Floors::queuedCalls(&receiver, 64);
            });
        state.SetIterationTime(spent / 1e3);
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
    // 3 ms where the plain socket and calls takes 39.7 µs here.
    BenchFloor::atMost(state, turns, 3, 0.0397);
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
    const QList<OSCMessage> messages =
        room.server.dump(room.records.front(), OSCDirectory({{id, QStringLiteral("Router 1")}}, "device"));
    if (messages.size() != 2001)
        state.SkipWithError("the dump is not 2001 messages");
    QList<QByteArray> datagrams;
    for (const OSCMessage &message : messages)
        datagrams.append(OSCCodec::encode(message));
    // What the subscriber's socket kept is thrown away, so that no send finds it full.
    const auto drain = [&subscriber] {
        while (subscriber.hasPendingDatagrams())
            subscriber.receiveDatagram();
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        room.server.publish(ControllerReport::Snapshot{}, id);
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        state.PauseTiming();
        drain();
        turns.addAfter(spent, [&] {
            for (const QByteArray &datagram : std::as_const(datagrams))
                room.client.writeDatagram(datagram, QHostAddress::LocalHost, subscriber.localPort());
        });
        drain();
        state.ResumeTiming();
    }
    // 15 ms where the plain socket takes 3.78 ms here.
    BenchFloor::atMost(state, turns, 15, 3.78);
    DriverRegistry::registerAll();
}
BENCHMARK(BM_DumpThousandSquareRouterToOneSubscriber)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

} // namespace
