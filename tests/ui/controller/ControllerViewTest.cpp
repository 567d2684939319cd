/*
 * Drives the controller panel, its cards and its editors with clicks and keys, on real stores and
 * mostly simulated devices. The fixture below connects a desk, a switcher, a router and a camera
 * rig and starts the link engine; a test then opens the view, acts on a widget, calls turn and
 * checks the widgets, the saved links or the device state. Some tests swap in a scripted Sony
 * driver, or use real sockets on loopback. Theme, text size, driver factories and the tally port
 * are shared by the whole process.
 */
#include "ControllerFixture.h"
#include "support/OwnPort.h"

#include "app/CutTextChecks.h"
#include "app/LookChecks.h"
#include "app/MainWindow.h"

#include "../../links/engine/AWCameras.h"

#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "core/SonyProxyRoute.h"
#include "drivers/camera/panel/SonyControllerDriver.h"
#include "drivers/camera/panel/SonyDeviceFixture.h"
#include "links/PanasonicCameraTally.h"
#include "support/QuietDriver.h"
#include "ui/controller/ButtonRowEditor.h"
#include "ui/controller/ControllerButtonsCard.h"
#include "ui/controller/ControllerRules.h"
#include "ui/controller/ControllerView.h"
#include "ui/controller/DeskButtonDelegate.h"
#include "ui/controller/DeskButtonListModel.h"
#include "ui/controller/DeskWiring.h"
#include "ui/controller/LinkEditor.h"
#include "ui/controller/LinkEditorModel.h"
#include "ui/controller/MappingRowDelegate.h"
#include "ui/controller/MappingRowListModel.h"
#include "ui/controller/NumberEntry.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/WrapLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QThread>
#include <QToolButton>
#include <QUdpSocket>

namespace {

// Searches by accessible name, the one a screen reader would speak. isVisibleTo asks whether the
// widget would show if the root did, so a hidden one of the same name is passed over. The first
// match wins, and null means there is none.
template <typename T>
T *named(QWidget *root, const QString &name)
{
    for (T *child : root->findChildren<T *>())
        if (child->accessibleName() == name && child->isVisibleTo(root))
            return child;
    return nullptr;
}

// Like named, but by the text on the button; an icon-only button has none and must be found by its
// accessible name.
QAbstractButton *titled(QWidget *root, const QString &text)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (button->text() == text && button->isVisibleTo(root))
            return button;
    return nullptr;
}

void shoot(QWidget *widget, const QString &name)
{
    // Creates the folder on first use. A picture that fails to save does not fail the test, as the
    // result is not checked.
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOTS));
    widget->grab().save(QStringLiteral(VANTREL_SCREENSHOTS "/controller-%1.png").arg(name));
}

// A Sony panel driver that publishes whatever the test tells it, as the proxy would.
class ScriptedPanel final : public QuietDriver {
public:
    // The driver is built inside the factory, where a test has no handle on it, so the newest one
    // leaves its address here.
    static inline ScriptedPanel *last = nullptr;
    ScriptedPanel() { last = this; }
    ~ScriptedPanel() override
    {
        // A newer driver may already have taken the place; only the one still registered clears
        // it.
        if (last == this)
            last = nullptr;
    }
    // Sends the settings as a driver event, so they take the same way to the view as a real
    // panel's report.
    void publish(const QMap<QString, QString> &settings)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{settings});
    }
    // Reports itself connected at once with an empty state, so no network is needed.
    QCoro::Task<> connect() override
    {
        Q_EMIT event(DriverEvent::Connected{RouterState{}});
        co_return;
    }
    // Accepts the routes and does nothing with them.
    DriverResult takeAll(QList<Route>) override { co_return {}; }
};

} // namespace

// Four simulated devices, already online when a test body starts: the desk under test, a switcher,
// a router and a rig of four cameras. The view is not made here, so a test can change the registry
// or links first.
class ControllerViewTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it creates the store and installs the fake clock that
        // everything below uses.
        ControllerFixture::SetUp();
        panel = record(RouterVendor::simulator, QStringLiteral("Desk"), RouterVendor::panasonicController);
        atem = record(RouterVendor::simulator, QStringLiteral("Demo ATEM"), RouterVendor::blackmagicATEM);
        hub = record(RouterVendor::simulator, QStringLiteral("Demo Hub"));
        heads = rig(RouterVendor::simulator, QStringLiteral("Sim rig"), 4);
        // The desk is first in the registry, and a test below reads it back with first().
        store->setConnections({panel, atem, hub, heads});
        desk = connect(panel);
        switcher = connect(atem);
        router = connect(hub);
        connect(heads);
        // The engine starts once the devices have connected and settled.
        engine->start();
    }

    void TearDown() override
    {
        // The view was built on the controllers, the store and the engine, so it must go before
        // the base takes those down.
        view.reset();
        ControllerFixture::TearDown();
    }

    void makeView(RouterController *of = nullptr)
    {
        // Shows the desk unless another controller is given. On a second call the new view is
        // built before the old one is destroyed.
        view = std::make_unique<ControllerView>(of ? *of : *desk, *store, engine.get());
        view->resize(1200, 900);
        view->show();
        turn();
    }

    void turn()
    {
        // 200 ms of fake time in four steps lets the devices answer, and refreshNow then brings
        // the view up to date without waiting for its own timing.
        settle(200);
        QCoreApplication::processEvents();
        if (view)
            view->refreshNow();
        // Widgets added to shown layouts show on the next turn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Saves a new link on each call, so calling it twice leaves two links in the store. The
    // returned copy carries the saved link's id, which lets a test open or clear that very link.
    DeviceLink programTally(QMap<qint64, qint64> mapping)
    {
        DeviceLink link;
        link.name = QStringLiteral("Red lamps");
        link.trigger = DeviceLink::SwitcherProgram{atem.id};
        link.action = DeviceLink::CameraTallyProgram{heads.id};
        link.mapping = mapping;
        store->links().save(link);
        return link;
    }

    void cutTo(int source)
    {
        // Output 0 on level 0 is the switcher's program bus. The source number is the one that
        // tally mappings use as their key.
        switcher->take(source, 0, TakeOptions{false, QList<int>{0}});
        turn();
    }

    void tapRow(qint64 number)
    {
        QListView *list = view->buttonsCard()->list();
        const QRect rect = view->buttonsCard()->rowRect(number);
        // The point lies 40 pixels in and 12 down from the row's corner, on the row itself and
        // away from its pencil, which would open the editor instead.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(40, 12));
        turn();
    }

    RouterConnection panel, atem, hub, heads;
    RouterController *desk = nullptr;
    RouterController *switcher = nullptr;
    RouterController *router = nullptr;
    std::unique_ptr<ControllerView> view;
};

TEST_F(ControllerViewTest, ARowTapSelectsRoutesAndACutPutsTheSelectedCameraOnAir)
{
    makeView();
    // Button 3 is wired to send input 5 to output 2. Rows are held from 0, so button 3 is read
    // back as rows()[2].
    view->wiring().setRoute(DeskRouting::Route{5, 2}, 3, hub.id);
    turn();
    ASSERT_EQ(view->buttonsCard()->model()->rows().size(), 12);
    EXPECT_TRUE(view->buttonsCard()->model()->rows()[2].routeText.startsWith(u"In 5 · "));
    EXPECT_TRUE(view->buttonsCard()->model()->rows()[2].routeText.contains(u" → Out 2 · "));
    tapRow(3);
    EXPECT_EQ(desk->deviceConfig().raw.value(CameraPanelKeys::selectedCamera), "3");
    settle(200);
    // The router's state counts from 0 where the desk counts from 1: output 2 is index 1, and
    // input 5 arrives as source 4.
    EXPECT_EQ(router->state().source(1, 0), 4);
    EXPECT_EQ(view->cameraNumber()->text(), "CAM 3");
    // No tally rule exists yet, so nothing can say that camera 3 is live even though it is
    // selected.
    EXPECT_FALSE(view->onAirBadge()->isVisible());

    programTally({{6, 3}});
    // Source 6 goes to program and the mapping turns it into camera 3, the one selected by the
    // tap. The badge, the headline, the number's colour and the row's state all have to follow
    // from this one cut.
    cutTo(6);
    EXPECT_EQ(view->camera(0), 3);
    EXPECT_TRUE(view->onAirBadge()->isVisible());
    const auto *broadcast = view->onAirBadge()->findChild<SymbolView *>();
    ASSERT_NE(broadcast, nullptr) << "the badge leads with its symbol";
    EXPECT_EQ(broadcast->symbol(), "dot.radiowaves.left.and.right");
    EXPECT_TRUE(broadcast->isVisible());
    LookChecks::expectSymbolsFromTheIconTable(view.get());
    EXPECT_EQ(LookChecks::expectTextsInTheirRoles(view.get()), 1) << "the Buttons card's count";
    EXPECT_EQ(view->headlineLabel()->text(), "Selected on the panel — and live");
    EXPECT_EQ(view->cameraNumber()->palette().color(QPalette::WindowText),
              SystemColors::current(VTColor::fault));
    EXPECT_EQ(view->buttonsCard()->model()->stateOf(3), DeskButtonListModel::State::onAirSelected);
    shoot(view.get(), QStringLiteral("polled"));

    // Offline, a tap must not change the selection. The value is read again after the disconnect,
    // so the comparison does not depend on what disconnecting does to it.
    desk->disconnect();
    turn();
    const qint64 before = desk->deviceConfig().raw.value(CameraPanelKeys::selectedCamera).toLongLong();
    tapRow(5);
    EXPECT_EQ(desk->deviceConfig().raw.value(CameraPanelKeys::selectedCamera).toLongLong(), before);
    EXPECT_TRUE(view->buttonsCard()->pencil(5)->isEnabled()) << "a row can be edited offline";
}

