#include "reports/Analytics.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "reports/HttpPeer.h"
#include "reports/ProductEventQueue.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QJsonObject bodyOf(const HttpPeer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        Preferences::settings()->clear();
    }
    void TearDown() override { Clock::install(nullptr); }

    // Statistics aimed at the test's service; with a product key when `product` is true.
    std::unique_ptr<Analytics> make(bool product)
    {
        auto analytics = std::make_unique<Analytics>();
        analytics->setSettings({QUrl(peer.base() + "/api/send"), QStringLiteral("site-id"),
                                QStringLiteral("vantrel.example"), QUrl(products.base() + "/batch/"),
                                product ? QStringLiteral("  phc_testkey\n") : QString()});
        return analytics;
    }

    void waitForRequests(qsizetype count)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received.size() >= count; }, 5000))
            << peer.received.size() << " of " << count;
    }

    QList<QJsonObject> batches() const
    {
        QList<QJsonObject> found;
        for (const auto &request : products.received) {
            EXPECT_TRUE(request.head.startsWith("POST /batch/ "));
            found.append(bodyOf(request));
        }
        return found;
    }

    FakeClock clock;
    HttpPeer peer; // the web-analytics service
    HttpPeer products; // the product-analytics service
};

} // namespace

TEST_F(AnalyticsTest, EventsWaitForTheNoticeAndTheNewest32Leave)
{
    auto analytics = make(false);
    for (int i = 0; i < 40; ++i)
        analytics->connected(QStringLiteral("v%1").arg(i));
    EXPECT_EQ(analytics->pendingCount(), 32);
    QCoreApplication::processEvents();
    EXPECT_TRUE(peer.received.isEmpty());

    analytics->acknowledgeDisclosure();
    EXPECT_EQ(analytics->disclosureVersion(), 1);
    EXPECT_EQ(Preferences::settings()->value("analyticsDisclosureVersion").toInt(), 1);
    waitForRequests(32);
    QStringList vendors;
    for (const auto &request : peer.received) {
        EXPECT_TRUE(request.head.startsWith("POST /api/send "));
        vendors.append(bodyOf(request)[u"payload"][u"data"][u"vendor"].toString());
    }
    std::ranges::sort(vendors, {}, [](const QString &v) { return v.mid(1).toInt(); });
    EXPECT_EQ(vendors.front(), u"v8");
    EXPECT_EQ(vendors.back(), u"v39");

    const HttpPeer::Request &one = peer.received.front();
    EXPECT_EQ(one.header("Content-Type"), "application/json");
    EXPECT_EQ(one.header("User-Agent"), Analytics::userAgent().toUtf8());
    EXPECT_TRUE(Analytics::userAgent().startsWith(u"Mozilla/5.0 (X11; Linux "));
    const QJsonObject body = bodyOf(one);
    EXPECT_EQ(body[u"type"].toString(), u"event");
    EXPECT_EQ(body[u"payload"][u"website"].toString(), u"site-id");
    EXPECT_EQ(body[u"payload"][u"hostname"].toString(), u"vantrel.example");
    EXPECT_EQ(body[u"payload"][u"url"].toString(), u"/app/connect");
    EXPECT_EQ(body[u"payload"][u"screen"].toString(), u"0x0");
    EXPECT_EQ(body[u"payload"][u"title"].toString(), u"Vantrel");

    // The screen is asked at each request: a display changed while the app runs is the one sent.
    QString display = QStringLiteral("1512x982");
    analytics->setScreenSizeSource([&display] { return display; });
    analytics->beat(); // no takes: only the minutes, and no data key is ever empty
    waitForRequests(33);
    EXPECT_EQ(bodyOf(peer.received.last())[u"payload"][u"data"].toObject().keys(),
              QStringList{"minutes_open"});
    EXPECT_EQ(bodyOf(peer.received.last())[u"payload"][u"screen"].toString(), u"1512x982");
    display = QStringLiteral("2560x1440");
    analytics->beat();
    waitForRequests(34);
    EXPECT_EQ(bodyOf(peer.received.last())[u"payload"][u"screen"].toString(), u"2560x1440");
    analytics->setScreenSizeSource({});
}

