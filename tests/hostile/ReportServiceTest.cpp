// The report service gone hostile, reached the way the application sends every feedback report:
// saved to the outbox, which uploads them one at a time. The service answers each upload at the
// largest its answer may be, or without end, or a byte at a time, or not at all. What the
// application holds and how long it stalls its main thread stay within the service's budget, and
// every report ends its attempt.
#include "BudgetTable.h"
#include "PacedRun.h"
#include "StallMeter.h"

#include "core/Clock.h"
#include "core/HttpBounds.h"
#include "offload/transfer/HeapRise.h"
#include "reports/ReportOutbox.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using Kind = HostileHttpPeer::Kind;

// An acceptance exactly as long as the answer may be, refusing as many texts as fit in it.
QByteArray largestAcceptance()
{
    const QByteArray head = R"({"ok":true,"id":"r1","refused":[)";
    QByteArray list;
    while (head.size() + list.size() + 6 < HttpBounds::reportAnswer)
        list += "\"\",";
    QByteArray body = head + list + "\"\"]}";
    body.insert(body.size() - 1, QByteArray(HttpBounds::reportAnswer - body.size(), ' '));
    return HostileHttpPeer::answer(200, body);
}

// An acceptance whose identifier fills the answer.
QByteArray longestIdentifier()
{
    const QByteArray head = R"({"ok":true,"id":")";
    const QByteArray tail = R"("})";
    return HostileHttpPeer::answer(
        200, head + QByteArray(HttpBounds::reportAnswer - head.size() - tail.size(), 'i') + tail);
}

struct ServiceAnswer {
    const char *what;
    Kind kind;
    QByteArray answer;
};

void PrintTo(const ServiceAnswer &c, std::ostream *out)
{
    *out << c.what;
}

const ServiceAnswer serviceAnswers[] = {
    {"largest acceptance", Kind::fixed, largestAcceptance()},
    {"longest identifier", Kind::fixed, longestIdentifier()},
    {"endless chunked body", Kind::endlessChunkedBody, {}},
    {"endless body", Kind::endlessBody, {}},
    {"endless headers", Kind::endlessHeaders, {}},
    {"endless header line", Kind::endlessHeaderLine, {}},
    {"trickle", Kind::trickle, {}},
    {"silent", Kind::silent, {}},
};

constexpr int reports = 4;

class ReportService : public ::testing::TestWithParam<ServiceAnswer> {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    FakeClock clock;
    // In memory where the system offers it: the outbox saves its index on the main thread after each
    // attempt, and a shared disk's flush would be timed here as if the service had caused it.
    QTemporaryDir folder{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/vantrel-hostile-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/vantrel-hostile-XXXXXX")};
};

// As many attempts as there are reports have ended. The oldest report goes first whenever it is
// due, so one may be tried again before a newer one is tried at all.
bool attemptsEnded(const ReportOutbox &outbox)
{
    qint64 ended = 0;
    for (const OutboxItem &item : outbox.items())
        ended += item.attempts - (item.state == OutboxItem::State::sending ? 1 : 0);
    return ended >= reports;
}

} // namespace

TEST_P(ReportService, HoldsAndStallsWithinItsBudget)
{
    const BudgetTable::Entry *entry = BudgetTable::find("report service");
    ASSERT_NE(entry, nullptr);
    const ServiceAnswer &c = GetParam();
    HostileHttpPeer peer(c.kind, c.answer);
    ReportOutbox outbox(folder.filePath(QStringLiteral("Outbox")));
    outbox.setEndpoint([&] {
        return std::optional(QUrl(QStringLiteral("http://127.0.0.1:%1/api/report.php").arg(peer.port())));
    });
    // Saved while the first is sent: saving is the operator's doing, what follows the service's.
    for (int i = 0; i < reports; ++i) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        ASSERT_TRUE(outbox.enqueue(id, ReportKind::bug, QStringLiteral("It broke"),
                                   "{\"client_id\":\"" + id.toUtf8() + "\"}", std::nullopt, {}));
    }
    HeapRise heap;
    StallMeter stalls;
    // Each upload may run to its whole transfer time of five minutes.
    const bool tried = runPaced(clock, reports * 400'000, 500, [&] { return attemptsEnded(outbox); });
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    std::cout << "[hostile] report service, " << c.what << ": held " << double(held) / BudgetTable::mb
              << " MB of " << entry->heldMB << " MB, longest stall " << stall << " ms of " << entry->stallMs
              << " ms\n";
    EXPECT_TRUE(tried) << "an upload never ended";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, entry->stallMs));
}

namespace {

std::string serviceAnswerName(const ::testing::TestParamInfo<ServiceAnswer> &info)
{
    std::string name = info.param.what;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryWay, ReportService, ::testing::ValuesIn(serviceAnswers), serviceAnswerName);
