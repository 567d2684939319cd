// The device panel host on a simulated router and, end to end, on a Videohub on loopback.
#include "PanelFixture.h"
#include "control/ScriptedDriver.h"
#include "core/TextRules.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "support/LoopbackWire.h"

#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/ErrorBanner.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSegment.h"
#include "ui/design/ViewServices.h"
#include "ui/panel/CompactMenu.h"
#include "ui/panel/ConnectPrompt.h"
#include "ui/panel/ControlBar.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/DevicePanelHost.h"
#include "ui/panel/ListPane.h"
#include "ui/panel/LocksMenu.h"
#include "ui/panel/PanelDialogs.h"
#include "ui/panel/PanelHeaderRow.h"
#include "ui/panel/PortSearchField.h"
#include "ui/panel/RoutingArea.h"
#include "ui/panel/RoutingModeCluster.h"
#include "ui/panel/RoutingSearchFields.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#ifndef VANTREL_SCREENSHOT_DIR
// The fallback is a relative path, so pictures land under the directory the tests run from. It
// must stay a string literal: shoot() joins it to "/panel-" by literal concatenation, which no
// variable or QString could take part in.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// A main window like the shell's: the device toolbar over the host.
struct HostWindow {
    // The controller is held by reference through the host, so it has to be declared before this
    // object and outlive it. The toolbar is added, named and hidden before the host is
    // constructed; keep that order if more window furniture is added.
    explicit HostWindow(RouterController &controller, QSize size = {1180, 760})
    {
        QToolBar *bar = window.addToolBar(QStringLiteral("Device"));
        bar->setObjectName(QStringLiteral("detailToolBar"));
        bar->hide();
        host = new DevicePanelHost(controller, nullptr, &window);
        window.setCentralWidget(host);
        window.resize(size);
    }
    // Key clicks and focus checks depend on the window being the active one, so this waits for
    // activation and then lets pending layout and focus events run. A test that only needs widgets
    // on screen can call window.show() by itself.
    void show()
    {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }
    // Events are processed first so that pending layout and paint work is in the picture. Nothing
    // compares the result, and a save that fails does not fail the test.
    void shoot(const QString &name)
    {
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        window.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-") + name + QStringLiteral(".png"));
    }
    QMainWindow window;
    // Owned by the window as its central widget, so nothing here deletes it. The pointer is good
    // for as long as this object lives.
    DevicePanelHost *host;
};

// Goes by role and not by label, because the same question shows "Force Unlock" or "Unlock"
// depending on who holds the lock. Gives the first match, or null when the box has no such button;
// callers that dereference the result rely on there being one.
QAbstractButton *destructive(QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::DestructiveRole)
            return button;
    }
    return nullptr;
}

// Null counts as not visible, so a test can pass an accessor's result straight in when the host
// may not have made that child. isVisible() also needs every parent to be shown, so this is
// meaningful only inside a shown window.
bool visible(QWidget *widget)
{
    return widget && widget->isVisible();
}

// Alternates socket work with 5 ms of event loop, for up to 500 rounds, so it gives up after about
// 2.5 seconds or somewhat more. A condition that already holds costs no wait. The condition is
// evaluated again for the return value, so it must be free of side effects.
bool waitUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 500 && !done(); ++i) {
        LoopbackWire::settle();
        QTest::qWait(5);
    }
    return done();
}

} // namespace

// The third argument leaves the router unconnected, so showing the window is what starts the
// connection. The steps then walk one host through prompt, connected panel, error banner and
// prompt again; each stage starts from the state the one before it left.
TEST(DevicePanelHost, FollowsTheStatusWithItsChildren)
{
    SimulatedRouter router(8, 8, false);
    RouterController &controller = *router.controller;
    HostWindow shell(controller);
    DevicePanelHost &host = *shell.host;
    EXPECT_TRUE(host.connectPrompt());
    EXPECT_EQ(host.screenName(), QStringLiteral("Device/router/Connect"));
    // The 96 is an assumed bar height of 80 plus the 16 kept free above the bar. The child must
    // read the same figure from its environment, or content would lay itself out for a different
    // clearance from the one the host reports.
    EXPECT_DOUBLE_EQ(host.contentClearance(), 96); // before the bar is first measured
    EXPECT_DOUBLE_EQ(EnvScope::controlBarClearance(host.connectPrompt()), 96);

    shell.show(); // shown disconnected: it connects
    // Checked before router.settle(): the simulated connection completes only there, which leaves
    // a window in which the prompt can be seen in its connecting state with Cancel on the button.
    EXPECT_TRUE(controller.status().is<ConnectionStatus::Connecting>());
    auto *prompt = qobject_cast<ConnectPrompt *>(host.connectPrompt());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->connectButton().text(), QStringLiteral("Cancel"));
    EXPECT_EQ(prompt->kindLine()->palette().color(QPalette::WindowText),
              DesignEnv::current().color(SystemColor::secondaryLabel));
    EXPECT_FALSE(host.controlBar());
    shell.shoot(QStringLiteral("connect-prompt"));

    // From here the host has dropped its prompt, so the prompt pointer taken above must not be
    // used again. The later disconnect is checked through the accessor for the same reason.
    router.settle();
    ASSERT_TRUE(controller.isConnected());
    EXPECT_FALSE(host.connectPrompt());
    EXPECT_TRUE(visible(host.header()));
    ASSERT_TRUE(host.routingArea());
    // The mode is read from the controller because this test never sets it. Whichever mode is in
    // force, the layout has to agree with it.
    EXPECT_EQ(host.routingArea()->layoutShown(),
              controller.viewMode() == RouteViewMode::list ? RoutingArea::Layout::list
                                                           : RoutingArea::Layout::matrix);
    ASSERT_TRUE(visible(host.controlBar()));
    EXPECT_TRUE(visible(host.searchFields()));
    // Only the part before the first spaced dash is compared, so whatever the title adds after the
    // name does not matter here.
    EXPECT_EQ(shell.window.windowTitle().section(QStringLiteral(" — "), 0, 0),
              QStringLiteral("Studio Router"));
    // The bar sits 10 above the bottom, and the content keeps its height plus 16 free.
    const QRect bar = host.controlBar()->geometry();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. In a
    // host 760 high, a bar 50 high has its top at 700 and bottom() at 749, so 749 + 1 equals 760 -
    // 10.
    EXPECT_EQ(bar.bottom() + 1, host.height() - 10);
    EXPECT_DOUBLE_EQ(EnvScope::controlBarClearance(host.panel()), bar.height() + 16.0);
    // It floats: its shadow darkens the backdrop just under it, not the backdrop further down.
    const QImage drawn = host.grab().toImage();
    // Samples the column under the bar's centre. The gap is 10 rows, so 3 and 9 below bottom()
    // both fall inside the host and outside the bar; a larger offset than 10 would leave the
    // image. Widget coordinates are used as pixel coordinates, which assumes a device pixel ratio
    // of 1.
    const auto lightness = [&](int below) {
        return drawn.pixelColor(bar.center().x(), bar.bottom() + below).lightness();
    };
    EXPECT_LT(lightness(3), lightness(9));

    // The banner only while connected, dismissed into the controller.
    controller.toggleLock(0);
    // Taking to a locked destination is the quickest way to an error that needs no answer from the
    // router. The settle(0) after it only has to let the interface catch up with the controller.
    controller.take(1, 0); // refused at once: the destination is locked
    router.settle(0);
    ASSERT_TRUE(visible(host.errorBanner()));
    shell.shoot(QStringLiteral("error-banner"));
    // It floats 8 under the header, so the status pill stays in sight.
    const QRect header(host.header()->mapTo(&host, QPoint()), host.header()->size());
    EXPECT_EQ(host.errorBanner()->geometry().top(), header.bottom() + 1 + 8);
    EXPECT_FALSE(host.errorBanner()->geometry().intersects(header));
    // Dismissing has to clear the controller's error, not merely hide the banner: were lastError()
    // left set, the next refresh would have a reason to show the banner again.
    QTest::mouseClick(host.errorBanner(), Qt::LeftButton);
    router.settle(0);
    EXPECT_FALSE(controller.lastError());
    EXPECT_FALSE(host.errorBanner());

    controller.disconnect();
    router.settle(0);
    EXPECT_TRUE(host.connectPrompt());
    EXPECT_FALSE(host.controlBar());
    EXPECT_FALSE(host.header());
}