TEST_F(ControllerViewTest, WiringOnTheRealStores)
{
    // Only spaces and tabs leave an address empty, as on the button rows.
    RouterConnection odd = heads;
    // A no-break space is neither a space nor a tab, so camera 4 still counts as addressed and
    // appears in the mapping checked below.
    odd.cameras.last().host = QStringLiteral("\u00A0");
    store->update(odd);
    makeView();
    DeskWiring &wiring = view->wiring();
    // A pass-through route link first writes every addressed camera button out.
    DeviceLink passing;
    passing.name = QStringLiteral("Route");
    passing.trigger = DeviceLink::ControllerSelection{panel.id};
    passing.action = DeviceLink::Route{hub.id, 1, 0};
    passing.passesThroughUnmapped = true;
    store->links().save(passing);
    // Setting one button on a link that passes everything through would lose the others once that
    // flag goes off. So buttons 1, 3 and 4 are written as themselves and only 2 becomes 7.
    wiring.setRoute(DeskRouting::Route{7, 1}, 2, hub.id);
    DeviceLink stored = store->links().links().first();
    EXPECT_FALSE(stored.passesThroughUnmapped);
    EXPECT_EQ(stored.mapping, (QMap<qint64, qint64>{{1, 1}, {2, 7}, {3, 3}, {4, 4}}));

    // A source lights one camera only.
    wiring.setTally(9, 3);
    wiring.setTally(9, 2);
    const auto tally = store->links().links().last();
    // No tally link existed before, so setTally made one and gave it this name.
    EXPECT_EQ(tally.name, "Turn on a camera's tally light when it's live");
    // The second call moved source 9 from camera 3 to camera 2 and left no entry for camera 3.
    EXPECT_EQ(tally.mapping, (QMap<qint64, qint64>{{9, 2}}));

    // Moving a camera rewrites the rig, follows in the links and rearms nothing. Another rig's
    // camera stays on the number it left, so the rules that use that number are named, in
    // ascending order whatever their stored order.
    RouterConnection spare = rig(RouterVendor::simulator, QStringLiteral("Spare rig"), 1);
    // Now two rigs have a camera on number 2. When one of them leaves, a rule that names 2 could
    // mean either.
    spare.hostCameraNumber = 2;
    add(spare);
    DeviceLink select;
    select.name = QStringLiteral("Alpha select");
    select.trigger = DeviceLink::SwitcherProgram{atem.id};
    select.action = DeviceLink::SelectOnController{panel.id};
    // Its target is camera 2, so this rule is in doubt after the move. It is stored after the
    // route link but must be named before it.
    select.mapping = {{5, 2}};
    store->links().save(select);
    const QList<PadAssignment::Seat> seats = PadAssignment::seats(store->connections());
    const auto seat = std::ranges::find(seats, QStringLiteral("Cam 2"), &PadAssignment::Seat::name);
    ASSERT_NE(seat, seats.end());
    wiring.assign(*seat, 7);
    // Seats come in order of button, so the camera that moved to 7 is now the last.
    EXPECT_EQ(PadAssignment::seats(store->connections()).last().button, 7);
    EXPECT_EQ(wiring.unsureAfterMove(),
              (QStringList{QStringLiteral("Alpha select"), QStringLiteral("Route")}));
    // A tally rule names the rig it lights, so it is clear which camera was meant and its 2
    // becomes 7.
    EXPECT_EQ(store->links().links()[1].mapping, (QMap<qint64, qint64>{{9, 7}}))
        << "the lamp follows its camera";

    const RouterConnection second = add(record(RouterVendor::simulator, QStringLiteral("Second Hub")));
    // The same link is pointed at the other router, rather than a second link being added beside
    // it.
    wiring.switchRouter(second.id);
    EXPECT_EQ(std::get<DeviceLink::Route>(store->links().links().first().action).device, second.id);

    // The box writes the count into the panel's own record, and the rows are built from that
    // record on the next turn.
    view->buttonsCard()->countBox()->setValue(200);
    EXPECT_EQ(store->connections().first().controllerCameraCountRaw, 200);
    turn();
    EXPECT_EQ(view->buttonsCard()->model()->rowCount(), 200);
}

TEST_F(ControllerViewTest, ConfirmedDeleteClearsLampsBeforeTheFileChanges)
{
    const DeviceLink tally = programTally({{1, 1}});
    makeView();
    // Taken before the dialog opens, so that cancelling can be shown to leave every byte of the
    // file as it was.
    const QByteArray before = linksFile();
    bool clearedFirst = false;
    QObject::connect(&store->links(), &LinkStore::changed, [&] {
        // Runs at the moment the link list changes. Finding the engine's clearing entry in the log
        // by then proves that the lamps were cleared first; looking after the delete could not
        // show the order.
        for (const LinkEvent &event : engine->log())
            clearedFirst = clearedFirst || event.detail.startsWith(u"Rule deleted — clearing “Red lamps”");
    });
    QAbstractButton *trash = named<QAbstractButton>(view->linksCard(), QStringLiteral("Delete Red lamps"));
    ASSERT_NE(trash, nullptr);
    trash->click();
    ASSERT_NE(view->deletionAlert(), nullptr);
    EXPECT_EQ(view->deletionAlert()->text(), "Delete “Red lamps”?");
    // Return presses the default button, so it cancels and does not delete.
    EXPECT_EQ(view->deletionAlert()->defaultButton()->text(), "Cancel");
    view->deletionAlert()->escapeButton()->click();
    turn();
    EXPECT_EQ(linksFile(), before);
    EXPECT_FALSE(view->deletingLink());

    // The button is looked up again, as the card may have been redrawn since the first click.
    named<QAbstractButton>(view->linksCard(), QStringLiteral("Delete Red lamps"))->click();
    titled(view->deletionAlert(), QStringLiteral("Delete"))->click();
    EXPECT_TRUE(clearedFirst);
    EXPECT_TRUE(store->links().links().isEmpty());
    EXPECT_NE(linksFile(), before);
}

// The editor's warnings each carry the warning symbol beside their text.
TEST_F(ControllerViewTest, TheEditorsWarningsCarryTheirSymbol)
{
    programTally({{1, 1}});
    makeView();
    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{panel.id};
    route.action = DeviceLink::Route{hub.id, 1, 0};
    route.mapping = {{3, 7}};
    // An explicit link with pass-through off is what brings up the note searched for below.
    route.passesThroughUnmapped = false;
    view->openEditor(route);
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    turn();
    WrapLabel *note = nullptr;
    for (WrapLabel *label : editor->findChildren<WrapLabel *>())
        if (label->text().startsWith(u"This link used to ignore"))
            note = label;
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(editor));
    // Only direct children count, so a symbol nested deeper in some other control cannot stand in
    // for the note's own.
    const auto marks = note->parentWidget()->findChildren<SymbolView *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first()->symbol(), "exclamationmark.triangle");
    EXPECT_TRUE(marks.first()->isVisibleTo(editor));
    EXPECT_EQ(editor->warningLabel()->parentWidget()->findChildren<SymbolView *>().size(), 1);
    // The symbol shares a parent with its label, and that parent is what gets hidden, so an empty
    // warning leaves no lone triangle.
    EXPECT_FALSE(editor->warningLabel()->parentWidget()->isVisibleTo(editor)) << "no warning, no symbol";
}

TEST_F(ControllerViewTest, TheEditorCancelsWithoutWritingAndSavesWithReturnKeptInItsField)
{
    programTally({{1, 1}});
    makeView();
    const QByteArray before = linksFile();
    QWidget *follow = named<QWidget>(view->linksCard(), QStringLiteral("Make the panel follow the switcher"));
    ASSERT_NE(follow, nullptr);
    // Opened with the keyboard on purpose: the control has to take focus and answer to Space.
    follow->setFocus();
    QTest::keyClick(follow, Qt::Key_Space);
    ASSERT_TRUE(view->presenter()->isPresented());
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->size().width(), LinkEditor::sheetWidth);
    // The height follows the window within limits: 600 gives 520, while 300 is raised to 360 and
    // 2000 is cut to 680.
    EXPECT_EQ(LinkEditor::sheetHeight(300), 360);
    EXPECT_EQ(LinkEditor::sheetHeight(600), 520);
    EXPECT_EQ(LinkEditor::sheetHeight(2000), 680);
    shoot(editor, QStringLiteral("editor-follow"));
    QTest::keyClick(editor, Qt::Key_Escape);
    turn();
    EXPECT_FALSE(view->presenter()->isPresented());
    EXPECT_EQ(linksFile(), before);

    // A routing link on the editor: Return in the output field commits and clamps, and the sheet stays.
    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{panel.id};
    route.action = DeviceLink::Route{hub.id, 3, 0};
    route.passesThroughUnmapped = true;
    view->openEditor(route);
    editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    NumberEntry *output = editor->outputEntry();
    ASSERT_NE(output, nullptr);
    output->field()->setFocus();
    // With the old number selected, the typed digits replace it and are not added to it.
    output->field()->selectAll();
    QTest::keyClicks(output->field(), QStringLiteral("2000"));
    QTest::keyClick(output->field(), Qt::Key_Return);
    turn();
    EXPECT_TRUE(view->presenter()->isPresented());
    // 2000 is past the highest output and is brought down to 1024. The field writes it in the
    // locale's way, so the expected text goes through QLocale too.
    EXPECT_EQ(editor->model().routeDestination(), 1024);
    EXPECT_EQ(output->field()->text(), QLocale().toString(1024));
    // The panel has twelve buttons and each gets a row, although the link itself holds no mapping
    // yet.
    ASSERT_EQ(editor->model().rows().size(), 12);
    // Rows are painted; Space on the third turns it into controls, in a popup over the row.
    const auto third = editor->model().rows()[2];
    QListView *rows = editor->rowsView();
    EXPECT_EQ(rows->model()->index(2, 0).data(Qt::AccessibleTextRole).toString(),
              "Router source for camera button 3");
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(2, 0));
    QTest::keyClick(rows, Qt::Key_Space);
    ASSERT_NE(editor->rowEditor(), nullptr);
    // The popup is a window of its own, so the row's corner is mapped to global coordinates before
    // the two are compared, with 4 pixels allowed for the frame.
    EXPECT_NEAR(editor->rowEditor()->geometry().top(),
                rows->viewport()->mapToGlobal(editor->rowRect(third.id).topLeft()).y(), 4)
        << "the popup sits over its row";
    auto *source = named<QComboBox>(editor->rowEditor(), QStringLiteral("Router source for camera button 3"));
    ASSERT_NE(source, nullptr);
    const int nine = source->findData(qint64(9));
    ASSERT_GE(nine, 0);
    source->setCurrentIndex(nine);
    // QComboBox emits activated only when a user picks an item, not when code sets the index, so
    // the test sends it as the pick would.
    Q_EMIT source->activated(nine);
    turn();
    EXPECT_EQ(editor->model().rows()[2].to, 9);
    QWidget *revert = named<QWidget>(editor->rowEditor(), QStringLiteral("Reset camera button 3 to 1-to-1"));
    ASSERT_NE(revert, nullptr);
    shoot(editor, QStringLiteral("editor-route"));
    // Escape belongs to the innermost thing open: it closes the row's popup and must leave the
    // sheet where it is.
    QTest::keyClick(source, Qt::Key_Escape);
    turn();
    EXPECT_EQ(editor->rowEditor(), nullptr);
    EXPECT_TRUE(editor->isVisible());
    // The painted revert arrow of an adjusted row puts it back in one click.
    const auto fifth = editor->model().rows()[4];
    editor->model().setRowTo(fifth.id, 7);
    turn();
    const QRect fifthRect = editor->rowRect(fifth.id);
    // The arrow is painted and not a widget, so the click is aimed at its place, 10 pixels in from
    // the row's right edge.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(fifthRect.right() - 10, fifthRect.top() + 12));
    turn();
    EXPECT_EQ(editor->model().rows()[4].to, 5);
    EXPECT_EQ(editor->rowEditor(), nullptr);
    editor->saveButton()->click();
    turn();
    EXPECT_FALSE(view->presenter()->isPresented());
    const DeviceLink saved = store->links().links().last();
    // Only what differs from 1-to-1 is stored. Row 3 goes to 9 and is kept, while row 5 was put
    // back to 5 and leaves no entry.
    EXPECT_EQ(saved.mapping, (QMap<qint64, qint64>{{3, 9}}));
    EXPECT_EQ(std::get<DeviceLink::Route>(saved.action).destination, 1024);
}

