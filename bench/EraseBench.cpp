// The deck erase's two hot paths, measured as thread CPU time.
//
// The deck seal read for 50 decks of 2,000 clip rows each, read through one offload device,
// with unchanged settings (a redraw): at most 1 ms for all 50; after one deck's clip text
// changed: at most 4 ms. The format session reading a reply of 1,000 unsolicited blocks
// followed by the answer: at most 5 ms. Each is judged against a floor measured in turn with it:
// the same decks' entries looked up plainly in the offload row's settings, a bare parse of the one
// deck's changed text, and a bare socket loop reading the same reply to its answer line.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "erase/HyperDeckFormatter.h"
#include "erase/runner/DeckSeal.h"
#include "offload/HyperDeckTransferConfig.h"
#include "registry/ConnectionStore.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "support/Floors.h"
#include "support/QuietDriver.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Makes the driver's event signal callable from outside, so a benchmark can play the device and
// hand the controller whatever news it wants without a connection.
class QuietOffload final : public QuietDriver {
public:
    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
};

QString clipRows(int count, int salt)
{
    QList<HyperDeckTransferConfig::ClipRow> rows;
    for (int i = 0; i < count; ++i)
        rows << HyperDeckTransferConfig::ClipRow{QStringLiteral("Clip_%1_%2.mov").arg(salt).arg(i),
                                                 1'000'000 + i,
                                                 QStringLiteral("verified"),
                                                 1'000'000 + i,
                                                 QStringLiteral("20261216120000"),
                                                 QString(),
                                                 QStringLiteral("/media/Clip_%1_%2.mov").arg(salt).arg(i),
                                                 QStringLiteral("whole")};
    return HyperDeckTransferConfig::encodeRows(rows);
}

// One offload device with its decks' settings already delivered. It replaces the process-wide
// clock and the driver factory's entry for this device type while it lives, so two rooms must not
// overlap.
struct SealRoom {
    static constexpr int decks = 50;
    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    // Not owned: the factory hands the driver itself to its caller. Null until the factory's
    // function has run, and dangling once that driver is destroyed.
    QuietOffload *offload = nullptr;
    QStringList hosts;
    RouterConnection record;

    SealRoom()
    {
        // Installed before the store and its controller are made, so they never run on the real
        // clock.
        Clock::install(&clock);
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckTransport,
                                      [this](const RouterConnection &) {
                                          // The pointer is kept before ownership moves out with
                                          // the return.
                                          auto made = std::make_unique<QuietOffload>();
                                          offload = made.get();
                                          return made;
                                      });
        store = std::make_unique<ConnectionStore>(folder.path());
        record.name = QStringLiteral("Offload");
        record.vendor = RouterVendor::hyperDeckTransport;
        QList<HyperDeckTransferConfig::DeckRow> rows;
        QMap<QString, QString> settings;
        for (int i = 0; i < decks; ++i) {
            const QString host = QStringLiteral("10.1.0.") + QString::number(i + 1);
            // The same id string goes into the deck row and into the settings key, which is what
            // ties a deck to its clip text.
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            hosts << host;
            record.transferSources << TransferSource{QUuid::createUuid(), host, host, std::nullopt};
            rows << HyperDeckTransferConfig::DeckRow{id, host, host};
            settings.insert(HyperDeckTransferConfig::deckKey(id, u".clips"), clipRows(2000, i));
        }
        settings.insert(QStringLiteral("xfer.decks"), HyperDeckTransferConfig::encodeDecks(rows));
        // The order matters from here: the record is in the store before its controller is asked
        // for, and the driver is spoken through only after connect, when the factory has set the
        // pointer.
        store->setConnections({record});
        RouterController *controller = store->controller(record);
        controller->connect();
        offload->say(DriverEvent::Connected{RouterState{}});
        offload->say(DriverEvent::ConfigurationChanged{settings});
        // Configuration news is followed by a step of the flush interval before the settings are
        // read. The step is in fake time, so nothing waits.
        clock.advance(RouterController::configFlushMs);
    }

    ~SealRoom()
    {
        // The store goes first, while the clock it ran on is still installed. The factory function
        // captured this room, so it is replaced before the room is gone, and the clock is
        // uninstalled before its member is destroyed.
        store.reset();
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckTransport, {});
        Clock::install(nullptr);
    }

    // The plainest read of every deck: its clip entry found in the row's settings by its key.
    qsizetype plainLookups(const QStringList &keys)
    {
        const QMap<QString, QString> &raw = store->controller(record)->deviceConfig().raw;
        // Summing the text sizes gives the lookups a result to hand back; a key that is not there
        // adds 0.
        qsizetype found = 0;
        for (const QString &key : keys)
            found += raw.value(key).size();
        return found;
    }

    // The ids are random and not kept by the constructor, so the keys are rebuilt from the deck
    // list as the controller now holds it.
    QStringList clipKeys()
    {
        QStringList keys;
        const auto decks = HyperDeckTransferConfig::decodeDecks(
            store->controller(record)->deviceConfig().raw.value(QStringLiteral("xfer.decks")));
        for (const auto &deck : decks)
            keys << HyperDeckTransferConfig::deckKey(deck.id, u".clips");
        return keys;
    }

    qint64 readAll()
    {
        // The sum over all hosts gives the caller one value to keep alive, so the reads cannot be
        // optimized away.
        qint64 verified = 0;
        for (const QString &host : hosts)
            verified += DeckSeal::read(host, *store).verdict.verified;
        return verified;
    }
};