TEST(DevicePanelHost, ControlBarHeightMovesOnlyPastHalfAPoint)
{
    SimulatedRouter router(4, 4, false);
    DevicePanelHost host(*router.controller, nullptr);
    const struct {
        double measured;
        double kept;
    } steps[] = {{80.5, 80}, {79.5, 80}, {80.6, 80.6}, {101, 101}, {101.4, 101}};
    // The steps share one host, so their order is part of the test: each measurement is judged
    // against the height the previous step left. Inserting or moving a row changes what the rows
    // after it should expect.
    for (const auto &step : steps) {
        host.noteControlBarHeight(step.measured);
        EXPECT_DOUBLE_EQ(host.controlBarHeight(), step.kept) << step.measured;
        EXPECT_DOUBLE_EQ(EnvScope::controlBarClearance(&host), step.kept + 16) << step.measured;
    }
}

// The name is built from the device kind and then one last part: "Connect" while not connected,
// "phone" in the phone layout, otherwise the view mode. The tracker has to follow the same name as
// the host when the mode changes.
TEST(DevicePanelHost, ScreenNamesAndProperties)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    DevicePanelHost host(controller, nullptr);
    controller.setViewMode(RouteViewMode::matrix);
    router.settle(0);
    EXPECT_EQ(host.screenName(), QStringLiteral("Device/router/matrix"));
    EXPECT_EQ(host.screenTracker().name(), QStringLiteral("Device/router/matrix"));
    controller.setViewMode(RouteViewMode::list);
    router.settle(0);
    EXPECT_EQ(host.screenName(), QStringLiteral("Device/router/list"));
    // The phone layout outranks the view mode, which is still list at this point. With no control
    // bar in that layout there is nothing to keep clear of, so the clearance drops to 0 instead of
    // a bar height plus 16.
    EnvScope::publish(&host, EnvKey::vtPhoneLayout, true);
    router.settle(0);
    EXPECT_EQ(host.screenName(), QStringLiteral("Device/router/phone"));
    EXPECT_FALSE(host.controlBar());
    EXPECT_FALSE(host.header());
    EXPECT_DOUBLE_EQ(host.contentClearance(), 0);
    EXPECT_EQ(host.routingArea()->layoutShown(), RoutingArea::Layout::compact);
    EXPECT_EQ(host.screenProperties().value(QStringLiteral("vendor")), QStringLiteral("simulator"));
    EXPECT_EQ(host.screenProperties().value(QStringLiteral("demo")), QStringLiteral("yes"));

    // Other kinds, not connected: the kind and "/Connect"; a simulated converter names what it imitates.
    RouterConnection converter;
    converter.name = QStringLiteral("Scaler");
    converter.vendor = RouterVendor::simulator;
    converter.simulates = RouterVendor::barcoImagePro;
    RouterController simulated(converter, nullptr, nullptr, nullptr);
    // This host is never shown, so nothing dials and the name keeps its "Connect" ending. Its
    // clearance is the plain 12 for a converter, not the 96 a router's host assumes before its bar
    // is measured.
    DevicePanelHost other(simulated, nullptr);
    EXPECT_EQ(other.screenName(), QStringLiteral("Device/converter/Connect"));
    EXPECT_EQ(other.screenProperties().value(QStringLiteral("vendor")), QStringLiteral("barcoImagePro"));
    EXPECT_DOUBLE_EQ(other.contentClearance(), 12);
}

// Counting accepted sockets is what shows whether the host dialled: a second attempt would raise
// the count even if the status looked the same. The host may dial on being shown only when the
// controller is disconnected, and not after the operator has stopped it.
TEST(DevicePanelHost, ConnectsOnShowOnlyWhenDisconnected)
{
    preparePanelTests();
    // A device that takes the connection and says nothing: the attempt stays connecting.
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost);
    int accepted = 0;
    // Taking the pending connection leaves the socket as a child of the server, so it stays open
    // and silent until the test ends. The controller therefore sees neither an answer nor a
    // hang-up.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        silent.nextPendingConnection();
        ++accepted;
    });
    RouterConnection record;
    record.name = QStringLiteral("Hub");
    record.vendor = RouterVendor::blackmagicVideohub;
    record.host = QStringLiteral("127.0.0.1");
    record.port = silent.serverPort();
    RouterController controller(record, nullptr, nullptr, nullptr);
    controller.connect();
    // The first connection must have arrived before the window is shown. Otherwise it could land
    // later and be mistaken for a second dial, or hide one.
    ASSERT_TRUE(waitUntil([&] { return accepted == 1; }));
    HostWindow shell(controller);
    shell.show();
    // The check is that something does not happen, so time has to pass first: a dial started by
    // the show needs the event loop to reach the server. The same pause follows the restore below.
    QTest::qWait(50);
    LoopbackWire::settle();
    EXPECT_EQ(accepted, 1); // not connected again
    auto *prompt = qobject_cast<ConnectPrompt *>(shell.host->connectPrompt());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->connectButton().text(), QStringLiteral("Cancel"));
    // Cancel takes effect within the click, so the status can be read without waiting. It also
    // ends in the very status that makes a first show connect, which is why the restore below is
    // worth testing.
    prompt->connectButton().click();
    EXPECT_TRUE(controller.status().is<ConnectionStatus::Disconnected>());

    // The operator stopped it: restoring the minimised window brings the prompt back, not a call.
    shell.window.showMinimized();
    QApplication::processEvents();
    shell.window.showNormal();
    QApplication::processEvents();
    QTest::qWait(50);
    LoopbackWire::settle();
    EXPECT_TRUE(controller.status().is<ConnectionStatus::Disconnected>())
        << "restoring the window redialled a device the operator stopped";
    EXPECT_EQ(accepted, 1);
}

TEST(DevicePanelHost, FailedPromptNamesTheReason)
{
    preparePanelTests();
    RouterConnection record;
    record.name = QStringLiteral("<b>Lobby</b> Scaler"); // shown as typed, never as markup
    record.vendor = RouterVendor::barcoImagePro; // no address: the attempt fails at once
    RouterController controller(record, nullptr, nullptr, nullptr);
    controller.connect();
    ASSERT_TRUE(controller.status().is<ConnectionStatus::Failed>());
    HostWindow shell(controller);
    shell.show();
    EXPECT_EQ(shell.host->screenName(), QStringLiteral("Device/converter/Connect"));
    auto *prompt = qobject_cast<ConnectPrompt *>(shell.host->connectPrompt());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->connectButton().text(), QStringLiteral("Connect"));
    EXPECT_TRUE(prompt->detailLabel().isVisible());
    EXPECT_EQ(prompt->detailLabel().text(),
              QStringLiteral("No address for this device. Edit it and set a host."));
    // The report has to carry the sentence the operator is reading, so it is compared with the
    // label and not with a second copy of the text.
    const QVariantMap context = ConnectPrompt::reportContext(controller);
    EXPECT_EQ(context.value(QStringLiteral("message")), prompt->detailLabel().text());
    EXPECT_EQ(ConnectPrompt::settingsTitle(controller), QStringLiteral("Change Address…"));
    // Markup would hide its tags and draw narrower than the name's own characters.
    const QList<QLabel *> labels = prompt->findChildren<QLabel *>();
    const auto title = std::ranges::find(labels, record.name, &QLabel::text);
    ASSERT_NE(title, labels.end());
    // QLabel::text() returns the string as it was set whether or not it is drawn as markup, so
    // finding the label proves nothing about how it looks. The width does: drawn plainly, the
    // label needs room for the tag characters too.
    EXPECT_GE((*title)->sizeHint().width(), (*title)->fontMetrics().horizontalAdvance(record.name));
    shell.shoot(QStringLiteral("connect-failed"));
}