TEST_F(ControllerViewTest, ExplicitRowsByKeyboardAndTheTallyEditor)
{
    makeView();
    DeviceLink follow = view->newLink(LinkRecipe::followSwitcher);
    // Three explicit rows. Deleting the second leaves 1 to 2 and 3 to 3, so rows()[0] is still the
    // row from 1 that is edited next.
    follow.mapping = {{1, 2}, {2, 2}, {3, 3}};
    view->openEditor(follow);
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    turn();
    QListView *rows = editor->rowsView();
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(1, 0));
    QTest::keyClick(rows, Qt::Key_Delete);
    turn();
    EXPECT_EQ(editor->model().rows().size(), 2);
    EXPECT_TRUE(editor->isVisible());
    // Return on a row edits it; Return in its number commits the row and closes neither popup nor sheet.
    const auto first = editor->model().rows()[0];
    rows->setCurrentIndex(rows->model()->index(0, 0));
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_NE(editor->rowEditor(), nullptr);
    // The field's name is made by the model from the row, so the test asks the model for it and
    // does not repeat the wording.
    auto *to = named<QLineEdit>(editor->rowEditor(), editor->model().spokenLabel(first));
    ASSERT_NE(to, nullptr);
    to->setFocus();
    to->selectAll();
    QTest::keyClicks(to, QStringLiteral("5"));
    QTest::keyClick(to, Qt::Key_Return);
    turn();
    EXPECT_EQ(editor->model().rows()[0].to, 5);
    // Return in a dialog would normally press its default button, so both the popup and the sheet
    // are checked to be still open.
    EXPECT_NE(editor->rowEditor(), nullptr);
    EXPECT_TRUE(editor->isVisible());
    // Escape takes back an unfinished number and closes only the row's popup.
    QTest::keyClicks(to, QStringLiteral("7"));
    QTest::keyClick(to, Qt::Key_Escape);
    turn();
    EXPECT_EQ(editor->rowEditor(), nullptr);
    // The 5 was committed by Return and the 7 was only typed, so Escape goes back to 5.
    EXPECT_EQ(editor->model().rows()[0].to, 5);
    EXPECT_TRUE(editor->isVisible());
    QAbstractButton *addRow = titled(editor, QStringLiteral("Add row"));
    ASSERT_NE(addRow, nullptr);
    addRow->click();
    turn();
    EXPECT_EQ(rows->model()->rowCount(), 3);
    // The list grows to the full height of its rows, so it needs no scroll bar of its own inside
    // the sheet.
    EXPECT_EQ(rows->height(), 3 * MappingRowDelegate::rowHeight(MappingRowLook{}));
    // Tab walks the sheet's controls without leaving it.
    QWidget *start = editor->focusWidget();
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Tab);
    // Thirty presses are meant to go all the way round, so a control that let the focus out of the
    // sheet would show up here.
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == editor);
    Q_UNUSED(start);
    editor->reject();
    turn();

    view->openEditor(programTally({{1, 1}}));
    editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    turn();
    shoot(editor, QStringLiteral("editor-tally"));
    // Both counters are read before the cut. The line that shows the incoming source must move,
    // while the rows must not be built again under the operator's hands.
    const int rebuilds = editor->rowRebuilds();
    const int comings = editor->comingInUpdates();
    cutTo(2);
    EXPECT_GT(editor->comingInUpdates(), comings);
    EXPECT_EQ(editor->rowRebuilds(), rebuilds);
    // What is coming in sits under the rig, above the rig's camera count.
    QLabel *count = nullptr;
    // The label starts differently for a simulated rig and for a real one, so either wording is
    // accepted.
    for (QLabel *label : editor->findChildren<QLabel *>())
        if (label->text().startsWith(u"simulated") || label->text().contains(u" with an address, from "))
            count = label;
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(editor->comingInLine()->isVisible());
    // The two labels may have different parents, so both positions are mapped to the editor before
    // their heights are compared.
    EXPECT_LT(editor->comingInLine()->mapTo(editor, QPoint()).y(), count->mapTo(editor, QPoint()).y());
    editor->reject();
}

// The row's popup keeps its switcher-input list open while the row it edits changes.
TEST_F(ControllerViewTest, TheRowPopupsInputListStaysOpenAsTheRowChanges)
{
    // With no camera rig the rows are explicit, and the connected switcher names its inputs.
    store->setConnections({panel, atem, hub});
    // The registry was just replaced, so the switcher is connected again to be sure that it
    // reports its inputs.
    connect(atem);
    makeView();
    view->openEditor(programTally({{1, 1}, {2, 5}}));
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    turn();
    QListView *rows = editor->rowsView();
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(0, 0));
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_NE(editor->rowEditor(), nullptr);
    auto *menu = editor->rowEditor()->findChild<QComboBox *>(QStringLiteral("switcherSourceMenu"));
    ASSERT_NE(menu, nullptr) << "the switcher reports its inputs";
    menu->showPopup();
    ASSERT_TRUE(menu->view()->isVisible());
    ASSERT_GE(menu->count(), 3);
    // The operator's keyboard is two inputs down the open list.
    const QModelIndex held = menu->view()->model()->index(2, 0);
    // Moves the highlight in the open list without choosing anything, as the arrow keys would.
    menu->view()->setCurrentIndex(held);
    const QUuid id = editor->model().rows()[0].id;
    // Changes the row from outside while its list is open. A refill would throw the highlight
    // back, so row 2 must still be current afterwards.
    editor->model().setRowTo(id, 7);
    turn();
    EXPECT_TRUE(menu->view()->isVisible()) << "the row's update closed its input list";
    EXPECT_EQ(menu->view()->currentIndex().row(), 2) << "the row's update refilled its input list";
    // Only the target side of the row was changed, so the input shown is still 1.
    EXPECT_EQ(menu->currentData().toLongLong(), 1);
    menu->hidePopup();
    editor->reject();
}

// A row whose switcher input maps elsewhere than 1-to-1 shows that input semibold, in the row's
// editor as in the painted row.
TEST_F(ControllerViewTest, AnAdjustedRowsSwitcherInputIsSemibold)
{
    // With no camera rig in the registry there are no cameras to list, so the rows are explicit.
    store->setConnections({panel, atem, hub});
    makeView();
    view->openEditor(programTally({{1, 1}, {2, 5}}));
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    turn();
    QListView *rows = editor->rowsView();
    // Row 0 maps 1 to 1 and row 1 maps 2 to 5, so the plain and the adjusted case are both checked
    // against their roles.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        rows->setFocus();
        rows->setCurrentIndex(rows->model()->index(row, 0));
        QTest::keyClick(rows, Qt::Key_Return);
        turn();
        ASSERT_NE(editor->rowEditor(), nullptr);
        EXPECT_EQ(LookChecks::expectTextsInTheirRoles(editor->rowEditor()), 1) << "the switcher input";
        // Sent to whatever has the focus, since the popup's own control holds the keyboard at this
        // point.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        turn();
    }
    editor->reject();
}

