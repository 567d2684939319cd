/*
 * Builds a main window's File, Edit and Help menus and keeps the Undo, Redo and update-check items
 * current. Signals from the typing tracker, the store, the selected controller and the undo
 * history end in invalidate(), which queues one refreshNow(). That refresh first re-links to the
 * current controller and history, then gathers the undo inputs and writes titles and enabled
 * states. Opening the Edit menu refreshes directly, without waiting for a signal.
 */
#include "app/AppMenus.h"

#include "app/AppActions.h"
#include "app/AppShortcuts.h"
#include "control/RouterController.h"
#include "core/TypingUndo.h"
#include "core/UndoManager.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/ViewServices.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

// The window is the parent, so this object does not outlive the window it refers to. The store and
// the typing tracker are held by reference and must outlive it. The action functions are copied
// into the menu items, so `actions` itself is needed only during construction.
AppMenus::AppMenus(QMainWindow &window, ConnectionStore &store, TypingUndo &typing, const AppActions &actions)
    : QObject(&window)
    , window_(window)
    , store_(store)
    , typing_(typing)
    , canCheck_(actions.canCheckForUpdates)
{
    QMenuBar *bar = window.menuBar();
    buildFile(*bar->addMenu(QStringLiteral("&File")), actions);
    buildEdit(*bar->addMenu(QStringLiteral("&Edit")), actions);
    buildHelp(*bar->addMenu(QStringLiteral("&Help")), actions);
    // Runs after the three menus have been added, since it walks the bar's items to reach their
    // menus.
    for (QAction *item : bar->actions())
        connect(item->menu(), &QMenu::aboutToHide, bar, [bar] { giveKeyboardBack(bar); });

    connect(&typing, &TypingUndo::revisionChanged, this, &AppMenus::invalidate);
    connect(&typing, &TypingUndo::typedSinceLastRouteChanged, this, &AppMenus::invalidate);
    connect(&store, &ConnectionStore::panelsOwningUndoKeyChanged, this, &AppMenus::invalidate);
    connect(&store, &ConnectionStore::selectionChanged, this, &AppMenus::invalidate);
    connect(&store, &ConnectionStore::connectionsChanged, this, &AppMenus::invalidate);
    // Fills in the real titles and states at once. It needs undo_ and redo_, so it has to follow
    // buildEdit.
    refreshNow();
}

// Escape in an opened menu leaves the bar holding the keyboard with nothing lit, and Tab then does
// nothing until a second Escape: once the menu has closed, the keyboard goes back where it was,
// unless the bar has moved on to its next menu or the choice has already taken the keyboard away.
void AppMenus::giveKeyboardBack(QMenuBar *bar)
{
    QTimer::singleShot(0, bar, [bar] {
        if (!bar->hasFocus() || QApplication::activePopupWidget())
            return;
        // The bar gets the same key press the operator would have to make: on Escape a QMenuBar
        // leaves its keyboard mode and hands the focus back.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
    });
}

void AppMenus::buildFile(QMenu &menu, const AppActions &actions)
{
    if (actions.newWindow) {
        QAction *item = menu.addAction(QStringLiteral("New Window"), actions.newWindow);
        item->setShortcut(AppShortcuts::newWindow());
    }
    // Export and import appear as a pair: if either action is empty, both items and their
    // separator are left out.
    if (actions.exportConfiguration && actions.importConfiguration) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Export Configuration…"), actions.exportConfiguration);
        menu.addAction(QStringLiteral("Import Configuration…"),
                       [this, import = actions.importConfiguration] { import(&window_); });
    }
    menu.addSeparator();
    QAction *quit = menu.addAction(QStringLiteral("Quit"), [this, quit = actions.quit] { quit(&window_); });
    quit->setShortcut(AppShortcuts::quit());
    quit->setMenuRole(QAction::QuitRole);
}