// The report button stays while the same sentence shows, and reports the failure shown when it is
// pressed: a second failure of the same kind has its own correlation and time.
TEST(DevicePanelHost, PromptReportsTheFailureShownWhenPressed)
{
    preparePanelTests();
    QVariantMap reported;
    // The slot is shared by the whole process. The scope guard puts the earlier value back on
    // every way out, including the return an ASSERT makes, so later tests do not get a button that
    // writes into this test's variables.
    auto &slot = ViewServices::shared().reportButton;
    const auto before = slot;
    const auto restore = qScopeGuard([&] { slot = before; });
    // Stands in for the real button with a plain one that asks for its context when clicked and
    // falls back to the fixed context if there is no such function. The request is captured by
    // copy, because the reference passed in need not last until the click.
    slot = [&reported](const ReportButtonRequest &request, QWidget *parent) -> QWidget * {
        auto *button = new QPushButton(request.title, parent);
        QObject::connect(button, &QPushButton::clicked, button, [&reported, request] {
            reported = request.contextWhenPressed ? request.contextWhenPressed() : request.context;
        });
        return button;
    };
    RouterConnection record;
    record.name = QStringLiteral("Lobby Scaler");
    record.vendor = RouterVendor::barcoImagePro; // no address: the attempt fails at once
    RouterController controller(record, nullptr, nullptr, nullptr);
    controller.connect();
    HostWindow shell(controller);
    shell.show();
    auto *prompt = qobject_cast<ConnectPrompt *>(shell.host->connectPrompt());
    ASSERT_TRUE(prompt);
    QPushButton *button = nullptr;
    for (QPushButton *each : prompt->findChildren<QPushButton *>())
        if (each->text() == QStringLiteral("Report This Issue…"))
            button = each;
    ASSERT_TRUE(button);
    // A QPointer turns null when its widget is deleted, so it can tell whether the second failure
    // made the prompt rebuild its button. A button replaced during a refresh could vanish between
    // press and release.
    const QPointer<QPushButton> held(button);
    ASSERT_TRUE(controller.lastReportable());
    const QString first = controller.lastReportable()->correlationID;
    // The record still has no address, so this attempt fails with the same sentence but a fresh
    // correlation. Had the button kept the context it was made with, the click below would report
    // the first failure's identifier.
    controller.connect();
    QApplication::processEvents();
    ASSERT_TRUE(controller.lastReportable());
    const QString second = controller.lastReportable()->correlationID;
    ASSERT_NE(second, first);
    ASSERT_FALSE(held.isNull()) << "the button was made again under the pointer";
    held->click();
    EXPECT_EQ(reported.value(QStringLiteral("correlationID")).toString(), second);
    EXPECT_EQ(reported.value(QStringLiteral("message")), prompt->detailLabel().text());
}