// The painted row: the same switcher input carries more ink once its row is adjusted.
TEST(MappingRowPaint, AnAdjustedRowsSwitcherMenuIsSemibold)
{
    MappingRowLook look;
    look.buttonRow = false;
    look.from = QStringLiteral("3 — Cam 3");
    look.fromIsMenu = true;
    look.to = QStringLiteral("7");
    // Paints one row into an image and counts the pixels that stand out from the background. Only
    // the adjusted flag changes between calls, so a difference in the count comes from the weight
    // of the text.
    const auto ink = [&look](bool adjusted) {
        look.adjusted = adjusted;
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QVariant::fromValue(look), MappingRowListModel::lookRole);
        MappingRowDelegate delegate;
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 640, MappingRowDelegate::rowHeight(look));
        option.palette = QApplication::palette();
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(option.palette.color(QPalette::Base));
        {
            // The painter ends with this block, before the image's pixels are read.
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        // The delegate leaves a gap under each row, so the layout is asked for the same reduced
        // rectangle to find where the field was painted.
        const QRect field =
            MappingRowDelegate::layout(option.rect.adjusted(0, 0, 0, -MappingRowDelegate::gap), look).from;
        // The inset keeps the field's border out of the count, and 24 pixels at the right keep out
        // the menu arrow, which does not change with the weight.
        const QRect text = field.adjusted(6, 3, -24, -3);
        // The commonest colour in the area is taken as the background, so the count does not
        // depend on the theme.
        const QColor background = ContrastProbe::commonColour(image, text);
        int dark = 0;
        for (int y = text.top(); y <= text.bottom(); ++y) {
            for (int x = text.left(); x <= text.right(); ++x)
                dark += Contrast::ratio(QColor::fromRgb(image.pixel(x, y)), background) > 3 ? 1 : 0;
        }
        return dark;
    };
    const int regular = ink(false);
    // With no ink at all in the regular row, any mark in the other would pass the comparison
    // below.
    ASSERT_GT(regular, 0);
    // At least a tenth more is asked for, so a few stray edge pixels are not enough: a regular
    // count of 200 needs more than 220.
    EXPECT_GT(ink(true), regular * 11 / 10);
}

TEST_F(ControllerViewTest, EachRowsPencilIsAButtonThatOpensItsEditor)
{
    makeView();
    // Focus is only tracked in the active window, and the Tab steps below read
    // QApplication::focusWidget.
    QApplication::setActiveWindow(view.get());
    ControllerButtonsCard *card = view->buttonsCard();
    QToolButton *pencil = card->pencil(4);
    ASSERT_NE(pencil, nullptr);
    EXPECT_EQ(pencil->accessibleName(), "Edit button 4");
    EXPECT_EQ(pencil->toolTip(), "Change what button 4 does");
    EXPECT_EQ(pencil->geometry(), DeskButtonDelegate::pencilRect(card->rowRect(4)));

    // Tab goes through the pencils in row order, the list following to the row; Space presses
    // the pencil reached.
    card->pencil(1)->setFocus(Qt::TabFocusReason);
    // Three steps from pencil 1 pass 2 and 3 and end on 4.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), pencil);
    // Row 3, counted from 0, is button 4: the list's current row follows the pencil that has the
    // keyboard.
    EXPECT_EQ(card->list()->currentIndex().row(), 3);
    QTest::keyClick(pencil, Qt::Key_Space);
    ButtonRowEditor *editor = card->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shown().row.number, 4);
    // Space and Return on a row press the row itself, which selects its camera.
    card->list()->setCurrentIndex(card->model()->index(1));
    QTest::keyClick(card->list(), Qt::Key_Space);
    turn();
    EXPECT_EQ(desk->deviceConfig().raw.value(CameraPanelKeys::selectedCamera), "2");
    EXPECT_EQ(card->editing(), 4) << "the open editor stays with its own row";
    ASSERT_NE(editor->inputPicker(), nullptr);
    // The entry at position 6 is input 6, because the one at position 0 is not an input.
    editor->inputPicker()->setCurrentIndex(6);
    Q_EMIT editor->inputPicker()->activated(6);
    turn();
    EXPECT_TRUE(editor->shown().row.route.has_value());
    EXPECT_EQ(editor->shown().row.route->input, 6);
    ASSERT_NE(editor->sourcePicker(), nullptr);
    shoot(editor, QStringLiteral("button-editor"));
    editor->close();
}

// The open button editor is a window a screen reader finds among the application's: Qt lists no
// popup window there of itself. It goes from the list when it closes.
TEST_F(ControllerViewTest, TheButtonEditorIsAWindowOfTheApplicationForAScreenReader)
{
    DesignAccessibility::includePopovers();
    makeView();
    QApplication::setActiveWindow(view.get());
    view->buttonsCard()->pencil(2)->click();
    ButtonRowEditor *editor = view->buttonsCard()->editor();
    ASSERT_NE(editor, nullptr);
    // A window that has not been exposed yet may be missing from the list for that reason alone.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(app, nullptr);
    // Looks for the entry whose object is the editor itself, so another window of the same name
    // cannot be taken for it.
    const auto listed = [&] {
        for (int i = 0; i < app->childCount(); ++i)
            if (QAccessibleInterface *child = app->child(i); child && child->object() == editor)
                return child;
        // The cast gives both returns the same type, which the lambda needs to deduce one.
        return static_cast<QAccessibleInterface *>(nullptr);
    };
    QAccessibleInterface *window = listed();
    ASSERT_NE(window, nullptr) << "the editor is not among the application's windows";
    EXPECT_EQ(window->role(), QAccessible::Window);
    // The list must work both ways: the application finds the child, and the child names the
    // application as its parent.
    EXPECT_GE(app->indexOfChild(window), 0);
    EXPECT_EQ(window->parent(), app);
    EXPECT_GT(window->childCount(), 0);
    editor->close();
    turn();
    // The editor has closed, so the lookup is made afresh and the earlier interface pointer is
    // left alone.
    EXPECT_EQ(listed(), nullptr);
}

// Two routers: the open button editor acts on the router picked in it a moment ago, with or
// without a route link, shows that router's ports at once, and follows its names while open.
TEST_F(ControllerViewTest, TheButtonEditorActsOnTheRouterChosenWhileItIsOpen)
{
    const RouterConnection far = add(record(RouterVendor::simulator, QStringLiteral("Far Hub")));
    RouterController *farRouter = connect(far);
    // Ports count from 0 here, so source 4 is the one shown as input 5 in the editor.
    farRouter->rename(PortKind::source, 4, QStringLiteral("Far VTR"));
    settle(200);
    // Counts route links only, so that a second one made by mistake beside the first would be
    // seen.
    const auto routeLinks = [&] {
        QList<DeviceLink> found;
        for (const DeviceLink &link : store->links().links())
            if (std::holds_alternative<DeviceLink::Route>(link.action))
                found << link;
        return found;
    };
    // Only the event loop turns: no report of any device may be needed for the editor to follow.
    const auto loopOnly = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "with a route link" : "without a route link");
        // The view goes before the links are cleared, so each round starts from a view that has
        // seen nothing of the round before.
        view.reset();
        store->links().setLinks({});
        makeView();
        // Button 1 gets the link and button 3 is edited, so the editor starts from a router chosen
        // for another row.
        if (linked)
            view->wiring().setRoute(DeskRouting::Route{2, 2}, 1, hub.id);
        turn();
        view->buttonsCard()->pencil(3)->click();
        ButtonRowEditor *editor = view->buttonsCard()->editor();
        ASSERT_NE(editor, nullptr);
        QComboBox *routerPicker = editor->routerPicker();
        ASSERT_NE(routerPicker, nullptr);
        const int farAt = routerPicker->findData(far.id);
        routerPicker->setCurrentIndex(farAt);
        Q_EMIT routerPicker->activated(farAt);
        loopOnly();
        EXPECT_EQ(editor->shown().routerID, far.id);
        ASSERT_NE(editor->inputPicker(), nullptr);
        // The index is 0 or more only if the text is in the list, so this also proves that the
        // list was filled again for the new router.
        EXPECT_GE(editor->inputPicker()->findText(QStringLiteral("5 · Far VTR")), 0)
            << "the editor shows the router just picked";

        farRouter->rename(PortKind::source, 4, QStringLiteral("Far VTR 2"));
        settle(200);
        EXPECT_GE(editor->inputPicker()->findText(QStringLiteral("5 · Far VTR 2")), 0)
            << "a rename on the router reaches the open editor";

        const int five = editor->inputPicker()->findData(qint64(5));
        editor->inputPicker()->setCurrentIndex(five);
        Q_EMIT editor->inputPicker()->activated(five);
        turn();
        const QList<DeviceLink> links = routeLinks();
        // In the first round the existing link is moved to the other router, in the second a new
        // one is made; either way just one remains.
        ASSERT_EQ(links.size(), 1) << "one route link, on the router picked";
        EXPECT_EQ(std::get<DeviceLink::Route>(links.first().action).device, far.id);
        EXPECT_EQ(links.first().mapping.value(3), 5);
        // The port is called "Far VTR 2" by now, so only the first 14 characters, up to the part
        // both names share, are compared.
        EXPECT_EQ(view->buttonsCard()->model()->rows()[2].routeText.left(14),
                  QStringLiteral("In 5 · Far VTR"));
        editor->close();
        // Puts the first name back, as the next round expects it.
        farRouter->rename(PortKind::source, 4, QStringLiteral("Far VTR"));
        settle(200);
    }
}

// A desk button's editor opens at one place beside its pencil, whichever row, router or names it
// shows, and keeps its width while it is open and the router changes under it: to one with long
// port names, and to one that has reported none yet, for which the editor says so.
TEST_F(ControllerViewTest, TheButtonEditorOpensBesideItsPencilAtOneWidth)
{
    const RouterConnection far = add(record(RouterVendor::simulator, QStringLiteral("Far Hub")));
    RouterController *farRouter = connect(far);
    // Names this long would widen a picker that sizes itself to its contents.
    for (int port = 0; port < 4; ++port)
        farRouter->rename(PortKind::source, port,
                          QStringLiteral("Far studio camera on the long jib %1").arg(port));
    // This router is added but never connected, so it has no ports to show.
    const RouterConnection quiet = add(record(RouterVendor::blackmagicVideohub, QStringLiteral("Quiet Hub")));
    settle(200);
    makeView();
    QApplication::setActiveWindow(view.get());
    ControllerButtonsCard *card = view->buttonsCard();
    // The distance from the pencil's lower left corner to the editor's top left, both in screen
    // coordinates. It stays the same from row to row only if the editor is placed by its pencil.
    const auto place = [card](qint64 number) {
        const QToolButton *pencil = card->pencil(number);
        return card->editor()->geometry().topLeft() - pencil->mapToGlobal(QPoint(0, pencil->height()));
    };
    std::optional<QPoint> offset;
    std::optional<int> width;
    // Taken out of order, so that an offset growing with the row number would show.
    for (const qint64 number : {1, 4, 2}) {
        SCOPED_TRACE(number);
        card->pencil(number)->click();
        ButtonRowEditor *editor = card->editor();
        ASSERT_NE(editor, nullptr);
        QApplication::processEvents();
        // The first opening sets the measure for each later row and router.
        if (!offset) {
            offset = place(number);
            width = editor->width();
        }
        EXPECT_EQ(place(number), *offset) << "opened somewhere else beside its pencil";
        EXPECT_EQ(editor->width(), *width);
        // The next row opens on the router left picked here: the one without port names.
        for (const QUuid &id : {far.id, hub.id, quiet.id}) {
            // The picker is made again when what the editor holds changes.
            QComboBox *routers = editor->routerPicker();
            ASSERT_NE(routers, nullptr);
            const int at = routers->findData(id);
            ASSERT_GE(at, 0);
            routers->setCurrentIndex(at);
            Q_EMIT routers->activated(at);
            turn();
            EXPECT_EQ(editor->width(), *width) << "the width changed with the router";
            EXPECT_EQ(place(number), *offset) << "moved with the router";
            // One picture for each router is enough; the first word of its name tells the files
            // apart.
            if (number == 1)
                shoot(editor,
                      QStringLiteral("button-editor-%1")
                          .arg(editor->routerPicker()->currentText().section(u' ', 0, 0)));
        }
        editor->close();
        turn();
    }
}

