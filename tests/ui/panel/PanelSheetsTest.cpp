// The panel's sheets and dialogs: the source-destinations sheet against a Videohub on loopback,
// the rename alert, and the compact "More" menu.
#include "PanelFixture.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "support/LoopbackWire.h"

#include "ui/design/EnvScope.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ViewServices.h"
#include "ui/panel/CompactMenu.h"
#include "ui/panel/DevicePanelHost.h"
#include "ui/panel/PanelDialogs.h"
#include "ui/panel/SourceDestinationsSheet.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// A Videohub of 4 outputs that reported only output 1 (input 3) and output 2 (input 3).
struct PartlyReported : ::testing::Test {
    // Runs on the real clock against a device on loopback, unlike the simulated router, so fonts,
    // symbols and drivers are prepared here explicitly.
    void SetUp() override
    {
        preparePanelTests();
        // Pairs of output and input counted from 0: outputs 0 and 1 both take input 2. Outputs 2
        // and 3 are left out, so the controller has to treat their source as unknown.
        device.routing = {{0, 2}, {1, 2}};
        record.name = QStringLiteral("Hub");
        record.vendor = RouterVendor::blackmagicVideohub;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        // Waits for the routing as well as the connection, since the sheets are built from both.
        // It gives up after 500 rounds of at least 5 ms each, about 2.5 seconds.
        for (int i = 0; i < 500 && !(controller->isConnected() && !controller->state().routing.isEmpty());
             ++i) {
            LoopbackWire::settle();
            QTest::qWait(5);
        }
        // A fatal failure in SetUp keeps the test body from running against a controller that is
        // not connected.
        ASSERT_TRUE(controller->isConnected());
    }
    // Members are destroyed in reverse order, so the controller goes before the device it is
    // connected to.
    VideohubFixture device;
    RouterConnection record;
    std::unique_ptr<RouterController> controller;
};

} // namespace

TEST_F(PartlyReported, SourceSheetKeepsUnknownApartFromNowhere)
{
    // The sheet takes a port index from 0 and shows it from 1, so index 2 is titled 3.
    SourceDestinationsSheet feeding(*controller, 2);
    EXPECT_EQ(feeding.title(), QStringLiteral("3 · ") + controller->state().sources[2].label);
    EXPECT_TRUE(feeding.emptyTitle().isEmpty());
    EXPECT_EQ(feeding.sectionHeader(), QStringLiteral("2 destinations"));
    EXPECT_EQ(feeding.footer(),
              QStringLiteral("2 destinations have not been reported by this router, and are not included."));
    ASSERT_EQ(feeding.list().count(), 2);
    EXPECT_TRUE(feeding.list().item(1)->data(Qt::UserRole + 2).toBool()); // output 2 is locked

    // Source 0 feeds neither reported output, but two outputs are unknown, so the sheet may not
    // claim that the source goes nowhere.
    SourceDestinationsSheet unknown(*controller, 0);
    EXPECT_EQ(unknown.emptyTitle(), QStringLiteral("None Reported"));
    EXPECT_EQ(
        unknown.emptyDescription(),
        QStringLiteral("None of the 2 destinations this router has described is taking Cam 1. It has said "
                       "nothing about the other 2, so this input may still be feeding one of them."));

    // Index 9 does not exist on this router. The title still gives its number, 10, with a dash for
    // the name.
    SourceDestinationsSheet missing(*controller, 9);
    EXPECT_TRUE(missing.title().startsWith(QStringLiteral("10 · —")));

    // Choosing a row points the panel at it and changes no routing.
    feeding.show();
    // The rows hold destinations 0 and 1 in order, so row 1 stands for destination 1. Choosing it
    // also closes the sheet.
    feeding.choose(1);
    EXPECT_EQ(controller->selectedDestination(), 1);
    EXPECT_FALSE(controller->hasStaging());
    EXPECT_FALSE(feeding.isVisible());
}

// A row is a button: from the keyboard, Return, Enter or Space on the current row chooses it.
TEST_F(PartlyReported, SourceSheetRowsAreChosenFromTheKeyboard)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(int(key));
        // Starts on a destination other than the expected one, so that a key which does nothing
        // cannot pass.
        controller->setSelectedDestination(3);
        SourceDestinationsSheet sheet(*controller, 2);
        sheet.show();
        sheet.activateWindow();
        // Key focus needs an active window, so the test stops here if the sheet does not get it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        QListWidget &list = sheet.list();
        list.setFocus(Qt::TabFocusReason);
        list.setCurrentRow(0);
        // Moves from row 0 to row 1, which shows that the list itself still handles the arrow
        // keys.
        QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(list.currentRow(), 1);
        // Qt reports the Enter key of the number pad with the keypad modifier, so it is sent that
        // way here.
        QTest::keyClick(&list, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(controller->selectedDestination(), 1);
        EXPECT_FALSE(controller->hasStaging());
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
}