// A device's words of nearly a megabyte once made the prompt lay out a label of them on every
// refresh: it draws, and reports, the bounded copy the controller keeps.
TEST(DevicePanelHost, AFailedPromptDrawsTheDevicesWordsBounded)
{
    preparePanelTests();
    RouterConnection record;
    record.name = QStringLiteral("Deck");
    record.vendor = RouterVendor::simulator;
    const DriverFactory::DriverType type = DriverFactory::driverType(record);
    ScriptedDriver *driver = nullptr;
    // Replaces the factory for this driver type across the process, until registerAll() at the
    // end. The lambda refers to this test's own pointer, so it may run only while the test does.
    // The raw pointer is a way to make the driver speak; ownership goes with the returned
    // unique_ptr.
    DriverFactory::registerDriver(type, [&driver](const RouterConnection &) {
        auto made = std::make_unique<ScriptedDriver>();
        driver = made.get();
        return made;
    });
    {
        // The inner block makes the window go first and then the controller, both before the usual
        // drivers are registered again. The driver pointer should not be used after the block.
        RouterController controller(record, nullptr, nullptr, nullptr);
        controller.connect();
        ASSERT_NE(driver, nullptr);
        // The prefix is 18 characters, so the message is 990018 long. What reaches the label must
        // fit deviceMessageLimit with the ellipsis included, since the ellipsis is the last
        // character of the text whose size is checked.
        driver->say(DriverEvent::Error{QStringLiteral("The deck refused: ") + QString(990'000, u'w')});
        HostWindow shell(controller);
        shell.show();
        auto *prompt = qobject_cast<ConnectPrompt *>(shell.host->connectPrompt());
        ASSERT_TRUE(prompt);
        const QString shown = prompt->detailLabel().text();
        EXPECT_LE(shown.size(), deviceMessageLimit);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "the cut is shown";
        EXPECT_EQ(ConnectPrompt::reportContext(controller).value(QStringLiteral("message")), shown);
    }
    // The simulator's own driver again, for the tests after this one.
    DriverRegistry::registerAll();
}

TEST(DevicePanelHost, CtrlDigitsPickTheFirstNinePanels)
{
    QTemporaryDir folder;
    PanelStore panels(folder.filePath(QStringLiteral("panels.json")));
    SimulatedRouter router(8, 8, true, &panels);
    RouterController &controller = *router.controller;
    // Twelve panels leave three without a digit, so the list is longer than the shortcuts reach.
    // The router has 8 ports each way, hence the remainder: the ninth panel uses port 0 again, and
    // every panel has something to show.
    for (int i = 0; i < 12; ++i)
        controller.savePanel(
            SubPanel{QUuid::createUuid(), QStringLiteral("P%1").arg(i + 1), {i % 8}, {i % 8}});
    router.settle(0);
    ASSERT_EQ(controller.panels().size(), 12);
    HostWindow shell(controller);
    shell.show();
    // From the window, and while the matrix or a list has the keyboard for its own keys.
    for (const RouteViewMode mode : {RouteViewMode::matrix, RouteViewMode::list}) {
        controller.setViewMode(mode);
        router.settle(0);
        QWidget *routing = shell.host->routingArea()->content();
        // In list mode the content is a wrapper and the keyboard belongs to the list of
        // destinations inside it; in matrix mode the content takes the keys itself. The widget is
        // looked up again after each mode change because each mode has its own content.
        if (auto *list = qobject_cast<DestinationListView *>(routing))
            routing = &list->destinations().list();
        for (QWidget *typedTo : {static_cast<QWidget *>(&shell.window), routing}) {
            typedTo->setFocus(Qt::TabFocusReason);
            // Qt's digit key codes are consecutive, so Key_0 + 3 is Key_3, and that picks
            // panels()[2]. Ctrl+0 is the way back: it clears the active panel, which means the
            // full router.
            for (int digit = 1; digit <= 9; ++digit) {
                QTest::keyClick(typedTo, Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
                EXPECT_EQ(controller.activePanelID(), controller.panels()[digit - 1].id) << digit;
            }
            QTest::keyClick(typedTo, Qt::Key_0, Qt::ControlModifier);
            EXPECT_FALSE(controller.activePanelID());
        }
    }
}

// The digits pick panels wherever the routing area is the panel; a switcher keeps them for its hot keys.
TEST(DevicePanelHost, CtrlDigitsFollowTheKindsThatShowTheRoutingArea)
{
    preparePanelTests();
    QTemporaryDir folder;
    const struct {
        RouterVendor imitated;
        bool picks;
    } kinds[] = {{RouterVendor::deckGroup, true}, {RouterVendor::blackmagicATEM, false}};
    for (const auto &kind : kinds) {
        // A file for each kind keeps the rounds apart. With one shared file, the panel saved in
        // the first round could be read back in the second.
        PanelStore panels(folder.filePath(QStringLiteral("panels-%1.json").arg(int(kind.imitated))));
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simulates = kind.imitated;
        record.name = QStringLiteral("Kind");
        RouterController controller(record, nullptr, nullptr, &panels);
        const SubPanel first{QUuid::createUuid(), QStringLiteral("P1"), {0}, {0}};
        controller.savePanel(first);
        HostWindow shell(controller);
        shell.show();
        shell.window.setFocus();
        QTest::keyClick(&shell.window, Qt::Key_1, Qt::ControlModifier);
        // activePanelID() is optional, and an empty optional never equals a value. So a kind that
        // ignores the digit yields false here without needing a separate check for emptiness.
        EXPECT_EQ(controller.activePanelID() == first.id, kind.picks) << int(kind.imitated);
    }
}

TEST(DevicePanelHost, EmptyVirtualPanelOffersTheFullRouter)
{
    QTemporaryDir folder;
    PanelStore panels(folder.filePath(QStringLiteral("panels.json")));
    SimulatedRouter router(4, 4, true, &panels);
    RouterController &controller = *router.controller;
    // Source 0 exists, but destination 40 does not on a router whose destinations run from 0 to 3.
    // One side with nothing left is enough for the panel to count as empty.
    const SubPanel missing{QUuid::createUuid(), QStringLiteral("Elsewhere"), {0}, {40}};
    controller.savePanel(missing);
    controller.setActivePanelID(missing.id);
    router.settle(0);
    DevicePanelHost host(controller, nullptr);
    ASSERT_EQ(host.routingArea()->layoutShown(), RoutingArea::Layout::emptyPanel);
    EXPECT_FALSE(host.routingArea()->findChild<QPushButton *>(QStringLiteral("editVirtualPanel")));
    // The host is never shown, so isVisible() would be false whatever the header decided.
    // isVisibleTo() asks whether the menu would appear if the header did, which is the question
    // here.
    EXPECT_FALSE(host.header()->locksMenu()->isVisibleTo(host.header())); // no destination shown
    host.routingArea()->findChild<QPushButton *>(QStringLiteral("showFullRouter"))->click();
    router.settle(0);
    EXPECT_FALSE(controller.activePanelID());
    EXPECT_NE(host.routingArea()->layoutShown(), RoutingArea::Layout::emptyPanel);

    // With the editor's view there, the other way out edits the panel in force, not a new draft.
    ViewServices &views = ViewServices::shared();
    const auto savedEditor = views.panelEditor;
    // Stays empty until the editor is opened, so the check after the click also proves that the
    // button reached the editor at all.
    std::optional<std::pair<QUuid, bool>> edited;
    views.panelEditor = [&](RouterController &, const SubPanel &panel, bool isNew, QWidget *window) {
        edited = {panel.id, isNew};
        return new QDialog(window);
    };
    controller.setActivePanelID(missing.id);
    router.settle(0);
    // A new host is made after the editor is registered, and it is the one that offers the edit
    // button. The presenter's identity includes the panel's id, so a sheet for one panel can be
    // told from a sheet for another.
    DevicePanelHost editing(controller, nullptr);
    auto *edit = editing.routingArea()->findChild<QPushButton *>(QStringLiteral("editVirtualPanel"));
    ASSERT_TRUE(edit);
    edit->click();
    views.panelEditor = savedEditor;
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->first, missing.id);
    EXPECT_FALSE(edited->second);
    EXPECT_EQ(editing.presenter().identity(), QStringLiteral("panelEditor:") + missing.id.toString());
}

// The delete question counts the presets that go with the panel, in the singular for one.
TEST(DevicePanelHost, DeletePanelMessageCountsThePresetsThatGoWithIt)
{
    QTemporaryDir folder;
    PanelStore panels(folder.filePath(QStringLiteral("panels.json")));
    SalvoStore salvos;
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    const SubPanel stage{QUuid::createUuid(), QStringLiteral("Stage"), {0}, {0}};
    // Panels and presets are both filed under the record's id. The controllers below are built
    // from the same record, which is how they find them.
    panels.upsert(stage, record.id);
    const QString messages[] = {
        QStringLiteral("Routing is not affected — only this saved panel layout is removed."),
        QStringLiteral("Routing is not affected. Also deletes 1 preset saved for this panel — they cannot be "
                       "recovered."),
        QStringLiteral(
            "Routing is not affected. Also deletes 2 presets saved for this panel — they cannot be "
            "recovered."),
    };
    // The preset store is shared by the rounds and gains one entry in each round after the first,
    // so round 2 sees two presets and expects messages[2]. Each preset names the panel by id in
    // its last field; that link is what gets counted.
    for (int count = 0; count < 3; ++count) {
        if (count > 0)
            salvos.add(Salvo{QUuid::createUuid(), QStringLiteral("P%1").arg(count), {}, {}, stage.id},
                       record.id);
        const RouterController controller(record, nullptr, &salvos, &panels);
        EXPECT_EQ(PanelDialogs::deletePanelMessage(controller, stage), messages[count]) << count;
    }
}

TEST(DevicePanelHost, ReturnInASearchFieldTakesNothing)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    HostWindow shell(controller);
    shell.show();
    // In confirm mode this only stages source 3 for destination 5. Nothing changes on the router
    // until the take is confirmed, which is what makes a stray Return in a search field harmful.
    controller.selectCrosspoint(3, 5);
    router.settle(0);
    PortSearchField &inputs = shell.host->searchFields()->sources();
    inputs.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(shell.host->controlBar()->returnTakes());
    QTest::keyClicks(&inputs, QStringLiteral("2"));
    QTest::keyClick(&inputs, Qt::Key_Return);
    // A full settle gives a take sent by mistake time to complete. Without it the pending take
    // could still be there simply because the router had not answered yet.
    router.settle();
    EXPECT_EQ(controller.sourceSearch(), QStringLiteral("2"));
    EXPECT_TRUE(controller.pendingTake()); // still staged, nothing taken
    // Escape empties the search and leaves the staged take alone; the Return further down still
    // finds it and routes source 3 to destination 5.
    QTest::keyClick(&inputs, Qt::Key_Escape);
    EXPECT_TRUE(controller.sourceSearch().isEmpty());
    // Back in the routing area, Return takes.
    QWidget *routing = shell.host->panel()->findChild<QAbstractScrollArea *>();
    ASSERT_NE(routing, nullptr);
    routing->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(shell.host->controlBar()->returnTakes());
    QTest::keyClick(routing, Qt::Key_Return);
    router.settle();
    EXPECT_EQ(controller.state().source(5, 0), 3);
}

// Every word must be in the label; a whole number may stand for the port's number instead.
TEST(PortSearch, EveryTokenMatchesTheLabelOrTheNumber)
{
    // The optional number is the one the device itself gives the port. Left out, the port answers
    // to its index plus one.
    const auto port = [](int index, const char *label, std::optional<int> shown = std::nullopt) {
        return Port{index, PortKind::source, QString::fromUtf8(label), shown};
    };
    // The last port has index 11 but is eighth in the list, so matching "12" must come from the
    // index and not from the position. "Aux" has index 6 and still answers to 12, by its own
    // number.
    const QList<Port> ports{port(0, "Camera 1"),   port(1, "Stage Cam"),   port(2, "Cam 2 Wide"),
                            port(3, "Graphics 2"), port(4, "Playback", 2), port(5, "Desk 12b"),
                            port(6, "Aux", 12),    port(11, "Monitor")};
    // For "cam 2", index 1 passes because its label has "cam" and its number is 2, and index 2 has
    // both words in its label. Index 0 has "cam" but is number 1, and indices 3 and 4 match the 2
    // but lack "cam". Every token has to match, by either route.
    const struct {
        const char *query;
        QList<int> kept;
    } cases[] = {
        {"cam 2", {1, 2}}, // both words in the label, or the word and the number
        {"CAM \t 2", {1, 2}}, // any white space between tokens, any case
        {"12", {5, 6, 11}}, // the digits in a label, a device's own number, index + 1
        {"+12", {6, 11}}, // a signed number is a number, never a piece of a label
        {"-3", {}}, // no port is numbered -3
        {"12b", {5}}, // not a whole number: the label alone
        {"99999999999999999999", {}}, // too long for a number: nothing, and no overflow
        {"   ", {0, 1, 2, 3, 4, 5, 6, 11}},
        {"", {0, 1, 2, 3, 4, 5, 6, 11}},
    };
    for (const auto &test : cases) {
        QList<int> kept;
        for (const Port &match : RouterController::filter(ports, QString::fromUtf8(test.query)))
            kept << match.index;
        EXPECT_EQ(kept, test.kept) << test.query;
    }
}

// The fields belong to a router outside the compact layout, connected or not; each narrows its side only.
TEST(PortSearch, FieldsShowForARouterAndNarrowOneSide)
{
    preparePanelTests();
    const struct {
        RouterVendor imitated;
        bool fields;
    } kinds[] = {{RouterVendor::simulator, true},
                 {RouterVendor::deckGroup, false},
                 {RouterVendor::blackmagicATEM, false},
                 {RouterVendor::blackmagicHyperDeck, false}};
    for (const auto &kind : kinds) {
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        // A plain simulator leaves the field unset and so counts as a router. The other rows
        // imitate a kind, and it is the imitated kind that decides whether the fields appear.
        if (kind.imitated != RouterVendor::simulator)
            record.simulates = kind.imitated;
        record.name = QStringLiteral("Kind");
        RouterController controller(record, nullptr, nullptr, nullptr);
        HostWindow shell(controller);
        shell.window.show();
        // Showing the window starts a connection, so it is stopped at once to get the prompt back.
        // The fields must then be present or absent by kind alone, since no row is connected.
        controller.disconnect(); // the prompt fills the panel
        QApplication::processEvents();
        ASSERT_TRUE(shell.host->connectPrompt());
        EXPECT_EQ(visible(shell.host->searchFields()), kind.fields) << int(kind.imitated);
    }

    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    HostWindow shell(controller);
    shell.show();
    RoutingSearchFields &fields = *shell.host->searchFields();
    ASSERT_EQ(fields.findChildren<PortSearchField *>().size(), 2);
    EXPECT_LT(fields.sources().x(), fields.destinations().x()); // inputs first
    QTest::keyClicks(&fields.sources(), QStringLiteral("3"));
    EXPECT_EQ(controller.sourceSearch(), QStringLiteral("3"));
    EXPECT_TRUE(controller.destinationSearch().isEmpty());
    // Escape in an empty field has nothing to clear. The point is that it does not reach across
    // and clear the search on the other side.
    QTest::keyClick(&fields.destinations(), Qt::Key_Escape); // empty: nothing changes
    EXPECT_EQ(controller.sourceSearch(), QStringLiteral("3"));
}

// The whole road: host, matrix, controller, the Videohub driver and the device on loopback.
struct VideohubHost : ::testing::Test {
    // The matrix mode is set before the window is built, so the routing area shows the matrix that
    // the helpers expect. Being connected is not enough to begin: the routing table has to have
    // arrived too, because tests read cell colours straight away.
    void SetUp() override
    {
        preparePanelTests();
        record.name = QStringLiteral("Hub");
        record.vendor = RouterVendor::blackmagicVideohub;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, &panels);
        controller->setViewMode(RouteViewMode::matrix);
        shell = std::make_unique<HostWindow>(*controller);
        shell->show(); // connects
        ASSERT_TRUE(
            waitUntil([&] { return controller->isConnected() && !controller->state().routing.isEmpty(); }));
        QApplication::processEvents();
    }
    // The window goes first because its host refers to the controller. The other way round, the
    // widgets would be left for a moment with a reference to a destroyed object.
    void TearDown() override
    {
        shell.reset();
        controller.reset();
    }
    // Valid only in matrix mode. In list mode the content is another type, the cast gives null and
    // there is nothing to dereference, so a test that switches modes must not call this or
    // cellColour() afterwards.
    CrosspointMatrixView &matrix() const
    {
        return *qobject_cast<CrosspointMatrixView *>(shell->host->routingArea()->content());
    }
    // The column is the source and the row the destination. cellRect() is in the viewport's
    // coordinates, so the viewport is grabbed and not the whole view, whose headers or frame could
    // shift the sample.
    QColor cellColour(int column, int row) const
    {
        const QImage image = matrix().viewport()->grab().toImage();
        return image.pixelColor(matrix().cellRect(column, row).center().toPoint());
    }

    PrefsGuard prefs;
    VideohubFixture device;
    RouterConnection record;
    QTemporaryDir folder;
    // Members are initialised in the order they are declared, and this initialiser uses the
    // folder, so it must stay below it. Being above the controller, the store also outlives it.
    PanelStore panels{folder.filePath(QStringLiteral("panels.json"))}; // the hub's virtual panels
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<HostWindow> shell;
};

TEST_F(VideohubHost, MatrixClickReachesTheDeviceAndItsEchoPaintsTheCell)
{
    const QColor routed = cellColour(0, 0); // output 1 takes input 1
    const QColor open = cellColour(1, 3);
    // If a routed and an open cell had the same colour, the comparisons at the end would pass
    // without proving anything, so the test stops here.
    ASSERT_NE(routed, open);
    // Set up before the click, or the block could arrive unseen.
    QSignalSpy blocks(&device, &VideohubFixture::blockReceived);
    QTest::mouseClick(matrix().viewport(), Qt::LeftButton, {}, matrix().cellRect(1, 3).center().toPoint());
    // Two things have to hold: the device has stored the route, and the controller no longer has
    // it in flight. Waiting for the first alone could sample the cell while the echo is still on
    // its way back.
    ASSERT_TRUE(waitUntil(
        [&] { return device.routing.value(3) == 1 && controller->inFlightDestinations().isEmpty(); }));
    // The wire puts the output first and counts from zero, so the click on column 1, row 3 becomes
    // "3 1": output 4 takes input 2.
    EXPECT_TRUE(blocks.contains(QVariantList{QByteArray("VIDEO OUTPUT ROUTING:\n3 1")}));
    matrix().hoverModel().setHover(std::nullopt); // the crosshair would tint the cells compared
    // The two cells spring to their new looks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return matrix().connectProgress(1, 3) == 1; }, 3000));
    QApplication::processEvents();
    EXPECT_EQ(cellColour(1, 3), routed);
    EXPECT_EQ(cellColour(3, 3), open); // the old crosspoint of output 4 is open again
    shell->shoot(QStringLiteral("host-videohub"));
}

TEST_F(VideohubHost, LocksMenuAndUnlockConfirmations)
{
    LocksMenu *locks = shell->host->header()->locksMenu();
    ASSERT_TRUE(locks && locks->isVisible()); // a Videohub locks
    // Fills the menu without opening it, so the items and their wording can be checked directly.
    // The wording is read again after later lock changes only once this has been called again.
    locks->rebuildMenu();
    QList<QAction *> items = locks->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Lock All 4"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Unlock All — 1 held elsewhere"));
    EXPECT_EQ(locks->symbol(), QStringLiteral("lock.fill"));

    // Output 2 is held elsewhere: unlocking all asks first.
    items[1]->trigger();
    SheetPresenter &presenter = shell->host->presenter();
    ASSERT_EQ(presenter.identity(), QStringLiteral("unlockAll"));
    // Triggering the item returns while the question is still open, so the test can read the box
    // and answer it. Run as a blocking dialog it would never get this far.
    auto *box = qobject_cast<QMessageBox *>(presenter.dialog());
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("1 of these outputs")));
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_TRUE(controller->state().isLocked(1));

    // One destination: the question's words say whose lock it is.
    const QString elsewhere = QStringLiteral("This output is locked at the device or by another control "
                                             "client. Unlocking it here overrides whoever "
                                             "set it.");
    const QString ours = QStringLiteral("This output is locked. Unlocking it lets anything route to it "
                                        "again, and there is no undo for that.");
    // Opens the question for one destination and checks the words that do not depend on the lock's
    // holder. It returns a value, so it cannot use ASSERT; it reports a missing box with EXPECT
    // and returns null, and callers assert on that before using it.
    const auto ask = [&](int destination) {
        shell->host->confirmUnlock(destination);
        auto *asked = qobject_cast<QMessageBox *>(presenter.dialog());
        EXPECT_TRUE(asked);
        if (asked) {
            EXPECT_EQ(asked->text(), QStringLiteral("Force unlock?"));
            EXPECT_EQ(asked->button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
        }
        return asked;
    };
    box = ask(1);
    ASSERT_TRUE(box);
    EXPECT_EQ(destructive(*box)->text(), QStringLiteral("Force Unlock"));
    EXPECT_EQ(box->informativeText(), elsewhere);
    // Cancel leaves the lock, and the same destination can be asked about again.
    box->button(QMessageBox::Cancel)->click();
    QApplication::processEvents();
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_TRUE(controller->state().isLockedByOther(1));
    // Asking again about the same destination checks that cancelling really cleared the presenter.
    // An identity left behind would make the second request look like a sheet already on screen.
    box = ask(1);
    ASSERT_TRUE(box);
    // The router reports that this client holds the lock now: the question follows at once.
    device.locks[1] = 'O';
    device.write("VIDEO OUTPUT LOCKS:\n1 O\n\n");
    // The box is the one opened before the report came in. Its button and text must change in
    // place, because the operator would otherwise confirm a force unlock of a lock that is now
    // their own.
    ASSERT_TRUE(waitUntil([&] { return !controller->state().isLockedByOther(1); }));
    QApplication::processEvents();
    EXPECT_EQ(destructive(*box)->text(), QStringLiteral("Unlock"));
    EXPECT_EQ(box->informativeText(), ours);
    destructive(*box)->click();
    EXPECT_FALSE(controller->state().isLocked(1)) << "unlocked at once, before the device answers";
    ASSERT_TRUE(waitUntil([&] { return device.locks.value(1) == 'U'; }));
    // Checked a second time once the device has answered, to show that the reply confirms the
    // early change and does not briefly bring the lock back.
    EXPECT_FALSE(controller->state().isLocked(1));

    locks->rebuildMenu();
    locks->menu()->actions().front()->trigger(); // Lock All
    // One entry for each of the four outputs, all 'O', the mark for a lock this client holds. That
    // is why the question asked next uses the milder wording.
    ASSERT_TRUE(waitUntil([&] { return device.locks.values() == QList<char>(4, 'O'); }));
    box = ask(2);
    ASSERT_TRUE(box);
    EXPECT_EQ(destructive(*box)->text(), QStringLiteral("Unlock"));
    EXPECT_EQ(box->informativeText(), ours);
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_TRUE(controller->state().isLocked(2));
    // A device that refuses the unlock: the lock shows again and the controller says why.
    device.refuses = true;
    box = ask(2);
    ASSERT_TRUE(box);
    destructive(*box)->click();
    // The unlock shows at once here too, before the refusal can arrive. The wait that follows is
    // for the controller to take that change back, and the error must be there by then to explain
    // it.
    EXPECT_FALSE(controller->state().isLocked(2));
    ASSERT_TRUE(waitUntil([&] { return controller->state().isLocked(2); }));
    EXPECT_TRUE(controller->lastError().has_value());
    device.refuses = false;
    locks->rebuildMenu();
    // All four locks now belong to this client, so the text has a plain count and no mention of
    // others. Lock All is disabled because no output is left to lock.
    EXPECT_EQ(locks->menu()->actions()[1]->text(), QStringLiteral("Unlock All 4"));
    EXPECT_FALSE(locks->menu()->actions()[0]->isEnabled());
}

