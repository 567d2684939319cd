// A worker's hand-over to the main thread: however many changes it posts while the main thread
// is held, one delivery of the latest waits, and what waits does not grow with their count.
#include "core/HandOver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

void runLoop()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

// A change as large as a real state's copy (a few sessions' statuses): a queued copy per change
// would hold it once each.
QList<qint64> change(qint64 serial)
{
    return QList<qint64>(64, serial);
}

} // namespace

TEST(HandOver, AHeldMainThreadFindsOneDeliveryOfTheLatestOfAHundredThousandChanges)
{
    QObject receiver;
    QList<QList<qint64>> delivered;
    HandOver<QList<qint64>> handOver(&receiver, [&](QList<qint64> value) { delivered.append(value); });
    constexpr qint64 changes = 100'000;
    const qint64 heapBefore = TestSupport::heapInUse();
    // The main thread does nothing but wait for the worker: no delivery can run meanwhile.
    std::thread worker([post = handOver.poster()] {
        for (qint64 serial = 0; serial < changes; ++serial)
            post(change(serial));
    });
    worker.join();
    const qint64 held = TestSupport::heapInUse() - heapBefore;
    EXPECT_LT(held, 64 * 1024) << "what waits grew with the count of changes";
    EXPECT_TRUE(delivered.isEmpty()) << "delivered inside the worker's post";
    runLoop();
    EXPECT_EQ(delivered, QList<QList<qint64>>{change(changes - 1)});

    handOver.post(change(changes));
    runLoop();
    ASSERT_EQ(delivered.size(), 2) << "a change after a delivery is delivered again";
    EXPECT_EQ(delivered.last(), change(changes));
}

TEST(HandOver, FoldsEverythingPostedBetweenDeliveriesAndKeepsWhatComesDuringOne)
{
    QObject receiver;
    QList<QMap<int, QString>> delivered;
    std::unique_ptr<HandOver<QMap<int, QString>>> handOver;
    handOver = std::make_unique<HandOver<QMap<int, QString>>>(&receiver, [&](QMap<int, QString> value) {
        delivered.append(value);
        if (delivered.size() == 1)
            handOver->fold([](QMap<int, QString> &waiting) { waiting.insert(3, QStringLiteral("during")); });
    });
    std::thread worker([post = handOver->poster()] {
        for (int round = 0; round < 1000; ++round)
            post.fold(
                [round](QMap<int, QString> &waiting) { waiting.insert(round % 2, QString::number(round)); });
    });
    worker.join();
    runLoop();
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[0], (QMap<int, QString>{{0, QStringLiteral("998")}, {1, QStringLiteral("999")}}));
    EXPECT_EQ(delivered[1], (QMap<int, QString>{{3, QStringLiteral("during")}}))
        << "a fold starts anew after each delivery";
}

TEST(HandOver, NothingIsDeliveredOnceItHasEndedOrItsReceiverHasGone)
{
    int delivered = 0;
    auto receiver = std::make_unique<QObject>();
    auto handOver = std::make_unique<HandOver<int>>(receiver.get(), [&](int) { ++delivered; });
    const HandOver<int>::Post post = handOver->poster();
    post(1);
    handOver.reset();
    post(2);
    runLoop();
    EXPECT_EQ(delivered, 0) << "ended with a delivery waiting, and posted to after";

    HandOver<int> second(receiver.get(), [&](int) { ++delivered; });
    second.post(3);
    receiver.reset();
    runLoop();
    EXPECT_EQ(delivered, 0) << "its receiver went with a delivery waiting";
}