TEST(PanelSheets, SourceSheetCountsInTheSingularAndSaysNowhere)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    // Destination 0 takes source 1 and the other three take source 0. Source 1 thus feeds exactly
    // one destination, which calls for the singular, and source 3 feeds none.
    for (int destination = 0; destination < 4; ++destination)
        controller.take(destination == 0 ? 1 : 0, destination);
    router.settle();
    SourceDestinationsSheet one(controller, 1);
    EXPECT_TRUE(one.summary().startsWith(controller.state().sources[1].label +
                                         QStringLiteral(" feeds 1 destination")));
    EXPECT_TRUE(one.footer().isEmpty());
    SourceDestinationsSheet none(controller, 3);
    // Each destination has reported its source here, so the sheet can say plainly that the source
    // is not routed, in contrast to None Reported for a router that left some out.
    EXPECT_EQ(none.emptyTitle(), QStringLiteral("Not Routed Anywhere"));
    controller.take(3, 2); // the open sheet follows the routing
    router.settle();
    EXPECT_EQ(none.sectionHeader(), QStringLiteral("1 destination"));
}

// A route elsewhere on the router leaves the list as the operator has it: scrolled, on the same
// row, with the same items; a destination that starts taking the source joins in its place.
TEST(PanelSheets, SourceSheetKeepsItsScrollAndRowThroughRouteChanges)
{
    SimulatedRouter router(4, 40);
    RouterController &controller = *router.controller;
    // Destinations 0 to 38 except 20 take source 1, which makes 38 rows. Destination 20 is the gap
    // to be filled later, and 39 stays outside the list.
    for (int destination = 0; destination < 40; ++destination)
        controller.take(destination < 39 && destination != 20 ? 1 : 0, destination);
    router.settle();
    SourceDestinationsSheet sheet(controller, 1);
    sheet.show();
    QListWidget &list = sheet.list();
    ASSERT_EQ(list.count(), 38);
    // With destination 20 missing, row 30 holds destination 31.
    list.setCurrentRow(30);
    QScrollBar *scroll = list.verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // Halfway down, a jump to either end would change the value. This needs a list longer than its
    // window, as the assertion above checks.
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    // The pointer is kept to tell items that stayed from equal ones created anew.
    QListWidgetItem *item = list.item(30);
    // Destination 39 goes from source 0 to source 2, so the routing changes while the rows of
    // source 1 do not.
    controller.take(2, 39); // elsewhere
    router.settle();
    EXPECT_EQ(scroll->value(), scrolled);
    EXPECT_EQ(list.currentRow(), 30);
    EXPECT_EQ(list.item(30), item) << "the items stay";
    controller.take(1, 20); // a destination joins
    router.settle();
    ASSERT_EQ(list.count(), 39);
    // Destinations 0 to 19 fill the rows before it, so 20 belongs at row 20. The selected item
    // moves from row 30 to 31 but must still be the current one.
    EXPECT_EQ(list.item(20)->data(Qt::UserRole).toInt(), 20);
    EXPECT_EQ(list.currentItem(), item);
}

TEST(PanelSheets, RenameAlertFollowsTheControllerAndKeepsNamesOnOneLine)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    DevicePanelHost host(controller, nullptr);
    // The draft is set before the target, because setting the target is what opens the alert, and
    // its field must open with the draft in it.
    controller.setRenameDraft(QStringLiteral("Cam"));
    controller.setRenameTarget(PortRef{PortKind::destination, 2});
    router.settle(0);
    QDialog *dialog = host.presenter().dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename Destination"));
    auto *field = dialog->findChild<QLineEdit *>();
    EXPECT_EQ(field->text(), QStringLiteral("Cam"));
    // Selecting the text first makes the typed name replace the old one; otherwise the draft would
    // hold both.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Desk"));
    EXPECT_EQ(controller.renameDraft(), QStringLiteral("Desk"));
    controller.setRenameDraft(QStringLiteral("Stage Right"));
    router.settle(0);
    EXPECT_EQ(field->text(), QStringLiteral("Stage Right")) << "the field follows the draft";
    // Saving must turn the inner tab into a space and drop the leading space and the final
    // newline, which gives "Stage Left".
    controller.setRenameDraft(QStringLiteral(" Stage\tLeft\n")); // as pasted
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Save"))
            button->click();
    }
    // The default settle advances fake time, so the simulator can confirm the new label before it
    // is read.
    router.settle();
    EXPECT_EQ(controller.state().destinations[2].label, QStringLiteral("Stage Left"));
    EXPECT_FALSE(controller.renameTarget());

    controller.setRenameTarget(PortRef{PortKind::source, 1});
    router.settle(0);
    // Fetched again because the first alert has ended and this target opens another one.
    dialog = host.presenter().dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename Source"));
    dialog->reject(); // Cancel or Escape: the rename ends, the name stays
    router.settle(0);
    EXPECT_FALSE(controller.renameTarget());
}