// The items follow the router while the menu is open, and Lock All acts on the destinations shown
// when it is chosen, not when the menu opened.
TEST_F(VideohubHost, TheOpenLocksMenuFollowsTheRouter)
{
    LocksMenu *locks = shell->host->header()->locksMenu();
    ASSERT_TRUE(locks && locks->isVisible());
    // popup() returns with the menu open, unlike exec(), so the test can change the router
    // underneath it.
    locks->menu()->popup(locks->mapToGlobal(QPoint(0, locks->height())));
    // The actions are kept to be compared later by pointer. Refreshing must alter these same
    // objects: a menu rebuilt while open could replace an item just as it is being chosen.
    const QList<QAction *> items = locks->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    ASSERT_EQ(items[1]->text(), QStringLiteral("Unlock All — 1 held elsewhere"));

    device.write("VIDEO OUTPUT LOCKS:\n1 U\n\n"); // the other client lets go of output 2
    ASSERT_TRUE(waitUntil([&] { return !controller->state().isLocked(1); }));
    QApplication::processEvents();
    EXPECT_TRUE(locks->menu()->isVisible());
    EXPECT_EQ(locks->menu()->actions(), items) << "the same items";
    // With output 2 released no lock is left, so the count is 0 and the item is disabled. It also
    // loses its destructive look, which belongs to overriding somebody else's lock.
    EXPECT_EQ(items[1]->text(), QStringLiteral("Unlock All 0"));
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_FALSE(vtIsDestructive(items[1]));

    // Destinations 2 and 3 are outputs 3 and 4, so the open menu must go from "Lock All 4" to
    // "Lock All 2". Choosing it then has to leave output 1 unlocked at the device, which shows
    // that the list is read at the moment of choosing.
    const SubPanel lastTwo{QUuid::createUuid(), QStringLiteral("Last two"), {0}, {2, 3}};
    controller->savePanel(lastTwo);
    controller->setActivePanelID(lastTwo.id);
    EXPECT_TRUE(waitUntil([&] { return items[0]->text() == QStringLiteral("Lock All 2"); }))
        << items[0]->text().toStdString();
    items[0]->trigger();
    ASSERT_TRUE(waitUntil([&] { return device.locks.value(2) == 'O' && device.locks.value(3) == 'O'; }));
    EXPECT_EQ(device.locks.value(0), 'U') << "output 1 is not shown, so it is not locked";
    locks->menu()->close();
}

