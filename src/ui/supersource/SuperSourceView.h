#pragma once

#include <QList>
#include <QWidget>

class CardLabel;
class ConnectionStore;
class QShortcut;
class QStackedWidget;
class QVBoxLayout;
class QAbstractButton;
class QToolButton;
class VTSegment;
class RouterController;
class SheetPresenter;
class StoreSaveNotice;
class SuperSourceBoxChip;
class SuperSourceBoxPane;
class SuperSourceLayoutMenus;
class SuperSourceLibrary;
class SuperSourceLiveMode;
class SuperSourceLookPane;
class SuperSourcePaneBar;
class SuperSourceRecallCard;
class SuperSourceLayoutStore;
class SuperSourceStages;
class SuperSourceStatusRow;
class SuperSourceWorkspace;

// The device panel of an ATEM SuperSource: the stage card (heading controls, one stage per
// SuperSource, box chips and Solo, the status line) beside the recall card's place, and the pane
// card under it. While it is on screen it owns Ctrl+Z and Ctrl+Shift+Z for its box arrangements.
class SuperSourceView : public QWidget {
    Q_OBJECT
public:
    SuperSourceView(RouterController &controller, SuperSourceLayoutStore *layouts, ConnectionStore *devices,
                    QWidget *parent = nullptr);
    ~SuperSourceView() override;

    SuperSourceWorkspace &workspace() const { return *workspace_; }
    SuperSourceStages *stages() const { return stages_; }
    SuperSourceStatusRow *statusRow() const { return status_; }
    SuperSourceBoxPane *boxPane() const { return boxPane_; }
    QList<SuperSourceBoxChip *> chips() const { return chips_; }
    QToolButton *soloButton() const { return solo_; }
    QToolButton *undoButton() const { return undo_; }
    QToolButton *redoButton() const { return redo_; }
    QToolButton *snapButton() const { return snap_; }
    QToolButton *gridButton() const { return grid_; }
    QToolButton *captureButton() const { return capture_; }
    QList<QAbstractButton *> superSourceButtons() const;
    // Where the recall card and the pane bar go; empty until their views fill them.
    QWidget *recallCardSlot() const { return recallSlot_; }
    QWidget *paneBarSlot() const { return paneBarSlot_; }
    QWidget *layoutsPaneSlot() const { return layoutsSlot_; }
    QWidget *lookPaneSlot() const { return lookSlot_; }
    bool holdsUndoKey() const { return holdingUndo_; }
    // What fills the slots: the library, the pane bar, the recall card, the look pane, the live
    // grid, and the layout menus they share.
    SuperSourceLibrary *library() const { return library_; }
    SuperSourcePaneBar *paneBar() const { return paneBar_; }
    SuperSourceRecallCard *recallCard() const { return recallCard_; }
    SuperSourceLookPane *lookPane() const { return lookPane_; }
    SuperSourceLiveMode *liveMode() const { return live_; }
    SuperSourceLayoutMenus *layoutMenus() const { return menus_; }
    SheetPresenter *editorSheet() const { return editorSheet_; }
    SheetPresenter *bakeSheet() const { return bakeSheet_; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *stageCard();
    QWidget *heading();
    QWidget *boxBar();
    QWidget *paneCard();
    static StoreSaveNotice *saveNotice(SuperSourceLayoutStore *layouts);
    void fillChipMenu(SuperSourceBoxChip *chip);
    void fillCaptureMenu();
    void refreshHeading();
    void refreshBoxBar();
    void holdUndoKey(bool hold);
    void presentAlerts();
    void fillSlots();
    void presentSheets();
    void fitPaneCard();

    SuperSourceWorkspace *workspace_;
    ConnectionStore *devices_;
    SuperSourceStages *stages_ = nullptr;
    SuperSourceStatusRow *status_ = nullptr;
    SuperSourceBoxPane *boxPane_ = nullptr;
    QWidget *headingRow_ = nullptr;
    VTSegment *superSources_ = nullptr;
    QToolButton *undo_ = nullptr;
    QToolButton *redo_ = nullptr;
    QToolButton *snap_ = nullptr;
    QToolButton *grid_ = nullptr;
    QToolButton *capture_ = nullptr;
    QWidget *chipRow_ = nullptr;
    QList<SuperSourceBoxChip *> chips_;
    QToolButton *solo_ = nullptr;
    QWidget *recallSlot_ = nullptr;
    QWidget *paneBarSlot_ = nullptr;
    CardLabel *paneLabel_ = nullptr;
    QStackedWidget *panes_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    QWidget *paneCard_ = nullptr;
    QWidget *layoutsSlot_ = nullptr;
    QWidget *lookSlot_ = nullptr;
    QShortcut *escape_ = nullptr;
    SheetPresenter *renameAlert_ = nullptr;
    SheetPresenter *importAlert_ = nullptr;
    SuperSourceLayoutMenus *menus_ = nullptr;
    SuperSourceLibrary *library_ = nullptr;
    SuperSourcePaneBar *paneBar_ = nullptr;
    QWidget *liveLabel_ = nullptr;
    SuperSourceRecallCard *recallCard_ = nullptr;
    SuperSourceLookPane *lookPane_ = nullptr;
    SuperSourceLiveMode *live_ = nullptr;
    SheetPresenter *editorSheet_ = nullptr;
    SheetPresenter *bakeSheet_ = nullptr;
    bool showingLive_ = false;
    bool holdingUndo_ = false;
    bool refreshing_ = false;
};
