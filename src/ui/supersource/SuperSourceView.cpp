#include "ui/supersource/SuperSourceView.h"

#include "control/RouterController.h"
#include "core/Port.h"
#include "drivers/switcher/supersource/SuperSourceHistory.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSegment.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/supersource/SuperSourceBoxChip.h"
#include "ui/supersource/SuperSourceBoxPane.h"
#include "ui/supersource/SuperSourceLayoutEditor.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceLibrary.h"
#include "ui/supersource/SuperSourceLiveMode.h"
#include "ui/supersource/SuperSourceLookEditor.h"
#include "ui/supersource/SuperSourceMacroSheet.h"
#include "ui/supersource/SuperSourcePaneBar.h"
#include "ui/supersource/SuperSourcePaneStack.h"
#include "ui/supersource/SuperSourceRecallCard.h"
#include "ui/supersource/SuperSourceStages.h"
#include "ui/supersource/SuperSourceStatusRow.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QAbstractScrollArea>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *symbolButton(const QString &symbol, const QString &name, const QString &help)
{
    auto *button = new QToolButton;
    button->setIcon(SymbolIcon::icon(symbol));
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(help);
    return button;
}

QToolButton *toggleButton(const QString &title, const QString &help)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setCheckable(true);
    button->setFont(Font::vtFootnote());
    button->setToolTip(help);
    return button;
}

// Puts `widgets` at the end of the layout in this order (the layout has no insertion).
void appendInOrder(QLayout *layout, const QList<QWidget *> &widgets)
{
    for (QWidget *widget : widgets)
        layout->removeWidget(widget);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
}

} // namespace

// The store's failed save or unreadable file, over the workspace that edits its layouts.
StoreSaveNotice *SuperSourceView::saveNotice(SuperSourceLayoutStore *layouts)
{
    const QPointer<SuperSourceLayoutStore> store(layouts);
    auto *notice = new StoreSaveNotice([store] {
        if (store)
            store->saveAgain();
    });
    if (!store)
        return notice;
    const auto follow = [notice, store] {
        if (store && store->lastError())
            notice->showFailure(*store->lastError());
        else
            notice->clear();
    };
    connect(store, &SuperSourceLayoutStore::lastErrorChanged, notice, follow);
    follow();
    return notice;
}

SuperSourceView::SuperSourceView(RouterController &controller, SuperSourceLayoutStore *layouts,
                                 ConnectionStore *devices, QWidget *parent)
    : QWidget(parent)
    , workspace_(new SuperSourceWorkspace(controller, layouts, this))
    , devices_(devices)
{
    setObjectName(QStringLiteral("superSourcePanel"));
    setAccessibleName(tr("SuperSource"));
    // A click anywhere in the workspace brings its Escape key into reach.
    setFocusPolicy(Qt::ClickFocus);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *stageRow = new QHBoxLayout;
    stageRow->setSpacing(14);
    stageRow->addWidget(stageCard(), 1, Qt::AlignTop);
    // The recall card takes this place, at most 280 wide.
    recallSlot_ = new QWidget;
    recallSlot_->setObjectName(QStringLiteral("superSourceRecallSlot"));
    recallSlot_->setMaximumWidth(280);
    recallSlot_->setLayout(new QVBoxLayout);
    recallSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    recallSlot_->hide();
    stageRow->addWidget(recallSlot_, 0, Qt::AlignTop);
    column->addWidget(saveNotice(layouts));
    column->addLayout(stageRow);
    paneCard_ = paneCard();
    column->addWidget(paneCard_, 1);
    column->addStretch(0);
    column_ = column;
    auto *page = new PanelPage(EnvScope::controlBarClearance(this), content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // The undo pair works from wherever the keyboard is in the window while the workspace shows:
    // the application's own Undo stands aside for as long (holdUndoKey), so nothing else answers.
    auto *undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    undoKey->setContext(Qt::WindowShortcut);
    connect(undoKey, &QShortcut::activated, workspace_, &SuperSourceWorkspace::undo);
    auto *redoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
    redoKey->setContext(Qt::WindowShortcut);
    connect(redoKey, &QShortcut::activated, workspace_, &SuperSourceWorkspace::redo);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape_, &QShortcut::activated, this,
            [this] { workspace_->setPane(SuperSourceWorkspace::Pane::layouts); });

    renameAlert_ = new SheetPresenter(this);
    importAlert_ = new SheetPresenter(this);
    // Closing either alert by any means clears what it shows.
    connect(renameAlert_, &SheetPresenter::cleared, this, [this] { workspace_->finishRename(); });
    connect(importAlert_, &SheetPresenter::cleared, this,
            [this] { workspace_->setImportReport(std::nullopt); });

    fillSlots();
    connect(workspace_, &SuperSourceWorkspace::changed, this, &SuperSourceView::refresh);
    refresh();
}