// The link editor's rows name the sources of the router picked in it, and follow a rename on it
// while the sheet and a row's menu are open.
TEST_F(ControllerViewTest, TheLinkEditorFollowsTheRouterPickedAndItsNames)
{
    const RouterConnection far = add(record(RouterVendor::simulator, QStringLiteral("Far Hub")));
    RouterController *farRouter = connect(far);
    farRouter->rename(PortKind::source, 4, QStringLiteral("Far VTR"));
    settle(200);
    makeView();
    // The link is opened without being saved, so the editor works on a copy of its own.
    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{panel.id};
    route.action = DeviceLink::Route{hub.id, 3, 0};
    route.passesThroughUnmapped = true;
    view->openEditor(route);
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    auto *routers = named<QComboBox>(editor, QStringLiteral("Router"));
    ASSERT_NE(routers, nullptr);
    const int farAt = routers->findData(far.id);
    routers->setCurrentIndex(farAt);
    Q_EMIT routers->activated(farAt);
    turn();
    // Reads the row's look from the list model at each call, so it gives what would be painted
    // now.
    const auto fifthLook = [&] {
        return editor->rowList()->index(4).data(MappingRowListModel::lookRole).value<MappingRowLook>();
    };
    // Row 4 counted from 0 is button 5. It passes straight through to source 5, which is port 4 on
    // the router.
    EXPECT_EQ(fifthLook().to, "Far VTR");
    editor->openRowEditor(editor->model().rows()[4].id);
    ASSERT_NE(editor->rowEditor(), nullptr);
    auto *menu = named<QComboBox>(editor->rowEditor(), QStringLiteral("Router source for camera button 5"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentText(), "Far VTR");

    // Watches the model's change signal, since new data alone would not make the list paint the
    // row again.
    QSignalSpy repainted(editor->rowList(), &QAbstractItemModel::dataChanged);
    farRouter->rename(PortKind::source, 4, QStringLiteral("Far VTR 2"));
    settle(200);
    EXPECT_EQ(fifthLook().to, "Far VTR 2");
    const bool fifthRepainted =
        std::any_of(repainted.cbegin(), repainted.cend(), [](const QList<QVariant> &args) {
            // A change is reported as a range from its first to its last index, so row 4 counts as
            // repainted when it lies anywhere inside.
            return args[0].toModelIndex().row() <= 4 && args[1].toModelIndex().row() >= 4;
        });
    EXPECT_TRUE(fifthRepainted) << "the painted row is drawn again with the new name";
    ASSERT_NE(editor->rowEditor(), nullptr) << "the row's controls stay open through the rename";
    // The same menu is read again and not looked up anew, so a popup that was rebuilt would not
    // pass for one that stayed.
    EXPECT_EQ(menu->currentText(), "Far VTR 2");
    editor->reject();
}

// Each caption of the editor's devices sits level with the control it names, whatever the recipe:
// its text centred on the control's line, not at the top of a taller picker.
TEST_F(ControllerViewTest, TheLinkEditorsCaptionsSitLevelWithTheirControls)
{
    makeView();
    for (const LinkRecipe recipe :
         {LinkRecipe::routeToMonitor, LinkRecipe::tallyFromSwitcher, LinkRecipe::followSwitcher}) {
        view->openEditor(view->newLink(recipe));
        auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
        ASSERT_NE(editor, nullptr);
        turn();
        // Counts the pairs that were really measured, so the test cannot pass by finding no
        // captions.
        int read = 0;
        for (const QLabel *label : editor->findChildren<QLabel *>()) {
            // A caption is tied to its control as the label's buddy; labels without one are plain
            // text.
            QWidget *buddy = label->buddy();
            if (!buddy || !label->isVisible())
                continue;
            // The buddy can be a container, so it is tried first and then what it holds, until a
            // visible picker or field is found.
            QList<QWidget *> controls = buddy->findChildren<QWidget *>();
            controls.prepend(buddy);
            const auto control = std::find_if(controls.cbegin(), controls.cend(), [](const QWidget *w) {
                return w->isVisible() &&
                    (qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w));
            });
            if (control == controls.cend())
                continue;
            ++read;
            const int text = label->mapTo(editor, label->contentsRect().center()).y();
            const int line = (*control)->mapTo(editor, (*control)->rect().center()).y();
            // One pixel is allowed, because the centre of an odd height and that of an even one
            // cannot fall together.
            EXPECT_LE(std::abs(text - line), 1) << label->text().toStdString() << " stands " << line - text
                                                << " px above its control's middle";
        }
        EXPECT_GE(read, 2);
        editor->reject();
        turn();
    }
}

// A cut and a link event leave the desk-button editor as it is: the picker the operator has open
// stays open, with the keyboard, rather than closing under the pointer.
TEST_F(ControllerViewTest, ACutAndALinkEventLeaveTheButtonEditorsPickerOpen)
{
    programTally({{1, 1}});
    makeView();
    view->buttonsCard()->pencil(2)->click();
    ButtonRowEditor *editor = view->buttonsCard()->editor();
    ASSERT_NE(editor, nullptr);
    // Both pickers are taken before the first pass, so a rebuild during that pass would leave the
    // second pointer stale; the null check below stops the test in the first pass when its own
    // picker is replaced.
    for (QComboBox *shown : {editor->inputPicker(), editor->sourcePicker()}) {
        ASSERT_NE(shown, nullptr);
        // QPointer turns null when its object is destroyed, which shows a picker that was replaced
        // by another that looks the same.
        const QPointer<QComboBox> picker(shown);
        picker->setFocus();
        picker->showPopup();
        ASSERT_TRUE(picker->view()->isVisible());
        cutTo(2);
        cutTo(3);
        // A second rule is saved while the list is open, so the change comes through the link
        // store as well as through the switcher.
        programTally({{1, 1}, {2, 2}});
        turn();
        ASSERT_FALSE(picker.isNull()) << "the picker was made again";
        EXPECT_TRUE(picker->view()->isVisible()) << picker->accessibleName().toStdString();
        // Asked of the editor and not of the application, since the open list is a window that can
        // hold the keyboard itself.
        EXPECT_EQ(editor->focusWidget(), picker.data());
        picker->hidePopup();
    }
    // A choice that changes what the editor shows still shows it, in the same picker.
    const QPointer<QComboBox> input(editor->inputPicker());
    input->setCurrentIndex(4);
    Q_EMIT input->activated(4);
    turn();
    // The same object must take in the new choice, so the operator's focus is not lost with it.
    EXPECT_EQ(editor->inputPicker(), input.data());
    EXPECT_EQ(editor->shown().row.route->input, 4);
    EXPECT_EQ(input->currentIndex(), 4);
    editor->close();
}

// A rename, a cut and the operator's own toggle leave the links card's rows: the toggle that was
// clicked is the one that shows the new state, with the keyboard still on it.
// The Links card at the width the smallest window gives the panel: a route link's name and the
// note that it is set on the Buttons card both read whole beside each other, wrapping where they
// need to, as do an editable link's name and its Edit button.
TEST_F(ControllerViewTest, TheLinksCardReadsWholeAtTheSmallestWindow)
{
    makeView();
    // Makes a route link, whose row on the card carries the longer note and is the hard case for
    // the width.
    view->wiring().setRoute(DeskRouting::Route{2, 2}, 1, hub.id);
    DeviceLink follow;
    follow.name = QStringLiteral("Make the panel follow the switcher");
    follow.trigger = DeviceLink::SwitcherProgram{atem.id};
    follow.action = DeviceLink::SelectOnController{panel.id};
    store->links().save(follow);
    view->resize(1600 - MainWindow::sidebarWidth, 975);
    turn();
    shoot(view.get(), QStringLiteral("links-wide"));
    // Every width from the panel's share of the smallest window down to the narrowest the panel
    // lays out, the margins the window keeps round it included.
    QWidget *card = view->linksCard();
    int narrowest = card->width();
    // Goes down in steps of 10 pixels, as text may be cut at a width between the two ends while
    // both of them look right.
    for (int width = MainWindow::minimumWidth - MainWindow::sidebarWidth;
         width >= view->minimumSizeHint().width(); width -= 10) {
        SCOPED_TRACE(width);
        view->resize(width, MainWindow::minimumHeight);
        turn();
        ASSERT_TRUE(card->isVisible());
        // Makes sure that the route link's row is there; without it the check for cut text could
        // pass on a nearly empty card.
        ASSERT_NE(named<QCheckBox>(card, QStringLiteral("Route the selected camera")), nullptr);
        CutTextChecks::expectNothingCut(card, QStringLiteral("the Links card"));
        // Each narrower card overwrites the picture, so the one left at the end is the narrowest.
        if (card->width() < narrowest) {
            narrowest = card->width();
            shoot(card, QStringLiteral("links-narrowest"));
        }
    }
}

