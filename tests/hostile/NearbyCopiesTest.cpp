// The nearby-copy services against other copies gone hostile. Copies on four hosts keep many
// connections to this copy's served ports, each asking at the largest size a request may have with
// new ids every time, or trickling a request that never ends, and open again as soon as they are
// closed; copies that this one asks answer each request with the largest reply and never close,
// and keep announcing new names. What this copy holds and how long it stalls its main thread stay
// within the budget of each side.
#include "BudgetTable.h"
#include "HostileCopy.h"
#include "StallMeter.h"

#include "core/Clock.h"
#include "core/RouterConnection.h"
#include "offload/transfer/HeapRise.h"
#include "registry/Bonjour.h"
#include "support/FakeBonjour.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"
#include "sync/ConfigArchive.h"
#include "sync/service/PeerExchange.h"
#include "sync/service/PeerSync.h"
#include "sync/service/PeerWire.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <iostream>

namespace {

// What the served side reads of one request before it gives up on it.
constexpr qsizetype requestBytes = 16'384;

// A WHO question as long as a request may be, naming 64 routers never named before.
QByteArray largestQuestion(qint64 index)
{
    PeerWire::WhoQuestion question;
    for (int item = 0; item < PeerWire::whoItemLimit; ++item) {
        const QString id = QStringLiteral("h%1-%2-").arg(index).arg(item);
        question.items.append({{id + QString(180 - id.size(), u'x'),
                                QStringLiteral("10.0.%1.%2:9990").arg(index % 256).arg(item)},
                               0,
                               item,
                               1});
    }
    QByteArray json = question.toJson();
    // White space before the close keeps the question whole and makes it as long as a request may be.
    json.insert(json.size() - 1, QByteArray(requestBytes - 4 - json.size(), ' '));
    return "WHO\n" + json;
}

// Every other request is an OFFER after as much white space as a request may hold.
QByteArray largestRequest(qint64 index)
{
    return index % 2 == 0 ? largestQuestion(index) : QByteArray(requestBytes - 5, ' ') + "OFFER";
}

// A question that never closes, a byte at a time.
const QByteArray trickled = "WHO\n{\"wireVersion\":1,\"items\":[" + QByteArray(64, ' ');

// Turns the event loop for a few real milliseconds per step of fake time, until `done` or
// `fakeMs` have passed. The hostile copies never stop sending, so the loopback never settles.
// What the fake clock's timers delete later is deleted on each step, as the application's running
// loop would: this loop runs outside any, where nothing else would deliver it.
bool runFor(
    FakeClock &clock, qint64 fakeMs, qint64 stepMs, const std::function<bool()> &done = [] { return false; })
{
    for (qint64 spent = 0; spent <= fakeMs; spent += stepMs) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done())
            return true;
        clock.advance(stepMs);
    }
    return false;
}

// Steps as runFor does until `done`, for at most `realMs` of real time: how fast the hostile copies
// on their threads send depends on the machine, so the wait for them is not measured in fake time.
bool runUntil(FakeClock &clock, qint64 stepMs, qint64 realMs, const std::function<bool()> &done)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < realMs) {
        if (runFor(clock, 0, stepMs, done))
            return true;
    }
    return false;
}

void report(const char *kind, qint64 heldBytes, qint64 stallMs, const BudgetTable::Entry &entry)
{
    std::cout << "[hostile] " << kind << ": held " << double(heldBytes) / BudgetTable::mb << " MB of "
              << entry.heldMB << " MB, longest stall " << stallMs << " ms of " << entry.stallMs << " ms\n";
}

class NearbyCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        Bonjour::install(&bonjour);
    }
    void TearDown() override
    {
        peer.reset();
        LoopbackWire::settle();
        Bonjour::install(nullptr);
        Clock::install(nullptr);
    }

    static ConfigArchive archive()
    {
        ConfigArchive made;
        for (int i = 0; i < 20; ++i) {
            RouterConnection router;
            router.name = QStringLiteral("Router %1").arg(i);
            made.routers.append(router);
        }
        return made;
    }

    // Copies of that service type, `count` of them from `first` on, all answering at `port`.
    void announce(const QString &type, int first, int count, quint16 port)
    {
        QList<BonjourResult> results;
        for (int i = first; i < first + count; ++i) {
            const QString name = QStringLiteral("Hostile %1 [%2]").arg(i).arg(i, 4, 16, QLatin1Char('0'));
            results.append({{name, type, QStringLiteral("local.")}, std::nullopt});
            bonjour.setAddress(name, IpVersion::v4, {QStringLiteral("127.0.0.1"), port});
        }
        for (FakeBonjourBrowser *browser : bonjour.browsers(type))
            browser->publish(results);
    }

    FakeClock clock;
    FakeBonjour bonjour;
    std::unique_ptr<PeerSync> peer = std::make_unique<PeerSync>();
};

} // namespace

TEST_F(NearbyCopies, AskersFromManyHostsHoldAndStallWithinTheirBudget)
{
    const BudgetTable::Entry *entry = BudgetTable::find("nearby copies, asked");
    ASSERT_NE(entry, nullptr);
    peer->startAdvertising(archive);
    peer->setAsking(true);
    ASSERT_NE(peer->syncPort(), 0);
    ASSERT_NE(peer->whoPort(), 0);

    HeapRise heap;
    StallMeter stalls;
    qint64 answered = 0;
    {
        HostileCopy::Asker askers({peer->syncPort(), peer->whoPort()}, 4, 12, largestRequest, trickled,
                                  16 * BudgetTable::mb);
        const bool sent = runUntil(clock, 10, 120'000, [&] { return askers.sentAll(); });
        EXPECT_TRUE(sent) << "the copy stopped reading its askers";
        // The trickles go on, and what is on its way is read.
        // Past the silence mark of ten seconds, so that trickling connections are ended and opened again.
        runFor(clock, 12'000, 10);
        answered = askers.repliesRead();
        EXPECT_LE(peer->servingCount(), 2 * PeerSync::servedPlaces.places);
    }
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    report("nearby copies, asked", held, stall, *entry);
    std::cout << "[hostile] nearby copies, asked: " << answered << " requests answered\n";
    EXPECT_GT(answered, 0) << "the copy answered none of them";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, entry->stallMs));
}

TEST_F(NearbyCopies, AnswerersOfItsRequestsHoldAndStallWithinTheirBudget)
{
    const BudgetTable::Entry *entry = BudgetTable::find("nearby copies, answering");
    ASSERT_NE(entry, nullptr);
    // Answers that never decode, so that this copy asks again and again.
    const QByteArray head = "{\"wireVersion\":1,\"mine\":[";
    QByteArray filler;
    while (filler.size() < 16'000)
        filler += "true,";
    HostileCopy::Answerer endless(head, filler, -1);
    HostileCopy::Answerer largest(head, filler, PeerExchange::replyLimit);

    peer->setAsking(true);
    peer->startBrowsing();
    const QString who = QLatin1StringView(PeerSync::whoType);
    const QString sync = QLatin1StringView(PeerSync::syncType);
    announce(who, 0, 4, endless.port());
    announce(who, 4, 4, largest.port());

    RouterConnection router;
    router.host = QStringLiteral("10.0.0.1");
    router.port = 9990;
    HeapRise heap;
    StallMeter stalls;
    // Every tenth of a second more changes to ask about; every half second a new copy appears.
    int destination = 0;
    for (int step = 0; step < 200; ++step) {
        for (int i = 0; i < 16; ++i)
            peer->ask(router, 0, destination++, 1, [](const QString &, const std::optional<QString> &) {});
        if (step % 5 == 0)
            announce(sync, 0, 8 + step / 5, step % 10 == 0 ? endless.port() : largest.port());
        runFor(clock, 100, 10);
    }
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    report("nearby copies, answering", held, stall, *entry);
    std::cout << "[hostile] nearby copies, answering: " << endless.requests() + largest.requests()
              << " requests, " << double(endless.sent() + largest.sent()) / BudgetTable::mb << " MB sent\n";
    EXPECT_GT(endless.requests() + largest.requests(), 0) << "the copy never asked";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, entry->stallMs));
}
