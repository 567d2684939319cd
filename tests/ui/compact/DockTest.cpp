// The take dock's undo offer on fake time, and its success feedback against a Videohub on
// loopback through the real driver.
#include "CompactFixture.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "support/LoopbackWire.h"
#include "support/TestSupport.h"

#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhoneRoutingView.h"
#include "ui/compact/PhoneSourceSheet.h"
#include "ui/compact/PhoneTakeDock.h"
#include "ui/compact/PhoneUndoMenuButton.h"
#include "ui/compact/PhoneUndoOffer.h"
#include "ui/design/SheetPresenter.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// A dock in a shown window with its events processed once, so that visibility can be asked of it
// straight away. The dock keeps working from the controller it was built with, so each test
// declares its router before the screen and the router is destroyed after it.
struct DockScreen {
    explicit DockScreen(RouterController &controller)
    {
        dock = new PhoneTakeDock(controller, &shell.window);
        dock->resize(390, 90);
        shell.window.show();
        QApplication::processEvents();
    }
    // Reads the offer itself, while undoShown() reads the button. The two can differ: a staged
    // destination hides the button while the offer's time runs on.
    bool offered() const { return dock->offer().serial().has_value(); }
    bool undoShown() const { return dock->undoButton()->isVisibleTo(dock); }
    CompactWindow shell;
    PhoneTakeDock *dock;
};

// Sends a take and lets the reactions to it run without moving the fake time. The take is still in
// flight afterwards; a later settle() lands it.
void route(SimulatedRouter &router, int source, int destination)
{
    router.controller->take(source, destination);
    router.settle(0);
}
} // namespace

TEST(PhoneTakeDock, EachPushRenewsTheEightSecondOffer)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    DockScreen screen(controller);
    EXPECT_FALSE(screen.offered());
    route(router, 3, 1);
    EXPECT_EQ(screen.dock->offer().serial(), 1);
    EXPECT_TRUE(screen.undoShown());
    // The second push comes 5 s into the first offer, which alone would have ended at 8 s. Renewed
    // at 5 s, the offer ends at 13 s, so it still stands at 12 s and is gone at 13.1 s.
    router.settle(5000);
    route(router, 4, 2);
    EXPECT_EQ(screen.dock->offer().serial(), 2);
    router.settle(7000); // 12 s after the first push
    EXPECT_TRUE(screen.undoShown());
    router.settle(1100);
    EXPECT_FALSE(screen.offered());
    EXPECT_FALSE(screen.undoShown());
}

TEST(PhoneTakeDock, StagingHidesTheUndoRowWithoutEndingTheOffer)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    DockScreen screen(controller);
    EXPECT_EQ(screen.dock->shown().idleHint, QStringLiteral("Tap a destination"));
    route(router, 3, 1);
    ASSERT_TRUE(screen.undoShown());
    // A destination without a source is staged but cannot be taken, so the take button shows and
    // stays disabled.
    controller.focusDestination(5);
    router.settle(0);
    EXPECT_FALSE(screen.undoShown());
    EXPECT_TRUE(screen.dock->takeButton()->isVisibleTo(screen.dock));
    EXPECT_FALSE(screen.dock->takeButton()->isEnabled());
    // The time spent behind the staged row counts too: 3000 ms here and 5100 ms after the clear
    // make 8100 ms since the push, just past the eight seconds.
    router.settle(3000);
    screen.dock->clearButton()->click();
    router.settle(0);
    EXPECT_TRUE(screen.undoShown());
    router.settle(5100);
    EXPECT_FALSE(screen.undoShown());
}

TEST(PhoneTakeDock, APushOntoAFullStackRenews)
{
    SimulatedRouter router(8, 30);
    RouterController &controller = *router.controller;
    for (int d = 0; d < RouterController::undoLimit; ++d)
        route(router, 1, d);
    DockScreen screen(controller); // made after the pushes: none is acted on
    ASSERT_EQ(controller.undoStack().size(), RouterController::undoLimit);
    EXPECT_FALSE(screen.offered());
    // The stack is full, so this push leaves its size unchanged. A dock that watched the size
    // alone would miss it.
    route(router, 2, 26);
    EXPECT_EQ(controller.undoStack().size(), RouterController::undoLimit);
    EXPECT_TRUE(screen.undoShown());
}