void SuperSourceView::fillSlots()
{
    menus_ = new SuperSourceLayoutMenus(*workspace_, this);
    library_ = new SuperSourceLibrary(*workspace_, *menus_);
    layoutsSlot_->setLayout(new QVBoxLayout);
    layoutsSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    layoutsSlot_->layout()->addWidget(library_);
    paneBar_ = new SuperSourcePaneBar(*workspace_, *menus_);
    paneLabel_->hide();
    liveLabel_ = new CardLabel(tr("Live"), QStringLiteral("dot.radiowaves.left.and.right"));
    auto *bar = static_cast<QHBoxLayout *>(paneBarSlot_->layout());
    // The pane bar takes the whole heading; the live label sits at its start.
    delete bar->takeAt(bar->count() - 1);
    bar->insertWidget(0, liveLabel_, 0, Qt::AlignLeft);
    bar->insertWidget(1, paneBar_, 1);
    bar->addStretch(0);
    lookPane_ = new SuperSourceLookPane(*workspace_);
    lookSlot_->setLayout(new QVBoxLayout);
    lookSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    lookSlot_->layout()->addWidget(lookPane_);
    live_ = new SuperSourceLiveMode(*workspace_);
    panes_->addWidget(live_);
    recallCard_ = new SuperSourceRecallCard(*workspace_);
    recallSlot_->layout()->addWidget(recallCard_);
    recallSlot_->show();
    editorSheet_ = new SheetPresenter(this);
    bakeSheet_ = new SheetPresenter(this);
    connect(editorSheet_, &SheetPresenter::cleared, this, [this] { workspace_->clearEditing(); });
    connect(bakeSheet_, &SheetPresenter::cleared, this, [this] { workspace_->setBaking(std::nullopt); });
}

SuperSourceView::~SuperSourceView()
{
    holdUndoKey(false);
}

QWidget *SuperSourceView::stageCard()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    stages_ = new SuperSourceStages(*workspace_);
    column->addWidget(stages_);
    column->addWidget(boxBar());
    status_ = new SuperSourceStatusRow(*workspace_);
    column->addWidget(status_);
    auto *card = new RouterCard(heading(), body, 10);
    card->setObjectName(QStringLiteral("superSourceStageCard"));
    return card;
}

QWidget *SuperSourceView::heading()
{
    headingRow_ = new QWidget;
    auto *wrap = new VTWrapLayout(10, 6, false, headingRow_);
    wrap->addWidget(new CardLabel(tr("Stage"), QStringLiteral("rectangle.inset.topright.filled")));
    superSources_ = new VTSegment(tr("SuperSource"));
    superSources_->setFont(Font::vtFootnote());
    superSources_->hide();
    connect(superSources_, &VTSegment::picked, workspace_, &SuperSourceWorkspace::setSuperSource);
    wrap->addWidget(superSources_);
    undo_ = symbolButton(QStringLiteral("arrow.uturn.backward"), tr("Undo"),
                         tr("Undo the last change to the composite"));
    redo_ = symbolButton(QStringLiteral("arrow.uturn.forward"), tr("Redo"), tr("Redo"));
    connect(undo_, &QToolButton::clicked, workspace_, &SuperSourceWorkspace::undo);
    connect(redo_, &QToolButton::clicked, workspace_, &SuperSourceWorkspace::redo);
    snap_ = toggleButton(tr("Snap"), tr("Snap a dragged box to the other boxes and the centre lines"));
    grid_ = toggleButton(tr("Grid"), tr("Draw thirds and the title-safe area on the stage"));
    connect(snap_, &QToolButton::clicked, workspace_, &SuperSourceWorkspace::setSnapping);
    connect(grid_, &QToolButton::clicked, workspace_, &SuperSourceWorkspace::setShowsGrid);
    capture_ = symbolButton(QStringLiteral("plus.rectangle.on.rectangle"), tr("Capture"),
                            tr("Save the switcher's current arrangement as a new layout"));
    capture_->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(capture_);
    capture_->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &SuperSourceView::fillCaptureMenu);
    for (QWidget *control :
         {static_cast<QWidget *>(undo_), static_cast<QWidget *>(redo_), static_cast<QWidget *>(snap_),
          static_cast<QWidget *>(grid_), static_cast<QWidget *>(capture_)})
        wrap->addWidget(control);
    return headingRow_;
}