TEST(PanelSheets, CompactMenuOffersTheRoutingChoices)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    CompactMenu more(controller, [](const QString &) {});
    // The menu is rebuilt on each call, since its entries reflect the controller's state at the
    // time of the rebuild.
    const auto texts = [&] {
        more.rebuild();
        QStringList shown;
        for (QAction *action : more.menu()->actions()) {
            if (!action->text().isEmpty()) // the section titles too
                shown << action->text();
        }
        return shown;
    };
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("Take Mode"), QStringLiteral("Direct"), QStringLiteral("Take"),
                           QStringLiteral("Routing"), QStringLiteral("Route One Destination"),
                           QStringLiteral("Send One Source to Many…")}));
    controller.setDirection(RoutingDirection::sourceLed);
    controller.focusSource(1);
    EXPECT_TRUE(texts().contains(QStringLiteral("Select All Destinations")));
    // The menu was rebuilt by the check just above, so the actions searched here are the current
    // ones.
    for (QAction *action : more.menu()->actions()) {
        if (action->text() == QStringLiteral("Select All Destinations"))
            action->trigger();
    }
    // Selecting every destination also moves the panel to confirm mode, so the choice is staged
    // and not sent straight away. The entry then offers the reverse.
    EXPECT_EQ(controller.takeMode(), TakeMode::confirm);
    EXPECT_TRUE(texts().contains(QStringLiteral("Deselect All Destinations")));
}

// Each kind gets the blocks it has, separated as listed; the routing blocks belong to routers.
TEST(PanelSheets, CompactMenuItemsFollowTheKind)
{
    preparePanelTests();
    ViewServices &views = ViewServices::shared();
    // The test replaces shared registrations, so copies are kept and put back at the end.
    const auto saved = views.deviceSheets;
    const auto savedUndo = views.compactUndoAction;
    // These entries only have to exist for the menu to list their items. No item is triggered, so
    // the factories need not create a sheet.
    for (const char *sheet : {"Labels", "RouteLog", "Phone/DeviceInfo"})
        views.deviceSheets.insert(QString::fromUtf8(sheet),
                                  [](RouterController &, QWidget *) { return nullptr; });
    views.compactUndoAction = [](RouterController &, QObject *parent) {
        return new QAction(QStringLiteral("Undo"), parent);
    };
    // A dash stands for a separator. Its place is part of the expectation, so a block that moves
    // or vanishes fails the test as a missing item would.
    const struct {
        RouterVendor imitated;
        QStringList items;
    } kinds[] = {
        {RouterVendor::blackmagicMultiView, {"Undo", "-", "-", "Labels…", "Route Log…", "-", "Device…"}},
        {RouterVendor::blackmagicATEM, {"-", "Labels…", "-", "Device…"}},
        {RouterVendor::blackmagicHyperDeck, {"-", "Device…"}},
    };
    for (const auto &kind : kinds) {
        RouterConnection record;
        // The vendor stays the simulator while the imitated kind decides the menu, and the
        // controller is never connected, so no device is needed.
        record.vendor = RouterVendor::simulator;
        record.simulates = kind.imitated;
        RouterController controller(record, nullptr, nullptr, nullptr);
        CompactMenu more(controller, [](const QString &) {});
        more.rebuild();
        QStringList shown;
        for (QAction *action : more.menu()->actions())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
        EXPECT_EQ(shown, kind.items) << int(kind.imitated);
    }
    // Without this, later tests in the same program would see the stub sheets and the stub undo
    // action.
    views.deviceSheets = saved;
    views.compactUndoAction = savedUndo;
}

TEST(PanelSheets, APanelNameIsShownAsWritten)
{
    SimulatedRouter router(4, 4);
    // An ampersand can be taken for a shortcut marker and a tag for rich text. Both names must
    // come out character for character.
    for (const QString &name : {QStringLiteral("A&B"), QStringLiteral("<b>x</b>")}) {
        SubPanel panel;
        panel.name = name;
        // The box is created without a parent and never shown, so the test owns it and deletes it.
        std::unique_ptr<QMessageBox> box(PanelDialogs::deletePanel(*router.controller, panel, nullptr));
        EXPECT_EQ(box->text(), QStringLiteral("Delete “") + name + QStringLiteral("”?"));
        // Looks through the labels inside the box, because they do the drawing. A label passes if
        // it is set to plain text or if its text would not be detected as rich text.
        for (const QLabel *label : box->findChildren<QLabel *>())
            EXPECT_TRUE(label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
                << name.toStdString();
    }
}