// A one-level router: no level controls; the size control keeps its divider, the direction picker has none.
TEST_F(VideohubHost, ControlBarDividersOfAOneLevelRouter)
{
    ASSERT_EQ(controller->state().levels.size(), 1);
    ControlBar &bar = *shell->host->controlBar();
    EXPECT_FALSE(bar.levelPicker().isVisible());
    EXPECT_FALSE(bar.followButton().isVisible());
    // The divider checks below are made for this arrangement, so it is asserted first; in another
    // one the controls could have different neighbours.
    ASSERT_EQ(bar.arrangement(), 0);
    EXPECT_FALSE(bar.sizeDivider().isVisible()) << "nothing before the size control to part it from";
    controller->setViewMode(RouteViewMode::list);
    QApplication::processEvents();
    EXPECT_FALSE(bar.sizeDivider().isVisible());
    EXPECT_FALSE(bar.directionDivider().isVisible());
}

TEST(DevicePanelHost, CompactLayoutPutsTheMoreMenuInTheToolbarWhileConnected)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    HostWindow shell(controller);
    shell.show();
    EXPECT_TRUE(visible(shell.host->searchFields()));
    EXPECT_FALSE(visible(shell.host->compactMenu()));
    // Published on the window and not on the host, so the value has to reach the host from above,
    // as it does for everything else under the window.
    EnvScope::publish(&shell.window, EnvKey::vtPhoneLayout, true);
    router.settle(0);
    EXPECT_FALSE(visible(shell.host->searchFields()));
    EXPECT_TRUE(visible(shell.host->compactMenu()));
    // The phone layout is still in force here. The menu must go all the same, because it belongs
    // to a connected device.
    controller.disconnect();
    router.settle(0);
    EXPECT_FALSE(visible(shell.host->compactMenu()));
    EnvScope::withdraw(&shell.window, EnvKey::vtPhoneLayout);
}

TEST(DevicePanelHost, DeletingAPanelAsksAndReturnCancels)
{
    QTemporaryDir folder;
    PanelStore panels(folder.filePath(QStringLiteral("panels.json")));
    SimulatedRouter router(4, 4, true, &panels);
    RouterController &controller = *router.controller;
    const SubPanel stage{QUuid::createUuid(), QStringLiteral("Stage"), {0}, {0}};
    controller.savePanel(stage);
    controller.setActivePanelID(stage.id);
    DevicePanelHost host(controller, nullptr);
    host.confirmDeletePanel(stage);
    auto *box = qobject_cast<QMessageBox *>(host.presenter().dialog());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Delete “Stage”?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("Routing is not affected — only this saved panel layout is removed."));
    // Return presses the box's default button, which has to be Cancel: a reflex keypress must not
    // delete a saved panel. The question is then opened again to take the other answer.
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(controller.panels().size(), 1);
    host.confirmDeletePanel(stage);
    destructive(*qobject_cast<QMessageBox *>(host.presenter().dialog()))->click();
    router.settle(0);
    EXPECT_TRUE(controller.panels().isEmpty());
    EXPECT_FALSE(controller.activePanelID()); // the full router again
}