TEST_F(ControllerViewTest, TheLinksCardKeepsItsRowsThroughARenameACutAndAToggle)
{
    programTally({{1, 1}});
    makeView();
    QApplication::setActiveWindow(view.get());
    // The pointer would turn null if the card made its rows again, which is what each step below
    // checks.
    const QPointer<QCheckBox> toggle(named<QCheckBox>(view->linksCard(), QStringLiteral("Red lamps")));
    ASSERT_FALSE(toggle.isNull());
    toggle->setFocus();
    // The router's name does not occur in this rule, yet a card that rebuilds on any registry
    // change would still lose its rows.
    store->rename(hub.id, QStringLiteral("Hub 2"));
    turn();
    cutTo(2);
    ASSERT_FALSE(toggle.isNull()) << "the row was made again";
    // The toggle changes the store, and the store's change comes back to the card. The row has to
    // take that in without replacing the box that was just pressed.
    QTest::keyClick(toggle, Qt::Key_Space);
    turn();
    ASSERT_FALSE(toggle.isNull()) << "the row was made again at its own toggle";
    EXPECT_FALSE(store->links().links().first().isEnabled);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(toggle->hasFocus());
}

// Typing the link's name leaves the tally-by-camera menus where they are: the open one stays open.
TEST_F(ControllerViewTest, TypingTheNameLeavesTheTallyMenusOpen)
{
    makeView();
    view->openEditor(programTally({{1, 1}}));
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    turn();
    QComboBox *found = nullptr;
    for (QComboBox *menu : editor->findChildren<QComboBox *>())
        if (menu->accessibleName() == u"Switcher source that lights camera 2")
            found = menu;
    ASSERT_NE(found, nullptr);
    const QPointer<QComboBox> menu(found);
    // Compared after the typing to show that the rows were not rebuilt, which a surviving menu
    // alone would not prove for the others.
    const int rebuilds = editor->rowRebuilds();
    menu->showPopup();
    // The keys go straight to the name field, so the open list does not receive them.
    QTest::keyClicks(editor->nameField(), QStringLiteral(" red"));
    turn();
    ASSERT_FALSE(menu.isNull()) << "the table was made again at a keystroke";
    EXPECT_TRUE(menu->view()->isVisible());
    EXPECT_EQ(editor->rowRebuilds(), rebuilds);
    menu->hidePopup();
    // A pick in one menu keeps every menu, and each shows the mapping.
    menu->setCurrentIndex(3);
    Q_EMIT menu->activated(3);
    turn();
    ASSERT_FALSE(menu.isNull());
    EXPECT_EQ(menu->currentIndex(), 3);
    editor->reject();
}

// A camera without an address counts on no button: once chosen, the editor's picker says what the
// row says ("none" beside "no camera") and still offers that camera, marked as having no address.
TEST_F(ControllerViewTest, ACameraWithoutAnAddressIsOnNoButtonInTheRowAndTheEditorAlike)
{
    // record leaves the host of a simulator empty, and that makes this a camera without an
    // address.
    add(record(RouterVendor::simulator, QStringLiteral("PTZ Cam 01"), RouterVendor::panasonicCamera));
    makeView();
    view->buttonsCard()->pencil(6)->click();
    ButtonRowEditor *editor = view->buttonsCard()->editor();
    ASSERT_NE(editor, nullptr);
    const int offered = editor->cameraPicker()->findText(QStringLiteral("PTZ Cam 01 · no address"));
    ASSERT_GE(offered, 0);
    editor->cameraPicker()->setCurrentIndex(offered);
    Q_EMIT editor->cameraPicker()->activated(offered);
    turn();
    const QList<PadAssignment::Seat> seats = PadAssignment::seats(store->connections());
    const auto moved = std::ranges::find(seats, QStringLiteral("PTZ Cam 01"), &PadAssignment::Seat::name);
    ASSERT_NE(moved, seats.end());
    // The choice is stored: the seat does say button 6. It is the missing address that keeps the
    // camera off the row, which is read as index 5.
    ASSERT_EQ(moved->button, 6);
    EXPECT_FALSE(view->buttonsCard()->model()->rows()[5].camera.has_value());
    EXPECT_EQ(editor->cameraPicker()->currentText(), "none");
    EXPECT_GE(editor->cameraPicker()->findText(QStringLiteral("PTZ Cam 01 · no address")), 0);
    // The pick is not dropped without a word: the editor says why the button shows no camera.
    QStringList notes;
    for (const QLabel *label : editor->findChildren<QLabel *>())
        if (label->isVisibleTo(editor))
            notes << label->text();
    EXPECT_TRUE(notes.contains(
        QStringLiteral("PTZ Cam 01 has no address, so it is on no button and the panel cannot select it.")))
        << notes.join(u'|').toStdString();
    editor->close();
}

// The panel's reports move a route's condition and its "… ago": the rows of the card stay and take
// the new texts, so an address being copied from its menu is not pulled away.
TEST_F(ControllerViewTest, TheProxyRoutesKeepTheirRowsThroughThePanelsReports)
{
    // Connections of this type made from here on get the scripted driver, so the test decides what
    // the panel reports.
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController,
                                  [](const RouterConnection &) { return std::make_unique<ScriptedPanel>(); });
    RouterConnection sony = record(RouterVendor::sonyController, QStringLiteral("RM-IP500"));
    for (int camera : {1, 2}) {
        SonyProxyRoute route;
        route.camera = camera;
        route.listenHost = QStringLiteral("127.0.0.%1").arg(10 + camera);
        route.listenPort = 52381;
        route.cameraHost = QStringLiteral("10.0.0.%1").arg(camera);
        sony.sonyProxyRoutes.append(route);
    }
    add(sony);
    RouterController *live = store->controller(sony);
    // The view is made before the panel connects, so the card has to appear from the reports
    // alone.
    makeView(live);
    live->connect();
    settle();
    ASSERT_NE(ScriptedPanel::last, nullptr);
    // Only the bound value of route 1 differs between calls, so a change in the card's text comes
    // from that.
    const auto report = [&](const char *bound) {
        ScriptedPanel::last->publish({{CameraPanelKeys::selectionSource, "proxied"},
                                      {QStringLiteral("controller.route.1.address"), "127.0.0.11:52381"},
                                      {QStringLiteral("controller.route.1.bound"), bound},
                                      {QStringLiteral("controller.route.2.address"), "127.0.0.12:52381"},
                                      {QStringLiteral("controller.route.2.bound"), "yes"}});
        turn();
    };
    report("yes");
    ASSERT_NE(view->proxyCard(), nullptr);
    // Kept through the second report; if the card made its rows again this would be null.
    const QPointer<QLabel> camera(named<QLabel>(view->proxyCard(), QStringLiteral("Camera 1")));
    ASSERT_FALSE(camera.isNull());
    const auto texts = [&] {
        QStringList all;
        for (QLabel *label : view->proxyCard()->findChildren<QLabel *>())
            if (label->isVisibleTo(view.get()))
                all.append(label->text());
        return all.join(u'\n');
    };
    const QString before = texts();
    report("no");
    ASSERT_FALSE(camera.isNull()) << "the row was made again";
    // The row staying is not enough, as a card that ignored the report would pass that too.
    EXPECT_NE(texts(), before) << "its condition follows the report";
    EXPECT_TRUE(texts().contains(u"the app tried to listen here and could not"));
}

TEST_F(ControllerViewTest, SonyPanelConditions)
{
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController,
                                  [](const RouterConnection &) { return std::make_unique<ScriptedPanel>(); });
    RouterConnection sony = record(RouterVendor::sonyController, QStringLiteral("RM-IP500"));
    for (int camera : {1, 2, 3, 4}) {
        SonyProxyRoute route;
        route.camera = camera;
        route.listenHost = QStringLiteral("127.0.0.%1").arg(10 + camera);
        route.listenPort = 52381;
        // Camera 4 has no address to forward to, which makes it a listen-only route.
        route.cameraHost = camera == 4 ? QString() : QStringLiteral("10.0.0.%1").arg(camera);
        sony.sonyProxyRoutes.append(route);
    }
    add(sony);
    RouterController *live = store->controller(sony);
    makeView(live);
    shoot(view.get(), QStringLiteral("sony-offline"));
    live->connect();
    settle();
    ASSERT_NE(ScriptedPanel::last, nullptr);
    // Builds the same key names that a route's settings carry, one for each camera and field.
    const auto key = [](int camera, const char *name) {
        return QStringLiteral("controller.route.%1.%2").arg(camera).arg(name);
    };
    // 65 seconds before the present fake time, so the card has an age in minutes and seconds to
    // show.
    const QString heard = QString::number(Clock::now().toSecsSinceEpoch() - 65);
    // One report covers four conditions: 1 could not listen, 2 has been heard, 3 can be found but
    // has not been heard, and 4 gets no keys at all, so it counts as not started.
    ScriptedPanel::last->publish({{CameraPanelKeys::selectionSource, "proxied"},
                                  {CameraPanelKeys::selectedCamera, "2"},
                                  {CameraPanelKeys::panelName, "Studio desk"},
                                  {CameraPanelKeys::panelModel, "RM-IP500"},
                                  {key(1, "address"), "127.0.0.11:52381"},
                                  {key(1, "bound"), "no"},
                                  {key(2, "address"), "127.0.0.12:52381"},
                                  {key(2, "bound"), "yes"},
                                  {key(2, "lastTraffic"), heard},
                                  {key(3, "address"), "127.0.0.13:52381"},
                                  {key(3, "bound"), "yes"},
                                  {key(3, "discoverable"), "yes"}});
    turn();
    ASSERT_NE(view->proxyCard(), nullptr);
    // With the selection read through the proxy, the routes card takes the place of the Buttons
    // card.
    EXPECT_EQ(view->buttonsCard(), nullptr);
    const auto texts = [&] {
        QStringList all;
        for (QLabel *label : view->proxyCard()->findChildren<QLabel *>())
            if (label->isVisibleTo(view.get()))
                all.append(label->text());
        return all.join(u'\n');
    };
    EXPECT_TRUE(texts().contains(u"Step 2 of 4 — the app tried to listen here and could not"));
    // Made again from the text that was sent, so both sides have the same whole seconds.
    const QDateTime heardAt = QDateTime::fromSecsSinceEpoch(heard.toLongLong(), Qt::UTC);
    EXPECT_TRUE(texts().contains(QStringLiteral("All 4 steps done — panel sent %1 ago")
                                     .arg(ControllerRules::elapsed(heardAt, Clock::now()))));
    EXPECT_TRUE(texts().contains(u"Step 4 of 4 — findable, and the panel has never sent here"));
    EXPECT_TRUE(texts().contains(u"Step 2 of 4 — the app is not listening on this address yet"));
    // The listen address is what the operator types into the panel's set-up tool: it copies.
    QLabel *listen = nullptr;
    for (QLabel *label : view->proxyCard()->findChildren<QLabel *>())
        if (label->text() == u"127.0.0.12")
            listen = label;
    ASSERT_NE(listen, nullptr);
    // Camera 4 forwards nowhere: its note is set apart from the addresses in italic.
    QLabel *listenOnly = nullptr;
    for (QLabel *label : view->proxyCard()->findChildren<QLabel *>())
        if (label->text() == u"listen only")
            listenOnly = label;
    ASSERT_NE(listenOnly, nullptr);
    EXPECT_TRUE(listenOnly->font().italic());
    auto *copyable = listen->findChild<CopyableAddress *>();
    ASSERT_NE(copyable, nullptr);
    QMenu *menu = copyable->makeMenu(listen);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().first()->text(), "Copy 127.0.0.12");
    // Triggers the action directly, since opening the menu would block the test until it closed.
    menu->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "127.0.0.12");
    // Moves one second without a new report or a refresh, so the age on the card has to advance by
    // itself.
    clock.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(texts().contains(
        QStringLiteral("panel sent %1 ago").arg(ControllerRules::elapsed(heardAt, Clock::now()))));
    shoot(view.get(), QStringLiteral("sony-proxied"));
    ThemeManager::shared().setTheme(AppTheme::dark);
    // The view is built anew under the dark theme, on the same live controller.
    makeView(live);
    shoot(view.get(), QStringLiteral("sony-proxied-dark"));
    view.reset();
    // The theme is shared by the process, so it is set back for the tests that follow.
    ThemeManager::shared().setTheme(AppTheme::light);
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController, {});
}