TEST_F(AnalyticsTest, HeartbeatCountsAndResets)
{
    auto analytics = make(false);
    analytics->acknowledgeDisclosure();
    analytics->start();
    waitForRequests(1);
    EXPECT_EQ(bodyOf(peer.received[0])[u"payload"][u"name"].toString(), u"app_launch");
    EXPECT_EQ(bodyOf(peer.received[0])[u"payload"][u"data"][u"platform"].toString(), u"Linux");

    analytics->takeCount = 3;
    clock.advance(600'000);
    waitForRequests(2);
    const QJsonObject first = bodyOf(peer.received[1])[u"payload"].toObject();
    EXPECT_EQ(first[u"url"].toString(), u"/app/heartbeat");
    EXPECT_EQ(first[u"data"].toObject(), (QJsonObject{{"minutes_open", 10}, {"takes", 3}}));
    analytics->salvoCount = 1;
    clock.advance(600'000);
    waitForRequests(3);
    EXPECT_EQ(bodyOf(peer.received[2])[u"payload"][u"data"].toObject(),
              (QJsonObject{{"minutes_open", 20}, {"salvo_fires", 1}}));
    EXPECT_EQ(analytics->takeCount, 0);
}

TEST_F(AnalyticsTest, OffSendsNothingAndUnconfiguredServicesSeeNoRequest)
{
    auto off = make(true);
    off->setEnabled(false);
    off->acknowledgeDisclosure();
    off->start();
    off->connected("x");
    clock.advance(3'600'000);
    EXPECT_TRUE(off->productQueue().events().isEmpty());

    Analytics unconfigured; // the build's settings: no service named
    unconfigured.setSettings({});
    unconfigured.acknowledgeDisclosure();
    unconfigured.start();
    unconfigured.connected("x");
    clock.advance(3'600'000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(peer.received.isEmpty());
    EXPECT_TRUE(products.received.isEmpty());
}

TEST_F(AnalyticsTest, FeedbackEventsKeepOnlySmallPlainValues)
{
    auto analytics = make(true);
    analytics->feedbackEvent("feedback_submission_failed",
                             {{"reason", QString(40, 'r')},
                              {"long", QString(41, 'l')},
                              {"attempts", 2},
                              {"diagnostics", true},
                              {"fraction", 0.5},
                              {"list", QStringList{"a"}}});
    ASSERT_EQ(analytics->productQueue().events().size(), 1);
    const QJsonObject properties = analytics->productQueue().events()[0][u"properties"].toObject();
    for (const char *kept : {"reason", "attempts", "diagnostics"})
        EXPECT_TRUE(properties.contains(kept)) << kept;
    for (const char *dropped : {"long", "fraction", "list", "session"}) // no session below notice 3
        EXPECT_FALSE(properties.contains(dropped)) << dropped;
    EXPECT_EQ(properties[u"$os"].toString(), u"Linux");
    EXPECT_FALSE(properties[u"$process_person_profile"].toBool());

    analytics->screen("RouteLog");
    clock.advance(1500);
    analytics->screen("RouteLog");
    analytics->screen("About");
    clock.advance(1000);
    analytics->screen("RouteLog");
    EXPECT_EQ(analytics->productQueue().events().size(), 4);
}

// Events and batches share one network session; a batch shows that it follows no redirect, as
// its flight ends only once the answer, or the answer of where it points, is in.
TEST_F(AnalyticsTest, BatchesAreNotRedirected)
{
    HttpPeer elsewhere;
    products.replies = {{307, {}, {}, elsewhere.base().toUtf8() + "/batch/"}};
    auto analytics = make(true);
    analytics->acknowledgeDisclosure();
    analytics->connected(QStringLiteral("v1"));
    TestSupport::run(analytics->productQueue().flush());
    EXPECT_EQ(products.received.size(), 1);
    EXPECT_TRUE(elsewhere.received.isEmpty());
}

TEST_F(AnalyticsTest, ProductBatchesRetryServerFailuresAndKeepTheirBounds)
{
    auto analytics = make(true);
    ProductEventQueue &queue = analytics->productQueue();
    for (int i = 0; i < 501; ++i)
        analytics->connected(QStringLiteral("v%1").arg(i));
    ASSERT_EQ(queue.events().size(), 500);
    EXPECT_EQ(queue.events().front()[u"properties"][u"vendor"].toString(), u"v1");
    clock.advance(60'000); // due, but the notice of version 3 is not yet seen
    QCoreApplication::processEvents();
    EXPECT_TRUE(batches().isEmpty());

    analytics->acknowledgeDisclosure();
    EXPECT_EQ(analytics->disclosureVersion(), 3);
    EXPECT_EQ(queue.flushDueMs(), clock.monotonicMs() + 5000);
    products.replies = {{502, {}, {}}, {204, {}, {}}};
    clock.advance(5000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return products.received.size() == 1 && !queue.inFlight(); }, 5000));
    const QJsonObject first = batches()[0];
    EXPECT_EQ(first[u"api_key"].toString(), u"phc_testkey");
    ASSERT_EQ(first[u"batch"].toArray().size(), 100);
    EXPECT_EQ(first[u"batch"][0][u"distinct_id"].toString(), ProductEventQueue::installID());
    EXPECT_EQ(queue.events().size(), 500); // put back at the front
    EXPECT_EQ(queue.events().front()[u"properties"][u"vendor"].toString(), u"v1");
    EXPECT_EQ(queue.flushDueMs(), clock.monotonicMs() + 300'000);

    clock.advance(300'000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return batches().size() == 2 && !queue.inFlight(); }, 5000));
    EXPECT_EQ(queue.events().size(), 400);
    EXPECT_EQ(queue.flushDueMs(), clock.monotonicMs() + 5000);

    // A failed batch that comes back to a queue that filled meanwhile loses the newest.
    Analytics::Settings closed = analytics->settings();
    closed.batch = QUrl(QStringLiteral("http://127.0.0.1:%1/batch/").arg(TestSupport::closedPort()));
    analytics->setSettings(closed);
    auto flight = queue.flush();
    for (int i = 0; i < 150; ++i)
        analytics->connected(QStringLiteral("late%1").arg(i));
    EXPECT_EQ(queue.events().size(), 450);
    TestSupport::run(std::move(flight));
    ASSERT_EQ(queue.events().size(), 500);
    EXPECT_EQ(queue.events().front()[u"properties"][u"vendor"].toString(), u"v101");
    EXPECT_EQ(queue.events().back()[u"properties"][u"vendor"].toString(), u"late99");
}

TEST_F(AnalyticsTest, UnsentEventsOutliveTheRunUntilStatisticsAreTurnedOff)
{
    {
        auto analytics = make(true);
        analytics->acknowledgeDisclosure();
        analytics->connected("kept");
        analytics->productQueue().saveUnsent();
    }
    auto next = make(true);
    next->reload();
    next->productQueue().restoreUnsent();
    ASSERT_EQ(next->productQueue().events().size(), 1);
    EXPECT_EQ(next->productQueue().events()[0][u"event"].toString(), u"connect");
    next->productQueue().restoreUnsent(); // restored at most once
    EXPECT_EQ(next->productQueue().events().size(), 1);

    const QString id = ProductEventQueue::installID();
    next->productQueue().saveUnsent();
    next->setEnabled(false);
    EXPECT_TRUE(next->productQueue().events().isEmpty());
    EXPECT_FALSE(Preferences::settings()->contains("analyticsPostHogUnsent"));
    EXPECT_FALSE(Preferences::settings()->contains("analyticsInstallID"));
    EXPECT_TRUE(Preferences::settings()->value("analyticsOptOut").toBool());
    next->setEnabled(true);
    EXPECT_NE(ProductEventQueue::installID(), id);
}

namespace {

// Runs the application's event loop as main runs it, until it quits: what the application does
// on its way out happens here, as at a real quit.
void quitTheApplication()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

// The saved queue's events as the next run reads them.
QJsonArray savedQueue()
{
    return QJsonDocument::fromJson(
               Preferences::settings()->value("analyticsPostHogUnsent").toString().toUtf8())
        .array();
}

bool holdsConnectTo(const QList<QJsonObject> &events, const QString &vendor)
{
    return std::ranges::any_of(events, [&](const QJsonObject &event) {
        return event[u"event"].toString() == u"connect" &&
            event[u"properties"][u"vendor"].toString() == vendor;
    });
}

} // namespace

// Quitting keeps what is still queued, and the next run's start takes it back; before a notice of
// version 2 the quit keeps nothing.
TEST_F(AnalyticsTest, TheQuitKeepsTheQueueForTheNextRun)
{
    {
        auto analytics = make(true);
        analytics->acknowledgeDisclosure();
        analytics->start();
        analytics->connected(QStringLiteral("kept"));
        quitTheApplication();
    }
    QList<QJsonObject> saved;
    for (const QJsonValue &event : savedQueue())
        saved.append(event.toObject());
    EXPECT_TRUE(holdsConnectTo(saved, QStringLiteral("kept"))) << saved.size() << " events kept";
    {
        auto next = make(true);
        next->reload();
        next->start();
        EXPECT_TRUE(holdsConnectTo(next->productQueue().events(), QStringLiteral("kept")));
        EXPECT_FALSE(Preferences::settings()->contains("analyticsPostHogUnsent")) << "restored once only";
    }

    // A notice of version 1, acknowledged before the product key came: events wait, nothing is kept.
    Preferences::settings()->clear();
    make(false)->acknowledgeDisclosure();
    auto early = make(true);
    early->reload();
    ASSERT_EQ(early->disclosureVersion(), 1);
    early->start();
    early->connected(QStringLiteral("waiting"));
    ASSERT_TRUE(holdsConnectTo(early->productQueue().events(), QStringLiteral("waiting")));
    quitTheApplication();
    EXPECT_FALSE(Preferences::settings()->contains("analyticsPostHogUnsent"));
}