TEST(DevicePanelHost, HeaderWrapsAndCountsRouteChangesFromElsewhere)
{
    const struct {
        qint64 count;
        PanelHeaderRow::RouteLogTexts texts;
    } cases[] = {
        {0,
         {"Route Log", "Every route this device makes, and who asked for it", "no changes from elsewhere"}},
        {1,
         {"Route Log (1)", "1 route changed from somewhere other than this computer",
          "1 change from elsewhere"}},
        {12,
         {"Route Log (12)", "12 routes changed from somewhere other than this computer",
          "12 changes from elsewhere"}},
    };
    // The texts are a pure function of the count, so they are checked without a header. Zero drops
    // the number from the title and changes the help text, and one needs its own singular wording.
    for (const auto &c : cases) {
        const PanelHeaderRow::RouteLogTexts texts = PanelHeaderRow::routeLogTexts(c.count);
        EXPECT_EQ(texts.title, c.texts.title) << c.count;
        EXPECT_EQ(texts.help, c.texts.help) << c.count;
        EXPECT_EQ(texts.value, c.texts.value) << c.count;
    }
    SimulatedRouter router(4, 4);
    PanelHeaderRow header(*router.controller, nullptr);
    header.show();
    header.resize(1000, header.heightForWidth(1000));
    QApplication::processEvents();
    EXPECT_FALSE(header.isWrapped());
    const int oneRow = header.heightForWidth(1000);
    header.resize(120, header.heightForWidth(120));
    QApplication::processEvents();
    EXPECT_TRUE(header.isWrapped());
    EXPECT_GE(header.heightForWidth(120), oneRow);
    // Wrapped at the widest width that wraps, with room left at the end of a line: the controls
    // flow from the leading edge, and within a line each is centred on the line's height.
    header.resize(1000, header.heightForWidth(1000));
    QApplication::processEvents();
    // Narrows in steps of 20 and stops at the first width that wraps, which is the widest to
    // within one step. isWrapped() describes the last layout, hence the return to 1000 and the
    // processed events before the loop and after each resize.
    for (int width = 1000; width > 120 && !header.isWrapped(); width -= 20) {
        header.resize(width, header.heightForWidth(width));
        QApplication::processEvents();
    }
    ASSERT_TRUE(header.isWrapped());
    // Starts above any real position, so a first control at the very top still counts as starting
    // a line.
    int lineTop = -1;
    for (const QWidget *control : header.controls()) {
        // Centres are compared because controls of different heights on one line have different
        // tops. On a line from 100 that is 30 high, a control 20 high has its top at 105 and the
        // tall one at 100, yet both have their centre at 114. The tolerance of under 2 absorbs
        // rounding.
        const bool startsLine =
            control->geometry().top() > lineTop &&
            std::ranges::none_of(header.controls(), [control](const QWidget *other) {
                return other != control && other->x() < control->x() &&
                    std::abs(other->geometry().center().y() - control->geometry().center().y()) < 2;
            });
        if (startsLine) {
            EXPECT_EQ(control->x(), 0) << control->metaObject()->className();
        }
        lineTop = std::max(lineTop, control->geometry().top());
    }
}