QWidget *SuperSourceView::boxBar()
{
    chipRow_ = new QWidget;
    chipRow_->setObjectName(QStringLiteral("superSourceBoxBar"));
    new VTWrapLayout(6, 6, false, chipRow_);
    solo_ = new QToolButton;
    solo_->setAutoRaise(true);
    solo_->setFont(Font::vtFootnote());
    connect(solo_, &QToolButton::clicked, this, [this] { workspace_->solo(workspace_->selectedBox()); });
    chipRow_->layout()->addWidget(solo_);
    return chipRow_;
}

QWidget *SuperSourceView::paneCard()
{
    paneBarSlot_ = new QWidget;
    paneBarSlot_->setObjectName(QStringLiteral("superSourcePaneBarSlot"));
    auto *bar = new QHBoxLayout(paneBarSlot_);
    bar->setContentsMargins(0, 0, 0, 0);
    paneLabel_ = new CardLabel(tr("Layouts"), QStringLiteral("rectangle.inset.topright.filled"));
    bar->addWidget(paneLabel_);
    bar->addStretch(1);
    panes_ = new SuperSourcePaneStack;
    layoutsSlot_ = new QWidget;
    layoutsSlot_->setObjectName(QStringLiteral("superSourceLayoutsSlot"));
    boxPane_ = new SuperSourceBoxPane(*workspace_);
    lookSlot_ = new QWidget;
    lookSlot_->setObjectName(QStringLiteral("superSourceLookSlot"));
    panes_->addWidget(layoutsSlot_);
    panes_->addWidget(boxPane_);
    panes_->addWidget(lookSlot_);
    // The panes are forms and an empty state, shown whole (the page scrolls when they cannot be);
    // the library's grid, a list, scrolls by itself.
    auto *card = new RouterCard(paneBarSlot_, panes_, 10);
    card->setObjectName(QStringLiteral("superSourcePaneCard"));
    return card;
}

void SuperSourceView::refresh()
{
    // A refresh that changes a preference comes back here; once is enough.
    if (refreshing_)
        return;
    refreshing_ = true;
    stages_->refresh();
    refreshHeading();
    refreshBoxBar();
    status_->refresh();
    const auto pane = workspace_->pane();
    const bool live = workspace_->liveMode();
    // A live grid that opens anew starts without a mark.
    if (live && !showingLive_)
        live_->clearMark();
    showingLive_ = live;
    panes_->setCurrentWidget(live ? static_cast<QWidget *>(live_) : panes_->widget(int(pane)));
    const QString titles[] = {tr("Layouts"), tr("Box"), tr("Look")};
    paneLabel_->titleLabel()->setText(titles[int(pane)]);
    if (pane == SuperSourceWorkspace::Pane::box)
        boxPane_->refresh();
    escape_->setEnabled(pane == SuperSourceWorkspace::Pane::box);
    liveLabel_->setVisible(live);
    paneBar_->setVisible(!live);
    paneBar_->refresh();
    recallCard_->refresh();
    if (live)
        live_->refresh();
    else if (pane == SuperSourceWorkspace::Pane::layouts)
        library_->refresh();
    else if (pane == SuperSourceWorkspace::Pane::look)
        lookPane_->refresh();
    fitPaneCard();
    presentAlerts();
    presentSheets();
    refreshing_ = false;
}

