/*
 * Checks which of three places an undo goes to (typed text, a route or a store's edit) and how the
 * menu titles and enables it. A table drives the pure decision functions first, with a fake editor
 * and a real undo manager as inputs. The tests after it build a whole app: one sends real key
 * presses to a window connected to the simulated router, the other deletes windows and checks
 * where the stores' undo manager points. The router steps are asynchronous, so each one is waited
 * for before the next relies on it.
 */
#include "AppFixture.h"

#include "app/AppMenus.h"
#include "app/MainWindow.h"
#include "app/UndoRouting.h"
#include "app/VantrelApp.h"
#include "control/RouterController.h"
#include "core/TypingEditor.h"
#include "core/TypingUndo.h"
#include "core/UndoManager.h"
#include "drivers/DriverRegistry.h"
#include "registry/ConnectionStore.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {
// Only the answers matter here: the table compares computed states and never carries an undo out,
// so undo and redo stay empty.
class FakeEditor : public TypingEditor {
public:
    bool history = true;
    bool undoable = false;
    bool redoable = false;
    QString name;
    bool hasUndoHistory() const override { return history; }
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    QString undoActionName() const override { return name; }
    void undo() override { }
    void redo() override { }
};

// One row holds the inputs and the two menu states expected from them. Each state lists title,
// enabled, then target. A disabled item can still have a target: with typing focused and nothing
// to undo, the row expects "Undo Typing", false, typing.
struct Case {
    const char *what;
    // editor: 0 none, 1 with history, 2 without history
    int editor;
    bool editorCanUndo;
    bool route;
    bool storeCanUndo; // store manager holds "Rename Device" to undo and "Add Device" to redo
    bool haveStore;
    // How many panels claim the undo keys. The rows use 0, 1 and 2; above zero both items are
    // disabled, while titles and targets stay as they would be otherwise.
    int panels;
    UndoItemState undo;
    UndoItemState redo;
};

// Has to stay above the table, which copies it while the file's globals are initialised in order
// of declaration.
const UndoItemState typingUndo{QStringLiteral("Undo Typing"), true, UndoTarget::typing};
const Case cases[] = {
    {"nothing at all",
     0,
     false,
     false,
     false,
     false,
     0,
     {"Undo", false, UndoTarget::none},
     {"Redo", false, UndoTarget::none}},
    {"typing wins over route and store",
     1,
     true,
     true,
     true,
     true,
     0,
     typingUndo,
     {"Redo", false, UndoTarget::typing}},
    {"typing with nothing to undo stays on typing",
     1,
     false,
     true,
     true,
     true,
     0,
     {"Undo Typing", false, UndoTarget::typing},
     {"Redo", false, UndoTarget::typing}},
    {"field without history: plain Undo, disabled; redo titled by the store",
     2,
     true,
     true,
     true,
     true,
     0,
     {"Undo", false, UndoTarget::typing},
     {"Redo Add Device", false, UndoTarget::typing}},
    {"route before store",
     0,
     false,
     true,
     true,
     true,
     0,
     {"Undo Route 3 to 1", true, UndoTarget::route},
     {"Redo Add Device", true, UndoTarget::store}},
    {"store alone",
     0,
     false,
     false,
     true,
     true,
     0,
     {"Undo Rename Device", true, UndoTarget::store},
     {"Redo Add Device", true, UndoTarget::store}},
    {"before the window hands over its history, route undo still counts",
     0,
     false,
     true,
     false,
     false,
     0,
     {"Undo Route 3 to 1", true, UndoTarget::route},
     {"Redo", false, UndoTarget::none}},
    {"a panel owning the keys disables both",
     1,
     true,
     true,
     true,
     true,
     1,
     {"Undo Typing", false, UndoTarget::typing},
     {"Redo", false, UndoTarget::typing}},
    {"a panel owning the keys disables route and store too",
     0,
     false,
     true,
     true,
     true,
     2,
     {"Undo Route 3 to 1", false, UndoTarget::route},
     {"Redo Add Device", false, UndoTarget::store}},
};
} // namespace

