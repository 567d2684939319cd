#pragma once

#include "app/UndoRouting.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ConnectionStore;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class RouterController;
class TypingUndo;
class UndoManager;
struct AppActions;

// The menu bar of one main window: File, Edit and Help. The Undo and Redo items follow the
// typing tracker, the selected device's route undo and the window's undo history; their titles
// and states are recomputed at most once per event-loop turn after anything they read changes.
class AppMenus : public QObject {
    Q_OBJECT
public:
    AppMenus(QMainWindow &window, ConnectionStore &store, TypingUndo &typing, const AppActions &actions);

    QAction *undoAction() const { return undo_; }
    QAction *redoAction() const { return redo_; }
    QAction *checkForUpdatesAction() const { return checkForUpdates_; }

public Q_SLOTS:
    // Something the items read may have changed.
    void invalidate();
    void refreshNow();

private:
    static void giveKeyboardBack(QMenuBar *bar);
    void buildFile(QMenu &menu, const AppActions &actions);
    void buildEdit(QMenu &menu, const AppActions &actions);
    void buildHelp(QMenu &menu, const AppActions &actions);
    void followSources();

    QMainWindow &window_;
    ConnectionStore &store_;
    TypingUndo &typing_;
    QAction *undo_ = nullptr;
    QAction *redo_ = nullptr;
    QAction *checkForUpdates_ = nullptr;
    QPointer<RouterController> controller_;
    QPointer<UndoManager> history_;
    QMetaObject::Connection controllerLink_;
    QMetaObject::Connection historyLink_;
    std::function<bool()> canCheck_;
    bool pending_ = false;
};