// A list in the pane card takes the page's height and scrolls by itself; a form or an empty state
// is as tall as it is, the room it does not need left below the card rather than inside it.
void SuperSourceView::fitPaneCard()
{
    const QWidget *pane =
        panes_->currentWidget() == layoutsSlot_ ? library_->shown() : panes_->currentWidget();
    const bool fills = qobject_cast<const QAbstractScrollArea *>(pane) != nullptr;
    column_->setStretchFactor(paneCard_, fills ? 1 : 0);
    column_->setStretch(column_->indexOf(paneCard_) + 1, fills ? 0 : 1);
}

QList<QAbstractButton *> SuperSourceView::superSourceButtons() const
{
    return superSources_->segments();
}

void SuperSourceView::refreshHeading()
{
    const int count = workspace_->superSourceCount();
    QList<VTSegment::Item> items;
    for (int n = 0; count >= 2 && n < count; ++n)
        items.append({tr("SSRC %1").arg(n + 1), {}, {}, tr("SuperSource %1").arg(n + 1)});
    superSources_->setItems(items);
    superSources_->setVisible(!items.isEmpty());
    superSources_->setCurrent(workspace_->superSource());
    undo_->setEnabled(workspace_->canUndo());
    redo_->setEnabled(workspace_->canRedo());
    snap_->setChecked(workspace_->snapping());
    grid_->setChecked(workspace_->showsGrid());
    capture_->setEnabled(workspace_->hasReported());
}

void SuperSourceView::refreshBoxBar()
{
    const QList<SuperSourceBox> boxes = workspace_->liveBoxes();
    if (chips_.size() != boxes.size()) {
        while (chips_.size() > boxes.size())
            delete chips_.takeLast();
        while (chips_.size() < boxes.size()) {
            auto *chip = new SuperSourceBoxChip(chipRow_);
            connect(chip->menu(), &QMenu::aboutToShow, this, [this, chip] { fillChipMenu(chip); });
            chips_.append(chip);
        }
        QList<QWidget *> order(chips_.cbegin(), chips_.cend());
        order << solo_;
        appendInOrder(chipRow_->layout(), order);
    }
    const bool ready = workspace_->ready();
    const bool boxPane = workspace_->pane() == SuperSourceWorkspace::Pane::box;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        chips_[i]->setBox(int(i), boxes[i], workspace_->sourceName(boxes[i].source),
                          boxPane && workspace_->selectedBox() == i);
        chips_[i]->setEnabled(ready);
    }
    const int number = workspace_->selectedBox() + 1;
    solo_->setText(tr("Solo %1").arg(number));
    solo_->setToolTip(tr("Put box %1 full frame and turn the others off").arg(number));
    solo_->setEnabled(ready);
}

void SuperSourceView::fillChipMenu(SuperSourceBoxChip *chip)
{
    QMenu *menu = chip->menu();
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    const int index = chip->index();
    const SuperSourceBox box = workspace_->liveBoxes().value(index);
    const int number = index + 1;
    menu->addSection(tr("Source"));
    auto *sources = new QActionGroup(menu);
    const auto addSource = [&](const QString &title, qint64 value) {
        QAction *action = menu->addAction(vtLiteralMnemonics(title));
        action->setCheckable(true);
        action->setChecked(box.source.value_or(-1) == value);
        sources->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, index, value] { workspace_->chooseSource(index, value); });
    };
    if (!box.source)
        addSource(tr("Unchanged"), -1);
    for (const Port &port : workspace_->eligibleSources(QStringLiteral("ssrc.sources.box")))
        addSource(port.label, port.index);
    menu->addSeparator();
    menu->addAction(box.enabled ? tr("Turn Box %1 Off").arg(number) : tr("Turn Box %1 On").arg(number), this,
                    [this, index] { workspace_->toggle(index); });
    menu->addAction(tr("Edit Box %1").arg(number), this, [this, index] { workspace_->editBox(index); });
    menu->addAction(tr("Solo — Full Frame"), this, [this, index] { workspace_->solo(index); });
}