TEST(UndoRouting, TitlesStatesAndTargetsFollowTheTable)
{
    for (const Case &c : cases) {
        // Names the row in a failure message, since all rows share the same two expectations.
        SCOPED_TRACE(c.what);
        FakeEditor editor;
        editor.history = c.editor == 1;
        editor.undoable = c.editorCanUndo;
        editor.name = QStringLiteral("Typing");
        // An edit that registers its own inverse, as the stores' edits do: only such an edit
        // leaves something to redo once undone.
        UndoManager manager;
        // The lambda registers itself again, so it needs a declared std::function type; with auto
        // it could not name itself. It holds references to the manager and to itself, so both must
        // outlive every undo.
        std::function<void()> flip = [&] { manager.registerUndo(flip); };
        manager.registerUndo(flip);
        manager.setActionName(QStringLiteral("Rename Device"));
        manager.registerUndo(flip);
        manager.setActionName(QStringLiteral("Add Device"));
        manager.undo(); // "Add Device" is now on the redo side, "Rename Device" on the undo side

        UndoInputs inputs;
        // Values 1 and 2 both supply the editor; they differ in whether it reports history and
        // whether a name comes with it.
        if (c.editor) {
            inputs.editor = &editor;
            inputs.editorUndoName = editor.history ? editor.name : QString();
        }
        if (c.route)
            inputs.routeLabel = QStringLiteral("Route 3 to 1");
        // A null store stands for the time before a window has handed over its history; route undo
        // must still work then.
        inputs.store = c.haveStore ? &manager : nullptr;
        inputs.panelsOwningUndoKey = c.panels;
        EXPECT_EQ(UndoRouting::undo(inputs), c.undo);
        EXPECT_EQ(UndoRouting::redo(inputs), c.redo);
    }
}

// Sets up the drivers, clock and preference before a test builds its app, as the tests construct
// VantrelApp themselves.
class UndoKeysTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        DriverRegistry::registerAll();
        // The simulated router answers on real time.
        Clock::install(nullptr);
        Prefs::shared().setFlag(QStringLiteral("autoConnectOnLaunch"), true);
    }
};

// Ctrl+Z reaches the menu's routing even from inside a text field: first it undoes the typing;
// after a take it undoes the route instead.
TEST_F(UndoKeysTest, CtrlZUndoesTypingThenTheRouteAfterALaterTake)
{
    // Held by pointer so that the test can destroy the app midway and then watch the driver go.
    auto app = std::make_unique<VantrelApp>(storeFolder(), std::make_unique<FakeUpdater>());
    RouterConnection practice;
    practice.name = QStringLiteral("Practice");
    practice.vendor = RouterVendor::simulator;
    app->store().add(practice, {.select = true});
    RouterController *controller = app->store().controller(app->store().connections().constLast());
    controller->connect();
    // An assertion rather than an expectation, because the takes below need a connected router.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller->status().is<ConnectionStatus::Connected>(); }, 5000));

    MainWindow *window = app->newWindow();
    auto *field = new QLineEdit(window->detail());
    field->show();
    window->show();
    window->activateWindow();
    // Key focus depends on the window being active, so the typing must not start earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abc"));
    window->menus().refreshNow();
    EXPECT_EQ(window->menus().undoAction()->text(), QStringLiteral("Undo"));
    EXPECT_TRUE(window->menus().undoAction()->isEnabled());
    // One press clears all three characters: "abc" becomes empty, not "ab".
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());

    controller->take(2, 0);
    // The take reaches the undo stack only later, so its arrival is awaited before more typing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->undoStack().isEmpty(); }, 5000));
    // Typed between the two takes, which makes the second take the newest action and the route the
    // expected target of the next Ctrl+Z.
    QTest::keyClicks(field, QStringLiteral("x"));
    controller->take(3, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->undoStack().size() == 2; }, 5000));
    window->menus().refreshNow();
    // The label is read from the stack's last entry, so the check holds whatever wording the
    // controller gives a take.
    EXPECT_EQ(window->menus().undoAction()->text(),
              QStringLiteral("Undo ") + controller->undoStack().constLast().label);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // The stack drops from two entries to one, showing that the key press undid just the latest
    // take.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->undoStack().size() == 1; }, 5000));
    EXPECT_EQ(field->text(), QStringLiteral("x")); // the typing before the take is left alone
    // The takes and the undo are each still on their way to the simulator, which holds them for
    // its echo delay; the driver goes only once the last of them has landed.
    const QPointer<RouterDriver> simulator = controller->driver();
    app.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return simulator.isNull(); }, 5000));
}

TEST_F(UndoKeysTest, ClosingTheActiveWindowRepointsTheStoresToAnotherWindow)
{
    VantrelApp app(storeFolder(), std::make_unique<FakeUpdater>());
    MainWindow *first = app.newWindow();
    MainWindow *second = app.newWindow();
    first->show();
    second->show();
    // Lets the events already queued by showing the windows run before the undo target is chosen
    // explicitly.
    QTest::qWait(0);
    second->pointUndoHere();
    EXPECT_EQ(app.store().undoManager(), &second->undoManager());
    EXPECT_EQ(app.store().groups().undoManager(), &second->undoManager());

    // Taken before any deletion and compared by address only, with the first window still alive at
    // that point.
    UndoManager *remaining = &first->undoManager();
    delete second;
    EXPECT_EQ(app.store().undoManager(), remaining);
    EXPECT_EQ(app.store().groups().undoManager(), remaining);
    // With no window left there is no manager to fall back on, so both stores must hold null
    // rather than a pointer into a deleted window.
    delete first;
    EXPECT_EQ(app.store().undoManager(), nullptr);
    EXPECT_EQ(app.store().groups().undoManager(), nullptr);
}
