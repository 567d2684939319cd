#pragma once

#include "app/ShellHooks.h"

#include <QMainWindow>
#include <QString>
#include <QUuid>

class AppMenus;
class ConnectionStore;
class QSplitter;
class QToolBar;
class SheetPresenter;
class TypingUndo;
class UndoManager;
class UsageConsentPresenter;
struct AppActions;

// One main window over the shared device list: the sidebar and the panel of the selected device
// or group side by side, the device editor and configuration-transfer sheets, the menus, and the
// window's own undo history of device and group edits.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 940;
    static constexpr int minimumHeight = 560;
    // The sidebar's width at every launch, whatever its rows hold; the operator may drag it.
    static constexpr int sidebarWidth = 280;

    MainWindow(ConnectionStore &store, TypingUndo &typing, const AppActions &actions,
               const ShellHooks &hooks = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    UndoManager &undoManager() const { return *undo_; }
    AppMenus &menus() const { return *menus_; }
    QToolBar *detailToolBar() const { return toolBar_; }
    QWidget *detail() const { return detail_; }
    // "device:<id>", "group:<id>" or "empty": the detail is rebuilt only when this changes.
    QString detailIdentity() const { return detailIdentity_; }
    SheetPresenter &editorSheet() const { return *editorSheet_; }
    SheetPresenter &transferSheet() const { return *transferSheet_; }
    UsageConsentPresenter &consent() const { return *consent_; }
    void pointUndoHere();

Q_SIGNALS:
    // The window's content is on screen for the first time.
    void firstShown();
    // The stores now record into this window's history.
    void undoPointed();
    // The window is being deleted; it is still whole, unlike when `destroyed` reaches its
    // listeners from the base class's destructor.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildLayout();
    void refreshDetail();
    void controllerRetiring(const QUuid &id);
    void placeDetail(QWidget *fresh);
    QWidget *makeDetail(const QString &identity);
    void presentEditor();
    void presentTransfer();
    void runLaunch();
    void groupsChanged();
    void publishSize();

    ConnectionStore &store_;
    ShellHooks hooks_;
    UndoManager *undo_;
    AppMenus *menus_ = nullptr;
    QSplitter *split_ = nullptr;
    QWidget *detailColumn_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QWidget *detail_ = nullptr;
    QString detailIdentity_;
    SheetPresenter *editorSheet_;
    SheetPresenter *transferSheet_;
    UsageConsentPresenter *consent_;
    bool shown_ = false;
    bool reportedLayout_ = false;
};