void SuperSourceView::fillCaptureMenu()
{
    QMenu *menu = capture_->menu();
    menu->clear();
    menu->addAction(tr("Capture Boxes"), this, [this] { workspace_->captureCurrent(false); });
    QAction *withLook =
        menu->addAction(tr("Capture Boxes and Look"), this, [this] { workspace_->captureCurrent(true); });
    withLook->setEnabled(workspace_->supportsLook());
    menu->addSeparator();
    QAction *inputs = menu->addAction(tr("Save Inputs with Layouts"));
    inputs->setCheckable(true);
    inputs->setChecked(workspace_->captureInputs());
    connect(inputs, &QAction::toggled, workspace_, &SuperSourceWorkspace::setCaptureInputs);
    menu->addSeparator();
    QAction *reset =
        menu->addAction(tr("Reset Layout to Default"), workspace_, &SuperSourceWorkspace::resetToDefault);
    vtDestructiveAction(reset);
    reset->setEnabled(workspace_->ready());
}

void SuperSourceView::presentAlerts()
{
    if (const auto &layout = workspace_->renaming()) {
        const QString draft = workspace_->renameDraft();
        renameAlert_->present(
            layout->id.toString(), [this, draft, id = layout->id](QWidget *window) -> QDialog * {
                auto *alert = new QInputDialog(window);
                alert->setWindowTitle(tr("Rename layout"));
                alert->setLabelText(tr("What this layout is called in the grid and in an exported macro."));
                alert->setTextValue(draft);
                alert->setOkButtonText(tr("Save"));
                alert->setCancelButtonText(tr("Cancel"));
                alert->setAccessibleName(tr("Name"));
                connect(alert, &QInputDialog::textValueSelected, this,
                        [this, id](const QString &name) { workspace_->renameLayout(id, name); });
                return alert;
            });
    } else if (renameAlert_->isPresented()) {
        renameAlert_->clear();
    }
    if (const auto &report = workspace_->importReport()) {
        importAlert_->present(*report, [report = *report](QWidget *window) -> QDialog * {
            auto *alert = new QMessageBox(QMessageBox::NoIcon, tr("Import"), report, QMessageBox::Ok, window);
            alert->setTextFormat(Qt::PlainText); // it names the layouts from the file
            return alert;
        });
    } else if (importAlert_->isPresented()) {
        importAlert_->clear();
    }
}

void SuperSourceView::holdUndoKey(bool hold)
{
    if (hold == holdingUndo_)
        return;
    holdingUndo_ = hold;
    if (!devices_)
        return;
    const int count = devices_->panelsOwningUndoKey();
    devices_->setPanelsOwningUndoKey(hold ? count + 1 : std::max(count - 1, 0));
}

void SuperSourceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    holdUndoKey(true);
}

void SuperSourceView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    holdUndoKey(false);
    workspace_->leaveScreen();
}

void SuperSourceView::presentSheets()
{
    if (const auto &layout = workspace_->editing()) {
        SuperSourceLayoutEditor::Input input;
        input.layout = *layout;
        input.sources = workspace_->eligibleSources(QStringLiteral("ssrc.sources.box"));
        input.groups = workspace_->store() ? workspace_->store()->groups() : QStringList();
        if (workspace_->hasReported())
            input.liveBoxes = workspace_->liveBoxes();
        input.sourceName = [this](std::optional<qint64> source) { return workspace_->sourceName(source); };
        input.save = [store = QPointer(workspace_->store())](const SuperSourceLayout &edited) {
            if (store)
                store->replace(edited);
        };
        editorSheet_->present(layout->id.toString(), [input](QWidget *window) -> QDialog * {
            return new SuperSourceLayoutEditor(input, window);
        });
    } else if (editorSheet_->isPresented()) {
        editorSheet_->clear();
    }
    if (const auto &layout = workspace_->baking()) {
        bakeSheet_->present(layout->id.toString(), [this, layout = *layout](QWidget *window) -> QDialog * {
            return new SuperSourceMacroSheet(*workspace_, layout, window);
        });
        if (auto *sheet = qobject_cast<SuperSourceMacroSheet *>(bakeSheet_->dialog()))
            sheet->refresh();
    } else if (bakeSheet_->isPresented()) {
        bakeSheet_->clear();
    }
}

#include "moc_SuperSourceView.cpp"
