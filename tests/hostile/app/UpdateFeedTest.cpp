// The update feed gone hostile, read the way the operator's "Check for Updates…" reads it over the
// main window: the feed answers at the largest it may be, with a first item as long as fits, or
// without end, or a byte at a time, or not at all. What the application holds and how long it
// stalls its main thread, the box that tells the outcome included, stay within the feed's budget.
#include "hostile/BudgetTable.h"
#include "hostile/PacedRun.h"
#include "hostile/StallMeter.h"

#include "app/AppcastUpdater.h"
#include "app/LiveFeedChecker.h"
#include "app/UpdateReport.h"
#include "core/Clock.h"
#include "offload/transfer/HeapRise.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using Kind = HostileHttpPeer::Kind;

// A feed exactly as long as the feed may be, whose first item's texts fill it: a version and a
// build of a newer release, each of half a mebibyte.
QByteArray largestFeed()
{
    const qint64 each = LiveFeedChecker::maxBodyBytes / 2 - 200;
    const QByteArray feed = "<?xml version=\"1.0\"?><rss><channel><item><sparkle:shortVersionString>99" +
        QByteArray(each, '9') + "</sparkle:shortVersionString><sparkle:version>" + QByteArray(each, '1') +
        "</sparkle:version></item></channel></rss>";
    return HostileHttpPeer::answer(200, feed + QByteArray(LiveFeedChecker::maxBodyBytes - feed.size(), ' '));
}

struct Case {
    const char *what;
    Kind kind;
    QByteArray answer;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.what;
}

const Case cases[] = {
    {"largest feed", Kind::fixed, largestFeed()},
    {"endless chunked body", Kind::endlessChunkedBody, {}},
    {"endless body", Kind::endlessBody, {}},
    {"endless headers", Kind::endlessHeaders, {}},
    {"endless header line", Kind::endlessHeaderLine, {}},
    {"trickle", Kind::trickle, {}},
    {"silent", Kind::silent, {}},
};

class UpdateFeed : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        // The fonts and styles a first box loads once in a run, whatever the feed said.
        QMessageBox warm(QMessageBox::Information, QStringLiteral("Warm"), QStringLiteral("Warm"));
        warm.show();
        warm.grab();
    }
    void TearDown() override { Clock::install(nullptr); }

    FakeClock clock;
};

} // namespace

TEST_P(UpdateFeed, HoldsAndStallsWithinItsBudget)
{
    const BudgetTable::Entry *entry = BudgetTable::find("update feed");
    ASSERT_NE(entry, nullptr);
    const Case &c = GetParam();
    HostileHttpPeer peer(c.kind, c.answer);
    QMainWindow window;
    window.resize(940, 560);
    window.show();
    AppcastUpdater updater(QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(peer.port())));
    HeapRise heap;
    StallMeter stalls;
    updater.checkForUpdates();
    // The check may run to its time-out of ten seconds.
    const bool ended =
        runPaced(clock, 2 * LiveFeedChecker::timeoutMs, 50, [&] { return updater.canCheckForUpdates(); });
    // The box that tells the outcome is laid out and painted.
    QMessageBox *box = updater.report().box();
    if (box)
        box->grab();
    const qint64 held = heap.rise();
    const qint64 stall = stalls.longestMs();
    std::cout << "[hostile] update feed, " << c.what << ": held " << double(held) / BudgetTable::mb
              << " MB of " << entry->heldMB << " MB, longest stall " << stall << " ms of " << entry->stallMs
              << " ms\n";
    EXPECT_TRUE(ended) << "the check never ended";
    EXPECT_TRUE(box) << "the operator was told nothing";
    EXPECT_LE(held, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stall, entry->stallMs));
}

namespace {

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string name = info.param.what;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryWay, UpdateFeed, ::testing::ValuesIn(cases), caseName);