// Each kind's header holds its own members: a router the routing-mode cluster, Labels and Route
// Log; a MultiView no cluster; a switcher its controls and Labels but no Route Log; a camera its
// controls and neither; a capture card no settings button, though a simulator imitating one keeps it.
TEST(DevicePanelHost, EachKindsHeaderHoldsItsOwnMembers)
{
    preparePanelTests();
    ViewServices &views = ViewServices::shared();
    // A copy of the whole set of services, put back at the end. The test fills several slots that
    // are shared by the process, and restoring them together avoids missing one.
    const ViewServices saved = views;
    for (const QString &sheet : {QStringLiteral("Labels"), QStringLiteral("RouteLog")})
        views.deviceSheets.insert(
            sheet, [](RouterController &, QWidget *) { return static_cast<QDialog *>(nullptr); });
    for (const DeviceKind kind : {DeviceKind::switcher, DeviceKind::camera})
        views.headerControls.insert(
            kind, [kind](RouterController &, std::function<void(const QString &)>, QWidget *parent) {
                auto *controls = new QWidget(parent);
                controls->setObjectName(kind == DeviceKind::switcher ? QStringLiteral("switcher controls")
                                                                     : QStringLiteral("camera controls"));
                return controls;
            });
    views.deviceEditor = [](ConnectionStore &, const EditorTarget &, QWidget *) {
        return static_cast<QDialog *>(nullptr);
    };
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    // The last two rows differ on purpose. Both have the capture kind, so neither has a cluster,
    // Labels or Route Log, but the settings button goes by the record's own vendor, and a
    // simulator is still something to set up.
    const struct {
        const char *what;
        RouterVendor vendor;
        std::optional<RouterVendor> simulates;
        QStringList members;
    } cases[] = {
        {"a router", RouterVendor::simulator, std::nullopt, {"cluster", "Labels", "Route log", "settings"}},
        {"a MultiView", RouterVendor::blackmagicMultiView, std::nullopt, {"Labels", "Route log", "settings"}},
        {"a switcher",
         RouterVendor::blackmagicATEM,
         std::nullopt,
         {"switcher controls", "Labels", "settings"}},
        {"a camera", RouterVendor::viscaCamera, std::nullopt, {"camera controls", "settings"}},
        {"a capture card", RouterVendor::blackmagicCapture, std::nullopt, {}},
        {"a simulated capture card", RouterVendor::simulator, RouterVendor::blackmagicCapture, {"settings"}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        RouterConnection record;
        record.name = QStringLiteral("Unit");
        record.vendor = each.vendor;
        record.simulates = each.simulates;
        record.host = QStringLiteral("192.0.2.9");
        RouterController controller(record, nullptr, nullptr, nullptr);
        PanelHeaderRow header(controller, &store);
        QStringList members;
        // The type is tested first, then the accessible name, which for the settings button begins
        // with a fixed phrase before the device's name. Only what remains is listed by name. The
        // lists are compared in order, so moving a member in the header fails the test as well.
        for (QWidget *control : header.controls()) {
            if (qobject_cast<LocksMenu *>(control))
                continue; // shown where locks apply, whatever the kind
            if (qobject_cast<RoutingModeCluster *>(control))
                members << QStringLiteral("cluster");
            else if (control->accessibleName().startsWith(u"Settings for"))
                members << QStringLiteral("settings");
            else
                members << (control->accessibleName().isEmpty() ? control->objectName()
                                                                : control->accessibleName());
        }
        EXPECT_EQ(members, each.members);
    }
    views = saved;
}

namespace {
// The members a header shows, in order, by the names the operator's reader hears; the kind's own
// controls by their names here.
QStringList shownMembers(const PanelHeaderRow &header)
{
    QStringList members;
    // controls() leaves out members that are hidden at the time, so the same header gives a
    // different list in each layout. Unlike the loop in the test above, this one names the Locks
    // menu instead of skipping it.
    for (QWidget *control : header.controls()) {
        if (qobject_cast<LocksMenu *>(control))
            members << QStringLiteral("Locks");
        else if (qobject_cast<RoutingModeCluster *>(control))
            members << QStringLiteral("cluster");
        else if (control->accessibleName().startsWith(u"Settings for"))
            members << QStringLiteral("settings");
        else
            members << (control->accessibleName().isEmpty() ? control->objectName()
                                                            : control->accessibleName());
    }
    return members;
}
} // namespace

// In the phone layout the header keeps the kind's own controls, the Locks menu and the settings
// button, and leaves out the identity, the routing-mode cluster, Labels and Route Log; leaving the
// phone layout brings them back in their places.
TEST(DevicePanelHost, ThePhoneLayoutsHeaderKeepsTheKindsControlsLocksAndSettings)
{
    preparePanelTests();
    ViewServices &views = ViewServices::shared();
    const ViewServices saved = views;
    for (const QString &sheet : {QStringLiteral("Labels"), QStringLiteral("RouteLog")})
        views.deviceSheets.insert(
            sheet, [](RouterController &, QWidget *) { return static_cast<QDialog *>(nullptr); });
    for (const DeviceKind kind : {DeviceKind::switcher, DeviceKind::camera})
        views.headerControls.insert(
            kind, [kind](RouterController &, std::function<void(const QString &)>, QWidget *parent) {
                auto *controls = new QWidget(parent);
                controls->setObjectName(kind == DeviceKind::switcher ? QStringLiteral("switcher controls")
                                                                     : QStringLiteral("camera controls"));
                return controls;
            });
    views.deviceHeader = [](RouterController &, QWidget *parent) {
        auto *identity = new QWidget(parent);
        identity->setObjectName(QStringLiteral("identity"));
        return identity;
    };
    views.deviceEditor = [](ConnectionStore &, const EditorTarget &, QWidget *) {
        return static_cast<QDialog *>(nullptr);
    };
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    // One device serves the Videohub row. The other rows carry its port too, but have a different
    // host and are never connected.
    VideohubFixture hub;
    const struct {
        const char *what;
        RouterVendor vendor;
        QStringList wide;
        QStringList phone;
    } cases[] = {
        {"a connected Videohub",
         RouterVendor::blackmagicVideohub,
         {"cluster", "Labels", "Route log", "Locks", "settings"},
         {"Locks", "settings"}},
        {"a MultiView", RouterVendor::blackmagicMultiView, {"Labels", "Route log", "settings"}, {"settings"}},
        {"a switcher",
         RouterVendor::blackmagicATEM,
         {"switcher controls", "Labels", "settings"},
         {"switcher controls", "settings"}},
        {"a camera",
         RouterVendor::viscaCamera,
         {"camera controls", "settings"},
         {"camera controls", "settings"}},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        RouterConnection record;
        record.name = QStringLiteral("Unit");
        record.vendor = each.vendor;
        record.host = each.vendor == RouterVendor::blackmagicVideohub ? QStringLiteral("127.0.0.1")
                                                                      : QStringLiteral("192.0.2.9");
        record.port = hub.port();
        RouterController controller(record, nullptr, nullptr, nullptr);
        // The Locks menu is expected only for this row, and whether locks apply is learnt from the
        // device, so the controller has to be connected before the header is compared.
        if (each.vendor == RouterVendor::blackmagicVideohub) {
            controller.connect();
            ASSERT_TRUE(waitUntil([&] { return controller.isConnected(); }));
        }
        // Declared after the controller, so it is destroyed first and takes the header with it
        // while the controller still exists.
        QWidget window;
        auto *header = new PanelHeaderRow(controller, &store, &window);
        const QWidget *identity = header->findChild<QWidget *>(QStringLiteral("identity"));
        ASSERT_TRUE(identity);
        window.resize(1200, 200);
        window.show();
        QApplication::processEvents();
        // The lists are joined into plain strings so that a failure prints names that can be read.
        EXPECT_EQ(shownMembers(*header).join(u", ").toStdString(), each.wide.join(u", ").toStdString());
        EXPECT_TRUE(identity->isVisibleTo(&window));

        EnvScope::publish(&window, EnvKey::vtPhoneLayout, true);
        QApplication::processEvents();
        EXPECT_EQ(shownMembers(*header).join(u", ").toStdString(), each.phone.join(u", ").toStdString())
            << "in the phone layout";
        EXPECT_FALSE(identity->isVisibleTo(&window)) << "in the phone layout";

        // Withdrawing the value is the way out of the phone layout. The full list is compared
        // again, in order, because members hidden and shown again could easily come back in the
        // wrong places.
        EnvScope::withdraw(&window, EnvKey::vtPhoneLayout);
        QApplication::processEvents();
        EXPECT_EQ(shownMembers(*header).join(u", ").toStdString(), each.wide.join(u", ").toStdString())
            << "back from the phone layout";
        EXPECT_TRUE(identity->isVisibleTo(&window));
        controller.disconnect();
    }
    views = saved;
}

// Every type's prompt offers the settings button its record's own vendor calls for: none for a
// capture card, "Device Settings…" with the gear for what has no network address to change (a
// simulator whatever it imitates, a deck group, a transfer engine, a media player), "Change
// Address…" with the network symbol for every other type; each opens the editor on that record.
TEST(DevicePanelHost, EachTypesPromptOffersItsOwnSettingsButton)
{
    preparePanelTests();
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    ViewServices::shared().deviceEditor = [](ConnectionStore &, const EditorTarget &, QWidget *) {
        return static_cast<QDialog *>(nullptr);
    };
    // The set is looked up with the record's own vendor. A HyperDeck is not in it and gets "Change
    // Address…", while a simulator imitating a HyperDeck is found as a simulator and gets "Device
    // Settings…".
    const QSet<RouterVendor> local = {RouterVendor::simulator, RouterVendor::deckGroup,
                                      RouterVendor::hyperDeckTransport, RouterVendor::blackmagicMediaPlayer};
    // The symbol's shape, whatever tint the button's style gives it.
    const auto drawn = [](const QIcon &icon) {
        // Keeps only the alpha channel, so two icons compare equal when their outlines do,
        // whatever colour each was drawn in.
        return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_Alpha8);
    };
    // Were the two symbols to draw alike, for example both blank, the icon check in the loop could
    // not tell a right button from a wrong one.
    ASSERT_NE(drawn(SymbolIcon::icon(QStringLiteral("gearshape"))),
              drawn(SymbolIcon::icon(QStringLiteral("network"))));
    QList<RouterConnection> records;
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        RouterConnection record;
        record.name = RouterVendors::rawValue(vendor);
        record.vendor = vendor;
        records.append(record);
    }
    // Walking the vendors covers simulators that imitate nothing; this extra record covers one
    // that does.
    RouterConnection imitating = records.first();
    imitating.vendor = RouterVendor::simulator;
    imitating.simulates = RouterVendor::blackmagicHyperDeck;
    records.append(imitating);
    for (const RouterConnection &record : records) {
        const std::string kind = record.name.toStdString();
        RouterController controller(record, nullptr, nullptr, nullptr);
        ConnectPrompt prompt(controller, &store);
        QPushButton *settings = prompt.settingsButton();
        if (record.vendor == RouterVendor::blackmagicCapture) {
            EXPECT_EQ(settings, nullptr) << kind;
            continue;
        }
        ASSERT_NE(settings, nullptr) << kind;
        const bool isLocal = local.contains(record.vendor);
        EXPECT_EQ(settings->text(),
                  isLocal ? QStringLiteral("Device Settings…") : QStringLiteral("Change Address…"))
            << kind;
        EXPECT_EQ(drawn(settings->icon()),
                  drawn(SymbolIcon::icon(isLocal ? QStringLiteral("gearshape") : QStringLiteral("network"))))
            << kind;
        // The click leaves its request in the store and the test reads it there, so an editor
        // factory that returns null is enough.
        settings->click();
        ASSERT_TRUE(store.editorTarget()) << kind;
        EXPECT_EQ(std::get<EditorTarget::Existing>(store.editorTarget()->value).connection, record) << kind;
        // Cleared after every round. A target left from the previous record would satisfy the next
        // ASSERT even if that click did nothing.
        store.setEditorTarget(std::nullopt);
    }
    ViewServices::shared().deviceEditor = nullptr;
}

TEST(DevicePanelHost, SettingsControlsOpenTheEditorOnlyWhenItIsRegistered)
{
    preparePanelTests();
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    RouterConnection record;
    record.name = QStringLiteral("Hub");
    record.vendor = RouterVendor::blackmagicVideohub;
    record.host = QStringLiteral("192.0.2.9");
    RouterController controller(record, nullptr, nullptr, nullptr);
    // With no editor registered there is nothing for the button to open, so the prompt must not
    // offer it. The prompt that does offer one is created after the slot is filled.
    EXPECT_FALSE(ConnectPrompt(controller, &store).settingsButton()); // no editor view yet
    ViewServices::shared().deviceEditor = [](ConnectionStore &, const EditorTarget &, QWidget *) {
        return static_cast<QDialog *>(nullptr);
    };
    ConnectPrompt prompt(controller, &store);
    ASSERT_TRUE(prompt.settingsButton());
    EXPECT_EQ(prompt.settingsButton()->text(), QStringLiteral("Change Address…"));
    prompt.settingsButton()->click();
    ASSERT_TRUE(store.editorTarget());
    // std::get throws if the target is any alternative other than an existing connection, so this
    // also shows that the button edits the record and does not start a new one.
    EXPECT_EQ(std::get<EditorTarget::Existing>(store.editorTarget()->value).connection.name,
              QStringLiteral("Hub"));
    ViewServices::shared().deviceEditor = nullptr;
}