// The same card from the real Sony driver: its relay stands in on loopback addresses between a
// fake panel and a fake camera, so every condition is the relay's own report.
TEST_F(ControllerViewTest, SonyPanelConditionsFromTheRealRelay)
{
    // A port of the check's own stands for the discovery port.
    const quint16 discoveryPort = SonyDeviceFixture::freeDiscoveryPort();
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController,
                                  [discoveryPort](const RouterConnection &c) {
                                      // The relay runs on the thread the application runs it on.
                                      return std::make_unique<SonyControllerDriver>(c, discoveryPort, 300);
                                  });
    SonyDeviceFixture answers(QStringLiteral("127.0.0.120"), discoveryPort);
    QUdpSocket panelSide;
    // Port 0 lets the system pick a free port, so the test does not collide with others on the
    // machine.
    ASSERT_TRUE(panelSide.bind(QHostAddress(QStringLiteral("127.0.0.120")), 0));
    QUdpSocket cameraSide;
    ASSERT_TRUE(cameraSide.bind(QHostAddress(QStringLiteral("127.0.0.121")), 0));
    // Occupies the address and port that route 1 is given, so that the relay's attempt to listen
    // there really fails.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QStringLiteral("127.0.0.122")), 0));
    RouterConnection sony = record(RouterVendor::sonyController, QStringLiteral("RM-IP500"));
    sony.host = QStringLiteral("127.0.0.120");
    const auto route = [&](int camera, const QString &host, quint16 port) {
        SonyProxyRoute made;
        made.camera = camera;
        made.listenHost = host;
        made.listenPort = port;
        made.cameraHost = QStringLiteral("127.0.0.121");
        // All three routes forward to the one fake camera, at the port the system gave it.
        made.cameraPort = cameraSide.localPort();
        return made;
    };
    // Kept in a variable because the panel's command is later sent to this very port.
    const quint16 heardPort = TestSupport::candidatePort();
    sony.sonyProxyRoutes = {route(1, QStringLiteral("127.0.0.122"), holder.localPort()),
                            route(2, QStringLiteral("127.0.0.123"), heardPort),
                            route(3, QStringLiteral("127.0.0.124"), TestSupport::candidatePort())};
    add(sony);
    RouterController *live = store->controller(sony);
    makeView(live);
    const auto texts = [&] {
        QStringList all;
        // The card does not exist until the panel has reported, and the wait below calls this from
        // the start.
        if (!view->proxyCard())
            return QString();
        for (QLabel *label : view->proxyCard()->findChildren<QLabel *>())
            if (label->isVisibleTo(view.get()))
                all.append(label->text());
        return all.join(u'\n');
    };
    live->connect();
    // Waits up to five real seconds for the sockets, and moves the fake clock 20 ms at each poll
    // so that timers fire too.
    const auto until = [&](const std::function<bool()> &done) {
        // Datagrams move in real time; the driver's own timers on fake time move along with them.
        return QTest::qWaitFor(
            [&] {
                clock.advance(20);
                QCoreApplication::processEvents();
                return done();
            },
            5000);
    };
    ASSERT_TRUE(until([&] {
        return view->proxyCard() &&
            texts().contains(u"Step 2 of 4 — the app tried to listen here and could not");
    })) << texts().toStdString();
    // Only route 1 is blocked, so the text must not occur for the other two.
    EXPECT_EQ(texts().count(u"Step 2 of 4 — the app tried to listen here and could not"), 1);
    // The panel picks camera 2: its command reaches the camera through the stand-in.
    panelSide.writeDatagram(QByteArray::fromHex("8101040002FF"), QHostAddress(QStringLiteral("127.0.0.123")),
                            heardPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cameraSide.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(cameraSide.receiveDatagram().data(), QByteArray::fromHex("8101040002FF"));
    ASSERT_TRUE(until([&] { return texts().contains(u"All 4 steps done — panel sent"); }))
        << texts().toStdString();
    EXPECT_EQ(view->selected(), 2);
    EXPECT_EQ(view->cameraNumber()->text(), "CAM 2");
    // Camera 3 is listened for and never sent to: findable or not, the card says which step it is on.
    EXPECT_TRUE(texts().contains(u"Step 4 of 4 — findable, and the panel has never sent here") ||
                texts().contains(u"Step 3 of 4 — nothing can find this stand-in"))
        << texts().toStdString();
    shoot(view.get(), QStringLiteral("sony-relay"));
    live->disconnect();
    turn();
    ASSERT_NE(view->proxyCard(), nullptr);
    // After the disconnect the three rows share one condition, including the route that had been
    // heard.
    EXPECT_EQ(texts().count(u"Not connected, so nothing is standing in for this camera"), 3);
    view.reset();
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController, {});
    // Registers the usual drivers again after the entry was emptied, since the factory outlives
    // this test.
    DriverRegistry::registerAll();
}

