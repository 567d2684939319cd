// An image processor over HTTP listing new ids at the driver's bound on every poll, with its panel
// shown in the real application.
#include "HostileAppRig.h"
#include "HostileImagePro.h"

#include "ui/design/KeyedRows.h"

namespace {

// What the engine's check allows an image processor, with the panel's share beside it.
const BudgetTable::Entry &imageProBudget = *BudgetTable::find("Image Pro");

// The hang watchdog records a main thread that answers nothing for this long.
constexpr qint64 hangMs = 2000;

// Rows made for one answer whose every id is new. A list makes at most what two of its views show
// at the window's default size (16 rows of an input's or a test pattern's height), and an answer
// lists inputs, or aux destinations whose rows show in two lists: a list and a half an answer.
constexpr qint64 rowsPerAnswer = 24;

qint64 rowsMade(QWidget *panel)
{
    qint64 made = 0;
    for (const KeyedRows *rows : panel->findChildren<KeyedRows *>())
        made += rows->made();
    return made;
}

} // namespace

TEST_F(HostileApp, ImageProcessorListingNewIdsOnEveryPollMakesOnlyTheRowsInSight)
{
    HostileImagePro processor;
    const RouterConnection imagePro = RouterTestSupport::loopbackRecord(
        QStringLiteral("Hostile processor"), RouterVendor::barcoImagePro, processor.port());
    showConnected(imagePro, "ImageProView");
    ASSERT_FALSE(HasFailure());
    QWidget *shown = panel()->panel();
    const qint64 madeBefore = rowsMade(shown);
    HeapRise heap;
    StallMeter stalls;
    processor.turnHostile();
    // Each poll lists every input and aux destination anew, and every fifteenth all five lists.
    constexpr int polls = 16;
    const auto answered = [&processor] {
        while (processor.answering())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    EXPECT_TRUE(runUntil(
        [&] {
            answered();
            return processor.hostileAnswers() >= polls * 2 + 5;
        },
        120'000));
    runUntil([&] { return answered(), false; }, 1000);
    const Measure measured{heap.rise(), stalls.longestMs()};
    report(imageProBudget.kind, measured, imageProBudget.heldMB + HostileAppBudget::panelHeldMB,
           imageProBudget.stallMs);
    ASSERT_EQ(panel()->panel(), shown) << "the panel was built again: the session dropped";
    EXPECT_TRUE(store().controller(imagePro)->isConnected());
    // Inputs, aux destinations and their test patterns are listed anew by every answer.
    EXPECT_LE(rowsMade(shown) - madeBefore, processor.hostileAnswers() * rowsPerAnswer);
    EXPECT_LE(measured.heldBytes, (imageProBudget.heldMB + HostileAppBudget::panelHeldMB) * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, hangMs - 1));
}