TEST(PhoneTakeDock, UndoElsewhereOrDisconnectionEndsTheOffer)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    DockScreen screen(controller);
    PhoneUndoMenuButton menuItem(controller);
    EXPECT_EQ(menuItem.text(), QStringLiteral("Undo"));
    EXPECT_FALSE(menuItem.isEnabled());
    route(router, 3, 1);
    route(router, 4, 2);
    router.settle();
    EXPECT_EQ(menuItem.text(), QStringLiteral("Undo ") + controller.undoStack().last().label);
    ASSERT_TRUE(menuItem.isEnabled());
    menuItem.trigger(); // the overflow menu's undo
    router.settle(0);
    EXPECT_FALSE(screen.offered());

    route(router, 5, 3);
    ASSERT_TRUE(screen.offered());
    // The connection's end takes the offer with it, and connecting again must not bring it back.
    controller.disconnect();
    router.settle(0);
    EXPECT_FALSE(screen.offered());
    EXPECT_FALSE(menuItem.isEnabled());
    controller.connect();
    router.settle();
    EXPECT_FALSE(screen.offered());

    route(router, 6, 3);
    ASSERT_TRUE(screen.undoShown());
    // The dock's own undo ends the offer during the click, with no settling in between.
    screen.dock->undoButton()->click();
    EXPECT_FALSE(screen.offered());
}

TEST(PhoneTakeDock, SuccessOncePerOfferWhenTheTakeLands)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    DockScreen screen(controller);
    QSignalSpy success(screen.dock, &PhoneTakeDock::succeeded);
    route(router, 3, 1);
    EXPECT_EQ(success.count(), 0); // in flight
    router.settle(); // the simulator's echo lands it
    EXPECT_EQ(success.count(), 1);
    router.settle();
    EXPECT_EQ(success.count(), 1);
    // An offer that ended before its take landed feels nothing.
    route(router, 4, 2);
    // The take to destination 2 is still in flight here and lands in the next settle. With its
    // offer withdrawn first, the count stays at the 1 from the earlier take.
    screen.dock->offer().withdraw();
    router.settle();
    EXPECT_EQ(success.count(), 1);
}

// The whole road: the sheet's choice leaves as a routing block, the device's echo lands it.
TEST(PhoneTakeDock, VideohubEchoLandsTheSheetsTake)
{
    prepareCompactTests();
    FakeClock clock;
    Clock::install(&clock);
    VideohubFixture device;
    RouterConnection record;
    record.name = QStringLiteral("Hub");
    record.vendor = RouterVendor::blackmagicVideohub;
    record.host = QStringLiteral("127.0.0.1");
    record.port = device.port();
    {
        // The inner scope destroys the window and the controller while the fake clock is still
        // installed.
        RouterController controller(record, nullptr, nullptr, nullptr);
        controller.setTakeMode(TakeMode::immediate);
        controller.connect();
        // Loopback sockets need real time, which the fake clock does not supply. The loop polls up
        // to 500 times with 5 ms waits, so it gives up after roughly 2.5 s or more.
        for (int i = 0; i < 500 && !controller.isConnected(); ++i) {
            LoopbackWire::settle();
            QTest::qWait(5);
        }
        ASSERT_TRUE(controller.isConnected());
        CompactWindow shell;
        auto *view = new PhoneRoutingView(controller, &shell.window);
        view->resize(390, 700);
        shell.window.show();
        QApplication::processEvents();
        QSignalSpy success(view->dock(), &PhoneTakeDock::succeeded);
        ASSERT_TRUE(view->list()->press(2));
        auto *sheet = qobject_cast<PhoneSourceSheet *>(view->sheets().dialog());
        ASSERT_TRUE(sheet);
        QApplication::processEvents();
        ASSERT_TRUE(sheet->list()->press(1));
        EXPECT_TRUE(TestSupport::waitFor(success, 1));
        // A routing line names the destination first and then the source, both counted from zero:
        // press(2) on the list and press(1) on the sheet give "2 1".
        EXPECT_TRUE(device.blocks.contains(QByteArray("VIDEO OUTPUT ROUTING:\n2 1")));
        EXPECT_EQ(controller.state().source(2, 0), 1);
        LoopbackWire::settle(); // every echo the router still owes has arrived
        EXPECT_EQ(success.count(), 1);
        EXPECT_FALSE(view->sourcePick());
    }
    // The clock is a local of this test, so the installed pointer is withdrawn before it dangles.
    Clock::install(nullptr);
}