// At accessibility text sizes the mapping rows stack (number above, source below), in both
// themes; the panel and the sheets are grabbed for review.
TEST_F(ControllerViewTest, AccessibilitySizesStackTheRowsInBothThemes)
{
    programTally({{1, 1}});
    for (const auto &[theme, name] : {std::pair{AppTheme::light, "light"}, {AppTheme::dark, "dark"}}) {
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        // Twice the normal text size is enough to make the rows stack.
        TypeScale::shared().setFactor(2);
        makeView();
        shoot(view.get(), QStringLiteral("panel-large-%1").arg(name));
        DeviceLink route;
        route.trigger = DeviceLink::ControllerSelection{panel.id};
        route.action = DeviceLink::Route{hub.id, 3, 0};
        // Button 3 goes to source 7, the row looked at below. Button 20 lies past the panel's
        // twelve, so it gets a stray row at the end.
        route.mapping = {{3, 7}, {20, 2}};
        route.passesThroughUnmapped = true;
        view->openEditor(route);
        auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
        ASSERT_NE(editor, nullptr);
        turn();
        const auto third = editor->model().rows()[2];
        const auto lookAt = [&](int row) {
            return editor->rowsView()
                ->model()
                ->index(row, 0)
                .data(MappingRowListModel::lookRole)
                .value<MappingRowLook>();
        };
        // Stacked, the row's first line names the source the menu below it has chosen.
        const auto look = lookAt(2);
        ASSERT_TRUE(look.toIsMenu);
        EXPECT_EQ(look.lines(), 2);
        EXPECT_EQ(editor->rowRect(third.id).height(), MappingRowDelegate::rowHeight(look));
        // The row past the last button repeats its mark on a third line, under its menu.
        const auto strayRow = editor->model().rows().last();
        const auto strayLook = lookAt(int(editor->model().rows().size()) - 1);
        // Makes sure that the last row is the stray one before its height is judged.
        ASSERT_EQ(strayRow.from, 20);
        EXPECT_EQ(strayLook.stray, QStringLiteral("past button 12"));
        EXPECT_EQ(strayLook.lines(), 3);
        // Three lines against two, so the row is half as high again as a normal stacked one.
        EXPECT_EQ(editor->rowRect(strayRow.id).height(), MappingRowDelegate::rowHeight(look) * 3 / 2);
        // Each row but the last has two lines and the last has three, and the list must be as high
        // as their sum.
        EXPECT_EQ(editor->rowsView()->height(),
                  MappingRowDelegate::rowHeight(look) * (int(editor->model().rows().size()) - 1) +
                      MappingRowDelegate::rowHeight(strayLook));
        // What the row should say depends on the simulated router: its name for source 7 if it
        // reports one, otherwise the words "not reported".
        const auto seven = LinkEditorModel::sourceNameIn(router->state().sources, 7);
        EXPECT_EQ(look.name,
                  seven.kind == LinkEditorModel::SourceName::Kind::named
                      ? std::optional(seven.name)
                      : std::optional(QStringLiteral("not reported")));
        editor->openRowEditor(third.id);
        ASSERT_NE(editor->rowEditor(), nullptr);
        QWidget *source =
            named<QWidget>(editor->rowEditor(), QStringLiteral("Router source for camera button 3"));
        QWidget *number = nullptr;
        for (QLabel *label : editor->rowEditor()->findChildren<QLabel *>())
            if (label->text() == u"3")
                number = label;
        ASSERT_NE(source, nullptr);
        ASSERT_NE(number, nullptr);
        // Compares the top of the menu with the bottom edge of the number in the popup's
        // coordinates; side by side, the menu would start higher.
        EXPECT_GE(source->mapTo(editor->rowEditor(), QPoint()).y(),
                  number->mapTo(editor->rowEditor(), QPoint(0, number->height())).y())
            << "the source sits below the number";
        if (look.name) {
            bool namedOnTop = false;
            for (QLabel *label : editor->rowEditor()->findChildren<QLabel *>())
                namedOnTop = namedOnTop || (label->text() == *look.name && label->isVisible());
            EXPECT_TRUE(namedOnTop) << "the row editor names the source above its menu too";
        }
        shoot(editor, QStringLiteral("editor-route-large-%1").arg(name));
        editor->rowEditor()->close();
        shoot(editor->rowsView(), QStringLiteral("rows-large-%1").arg(name));
        editor->reject();
        turn();
        view->openEditor(view->newLink(LinkRecipe::followSwitcher));
        editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
        ASSERT_NE(editor, nullptr);
        turn();
        shoot(editor, QStringLiteral("editor-follow-large-%1").arg(name));
        editor->reject();
        turn();
        view.reset();
    }
    // Size, theme and palette belong to the whole application, so they are put back for later
    // tests.
    TypeScale::shared().setFactor(1);
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

// Tab walks every control of the panel and of the editor in turn, never stops on a hidden one,
// and comes back round without leaving the window.
TEST_F(ControllerViewTest, TabWalksThePanelAndTheEditor)
{
    programTally({{1, 1}});
    makeView();
    view->activateWindow();
    // Presses Tab and notes where the focus lands each time. The first stop outside the window, or
    // on a hidden widget, ends the walk with one marker in place of the list.
    const auto walk = [](QWidget *window, int steps) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QWidget *at = QApplication::focusWidget();
            QTest::keyClick(at ? at : window, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now || !(window == now || window->isAncestorOf(now)) || !now->isVisible())
                return QStringList{QStringLiteral("<left the window or hidden>")};
            QString name = now->accessibleName();
            // A button without an accessible name is known by its text, so plain ones such as Save
            // can be found in the list too.
            if (name.isEmpty())
                if (auto *button = qobject_cast<QAbstractButton *>(now))
                    name = button->text();
            names.append(name);
        }
        return names;
    };
    view->setFocus();
    // More steps than there are stops in one round, so the walk also shows that the focus comes
    // back and does not get out at the end.
    const QStringList panelStops = walk(view.get(), 40);
    for (const char *expected : {"Buttons on the desk", "Buttons", "Red lamps", "Edit Red lamps",
                                 "Delete Red lamps", "Make the panel follow the switcher"})
        EXPECT_TRUE(panelStops.contains(QString::fromUtf8(expected)))
            << expected << ": " << panelStops.join(u", ").toStdString();
    EXPECT_FALSE(panelStops.contains(u"<left the window or hidden>"));

    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{panel.id};
    route.action = DeviceLink::Route{hub.id, 3, 0};
    route.passesThroughUnmapped = true;
    view->openEditor(route);
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    turn();
    const QStringList editorStops = walk(editor, 30);
    for (const char *expected : {"Monitor output", "Mapping rows", "Name", "Cancel", "Save"})
        EXPECT_TRUE(editorStops.contains(QString::fromUtf8(expected)))
            << expected << ": " << editorStops.join(u", ").toStdString();
    EXPECT_FALSE(editorStops.contains(u"<left the window or hidden>"));
    // Shift-Tab from the rows goes back to the field before them.
    editor->rowsView()->setFocus();
    // A list could keep Shift-Tab for moving between its rows, which would trap the keyboard
    // inside it.
    QTest::keyClick(editor->rowsView(), Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), editor->rowsView());
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget()));
    editor->reject();
}

TEST_F(ControllerViewTest, LightEachLampInTurnReachesEveryAWCamera)
{
    AWCameras cameras(3);
    ASSERT_TRUE(cameras.listening());
    // The port is a setting of the tally code for the whole process. It points to the fake cameras
    // here and is put back to 80 at the end.
    PanasonicCameraTally::setPort(cameras.port());
    RouterConnection aw = rig(RouterVendor::panasonicCamera, QStringLiteral("AW rig"), 3);
    aw.port = cameras.port();
    for (CameraEndpoint &head : aw.cameras)
        head.port = cameras.port();
    add(aw);
    // The link is never saved: the lamp test has to work from what the editor holds.
    DeviceLink link;
    link.name = QStringLiteral("AW tally");
    link.trigger = DeviceLink::SwitcherProgram{atem.id};
    link.action = DeviceLink::CameraTallyProgram{aw.id};
    makeView();
    view->openEditor(link);
    auto *editor = qobject_cast<LinkEditor *>(view->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    QAbstractButton *light = titled(editor, QStringLiteral("Light each lamp in turn"));
    ASSERT_NE(light, nullptr);
    light->click();
    const auto saw = [&](const QByteArray &address, const QByteArray &command) {
        for (const QByteArray &request : cameras.requests)
            if (request.startsWith(QByteArray(QByteArray(address) + ' ')) && request.contains(command))
                return true;
        return false;
    };
    // Each lamp's request is real HTTP: wait for it before fake time moves to the next step.
    const auto until = [](const std::function<bool()> &done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    for (const char *address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
        EXPECT_TRUE(until([&] { return saw(address, "cmd=%23DA1"); })) << address;
        // One step forward on the fake clock sends the engine to the next camera.
        clock.advance(LinkEngine::testStepMs);
    }
    for (const char *address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"})
        EXPECT_TRUE(until([&] { return saw(address, "cmd=%23DA0"); })) << address;
    // The log has its newest entry first, so the end of the test run is at the front.
    EXPECT_TRUE(until([&] { return engine->log().first().detail.startsWith(u"Test finished"); }));
    editor->reject();
    PanasonicCameraTally::setPort(80);
}

// A route or tally text too long for the row takes a second line, never a third, and the rows
// grow and shrink with the card's width.
TEST(DeskButtonRows, RouteAndTallyLinesTakeUpToTwoLines)
{
    // The card is tested alone with made-up rows, without a store or devices.
    ControllerButtonsCard card({});
    const QString words =
        QStringLiteral("sends input 12 · Camera twelve on the long jib to output 3 · Vision mixer "
                       "input three and on to the recorder in the machine room");
    QList<DeskButton> rows(3);
    for (int i = 0; i < 3; ++i)
        rows[i].number = i + 1;
    rows[0].routeText = QStringLiteral("no route");
    // Cut to 70 characters, which is too long for one line at this width and fits in two.
    rows[1].routeText = words.left(70);
    rows[2].routeText = words;
    rows[2].tallyText = words;
    card.resize(360, 900);
    // The card has a show of its own that takes rows and hides the one from QWidget, so the base
    // is named here.
    card.QWidget::show();
    card.show({rows, 3});
    QApplication::processEvents();
    // What one more line of text adds to a row: the footnote font's height and 2 pixels.
    const int line = QFontMetrics(Font::vtFootnote()).height() + 2;
    const auto height = [&](int number) { return card.rowRect(number).height(); };
    EXPECT_EQ(height(2), height(1) + line) << "a text a little too long takes a second line";
    // Row 1 has one route line and no tally text. Row 3 has two lines of each, four against one,
    // so it is higher by three lines.
    EXPECT_EQ(height(3), height(1) + 3 * line) << "each text stops at two lines";
    shoot(&card, QStringLiteral("desk-buttons-two-lines"));
    card.resize(1400, 900);
    QApplication::processEvents();
    // The same row is measured again after widening, so a height that was kept from the narrow
    // layout would show.
    EXPECT_EQ(height(2), height(1)) << "at a wide card the text is back on one line";
    // The longest text may still wrap at this width, so the list is given a lower bound and not an
    // exact height.
    EXPECT_GE(card.list()->height(), 3 * height(1) + line);
}

// The Activity card appearing with the engine's first entry makes the page scroll: the Buttons
// card beside it keeps its width, so a row under an open picker is not re-flowed ("no camera" cut
// short).
TEST_F(ControllerViewTest, ACardAppearingLeavesTheOtherCardsTheirWidths)
{
    for (const int width : {700, 800, 1000}) {
        SCOPED_TRACE(width);
        // An engine with nothing logged yet: its first entry brings the Activity card.
        engine = std::make_unique<LinkEngine>();
        engine->setRegistry(store.get());
        makeView();
        // Low enough that a further card makes the page longer than the window and brings in its
        // scroll bar.
        view->resize(width, 520);
        turn();
        ASSERT_FALSE(view->logCard()->isVisible());
        const int before = view->buttonsCard()->width();
        const DeviceLink red = programTally({{1, 1}});
        // Clearing writes the first entry into the log, and the long reason tries the width that
        // the new card would ask for.
        engine->clearLamps(red, *store,
                           QStringLiteral("A long enough reason to fill the Activity card's row"));
        turn();
        ASSERT_TRUE(view->logCard()->isVisible());
        EXPECT_EQ(view->buttonsCard()->width(), before);
        // The route link a button's editor makes brings its row to the links card.
        view->wiring().setRoute(DeskRouting::Route{2, 2}, 1, hub.id);
        turn();
        EXPECT_EQ(view->buttonsCard()->width(), before) << "a link's row took width from the buttons";
        // Must come before the next round replaces the engine.
        view.reset();
        store->links().setLinks({});
    }
}