void AppMenus::buildEdit(QMenu &menu, const AppActions &actions)
{
    // The plain title is a placeholder that refreshNow replaces. The choice is routed when the
    // item is triggered, from the store and the tracker as they are then, not from the inputs of
    // the last refresh.
    undo_ =
        menu.addAction(QStringLiteral("Undo"), this, [this] { UndoRouting::performUndo(store_, typing_); });
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ =
        menu.addAction(QStringLiteral("Redo"), this, [this] { UndoRouting::performRedo(store_, typing_); });
    redo_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // The menu is read before it opens too: the store's undo history says nothing when it changes
    // while another window is active.
    connect(&menu, &QMenu::aboutToShow, this, &AppMenus::refreshNow);
    if (actions.showSettings) {
        menu.addSeparator();
        QAction *settings = menu.addAction(QStringLiteral("Settings…"),
                                           [this, show = actions.showSettings] { show(&window_); });
        settings->setShortcut(AppShortcuts::settings());
        settings->setMenuRole(QAction::PreferencesRole);
    }
}

void AppMenus::buildHelp(QMenu &menu, const AppActions &actions)
{
    if (const auto &feedback = ViewServices::shared().feedbackMenuItems) {
        feedback(menu);
        menu.addSeparator();
    }
    if (actions.checkForUpdates) {
        checkForUpdates_ = menu.addAction(QStringLiteral("Check for Updates…"), actions.checkForUpdates);
        // Nothing connected here announces a change in canCheck_, so its answer is read again each
        // time the menu is about to open.
        connect(&menu, &QMenu::aboutToShow, this, &AppMenus::refreshNow);
    }
    if (actions.showAbout) {
        QAction *about = menu.addAction(QStringLiteral("About Vantrel"),
                                        [this, show = actions.showAbout] { show(&window_); });
        about->setMenuRole(QAction::AboutRole);
    }
}

// The selected device's controller is made on first demand and the window's history is
// re-pointed on activation: both are looked up again on every recomputation.
void AppMenus::followSources()
{
    // With no selection, or a device whose controller has not been made yet, the controller is
    // null and only the old link is dropped. A later refresh picks the controller up once it
    // exists.
    const std::optional<QUuid> id = store_.selectedConnectionID();
    RouterController *controller = id ? store_.existingController(*id) : nullptr;
    if (controller != controller_) {
        // Without this, a device selected earlier would go on triggering refreshes. On the first
        // pass the link is still empty, and disconnecting it does nothing.
        disconnect(controllerLink_);
        controller_ = controller;
        if (controller)
            controllerLink_ = connect(controller, &RouterController::changed, this, &AppMenus::invalidate);
    }
    if (store_.undoManager() != history_) {
        disconnect(historyLink_);
        history_ = store_.undoManager();
        if (history_)
            historyLink_ = connect(history_, &UndoManager::changed, this, &AppMenus::invalidate);
    }
}

void AppMenus::invalidate()
{
    // A burst is folded into one refresh: if three signals arrive in the same turn, the first
    // queues the timer and the other two return here.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, &AppMenus::refreshNow);
}

void AppMenus::refreshNow()
{
    // Cleared before the work, so that a change signalled during the refresh queues another one
    // instead of being swallowed.
    pending_ = false;
    followSources();
    const UndoInputs inputs = UndoRouting::gather(store_, typing_);
    const UndoItemState undo = UndoRouting::undo(inputs);
    const UndoItemState redo = UndoRouting::redo(inputs);
    undo_->setText(vtLiteralMnemonics(undo.title));
    undo_->setEnabled(undo.enabled);
    redo_->setText(vtLiteralMnemonics(redo.title));
    redo_->setEnabled(redo.enabled);
    // Either may be absent: the item when no update action was given, the function when the
    // application supplied none. Without the function the item's state is left alone.
    if (checkForUpdates_ && canCheck_)
        checkForUpdates_->setEnabled(canCheck_());
}

#include "moc_AppMenus.cpp"