void BM_DeckSealRedraw(benchmark::State &state)
{
    SealRoom room;
    // The first read happens outside the timing, so the loop measures only repeated reads of
    // unchanged settings.
    room.readAll();
    const QStringList keys = room.clipKeys();
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time([&] { benchmark::DoNotOptimize(room.readAll()); },
                                        [&] { benchmark::DoNotOptimize(room.plainLookups(keys)); });
        state.SetIterationTime(spent / 1e3);
    }
    // 1 ms where the plain lookups takes 2.6 µs here.
    BenchFloor::atMost(state, turns, 1.0, 0.0026);
    state.counters["decodes"] = double(DeckSeal::Decoded::shared().decodes());
}
// Manual time counts only what the loop reports, which leaves out the floor's turns. The loop
// divides by 1e3 because the library expects seconds and the turns give milliseconds.
BENCHMARK(BM_DeckSealRedraw)
    ->UseManualTime()
    ->Iterations(BenchSmoke::times(200))
    ->Unit(benchmark::kMillisecond);

void BM_DeckSealOneDeckChanged(benchmark::State &state)
{
    SealRoom room;
    room.readAll();
    const QString key = HyperDeckTransferConfig::deckKey(
        HyperDeckTransferConfig::decodeDecks(
            room.store->controller(room.record)->deviceConfig().raw.value(QStringLiteral("xfer.decks")))
            .first()
            .id,
        u".clips");
    // The room's decks use salts 0 to 49 and the loop starts at 1001, so each new text differs
    // from the one it replaces.
    int salt = 1000;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const QString rows = clipRows(2000, ++salt);
        // Only the changed deck's entry is sent. Building, delivering and flushing it, and the
        // conversion to bytes for the floor, all stay outside the timed part.
        room.offload->say(DriverEvent::ConfigurationChanged{{{key, rows}}});
        room.clock.advance(RouterController::configFlushMs);
        const QByteArray bytes = rows.toUtf8();
        const double spent =
            turns.time([&] { benchmark::DoNotOptimize(room.readAll()); }, [&] { Floors::readLines(bytes); });
        state.SetIterationTime(spent / 1e3);
    }
    // 4 ms where the bare parse of the changed deck's text takes 0.194 ms here.
    BenchFloor::atMost(state, turns, 4.0, 0.194);
}
BENCHMARK(BM_DeckSealOneDeckChanged)
    ->UseManualTime()
    ->Iterations(BenchSmoke::times(40))
    ->Unit(benchmark::kMillisecond);

void BM_FormatterReadsPastNotifications(benchmark::State &state)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the kernel picks a free one; getsockname then writes it back into
    // this address for both connections to use.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    auto session = HyperDeckFormatter::Session::open(QStringLiteral("127.0.0.1"), ntohs(address.sin_port),
                                                     std::make_shared<HyperDeckFormatter::Transcript>());
    // Accepting after opening works on one thread because the kernel completes the connection from
    // the listen queue. The floor's socket connects only after this, so the two peers cannot be
    // swapped.
    const int deck = ::accept(listener, nullptr, nullptr);
    QByteArray reply;
    // Each block is 72 bytes, the seconds digit staying single through the remainder, so the whole
    // reply is 72,008 bytes with the answer last.
    for (int i = 0; i < 1000; ++i)
        reply += "508 transport info:\r\nstatus: play\r\nspeed: 100\r\ntimecode: 00:00:0" +
            QByteArray::number(i % 10) + ":00\r\n\r\n";
    reply += "200 ok\r\n";
    // The floor's own connection on the same listener: the same reply read by a bare loop.
    const int plain = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(plain, reinterpret_cast<sockaddr *>(&address), sizeof address);
    const int plainDeck = ::accept(listener, nullptr, nullptr);
    const auto sendAll = [&reply](int to) {
        // A send may take only part: after 65,536 bytes the next one starts there with 6,472 left.
        // Nobody reads meanwhile, as the reader is this same thread, so the socket buffers must
        // hold the whole reply.
        for (qsizetype sent = 0; sent < reply.size();)
            sent += ::send(to, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
    };
    const auto bareRead = [&] {
        QByteArray got;
        char chunk[65536];
        // Blocks end in an empty line, so this ending appears only once the answer has arrived.
        // The reply is larger than one chunk, so at least two reads are needed.
        while (!got.endsWith("200 ok\r\n")) {
            const ssize_t n = ::recv(plain, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            got.append(chunk, n);
        }
        Floors::readLines(got);
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        // Both replies are sent before the timing starts, so neither reader is charged for the
        // sending.
        sendAll(deck);
        sendAll(plainDeck);
        QString answer;
        const double spent =
            turns.time([&] { answer = (*session)->ask(QStringLiteral("ping"), 4); }, bareRead);
        state.SetIterationTime(spent / 1e3);
        // An exact match also catches notification text left in front of the answer.
        if (answer != u"200 ok\r\n")
            state.SkipWithError("the answer was not found behind the notifications");
        // Takes the command the session wrote, so unread input does not pile up over the
        // iterations; the non-blocking flag ends the loop when nothing is left.
        char drain[4096];
        while (::recv(deck, drain, sizeof drain, MSG_DONTWAIT) > 0) { }
    }
    // 5 ms where the bare loop takes 0.483 ms here.
    BenchFloor::atMost(state, turns, 5.0, 0.483);
    ::close(plainDeck);
    ::close(plain);
    ::close(deck);
    ::close(listener);
}
BENCHMARK(BM_FormatterReadsPastNotifications)
    ->UseManualTime()
    ->Iterations(BenchSmoke::times(40))
    ->Unit(benchmark::kMillisecond);

} // namespace
