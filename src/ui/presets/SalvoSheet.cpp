/*
 * Runs the dialog in which presets are browsed, saved, renamed, updated, deleted and fired. The
 * controller owns the data: its changed signal leads to refresh(), which rebuilds the picker and
 * the flat list of entries from browse_. Clicks come back through the delegate's callbacks, keys
 * through the event filter and the rest through the context menu, and they end in the same few
 * methods. Most of those open a prompt through prompts_, whose answer is committed to the
 * controller, while firing goes through fire_. Which row is expanded is kept here and has to be
 * passed on to both the delegate and the model.
 */
#include "ui/presets/SalvoSheet.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "groups/SalvoStore.h"
#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/RowListAccessible.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TimeTicker.h"
#include "ui/design/VTColor.h"
#include "ui/presets/EmptyListState.h"
#include "ui/presets/PresetPrompts.h"
#include "ui/presets/PresetText.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/SalvoRowDelegate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

using Entry = SalvoListModel::Entry;
using Kind = SalvoListModel::Kind;

// The last field marks the scope being routed on: the full router counts as active only while no
// panel is. entries() uses it to decide where an empty group offers a save button.
SalvoSheet::Group fullRouterGroup(const RouterController &controller)
{
    return {QStringLiteral("Full Router"), controller.fullRouterSalvos(),
            QStringLiteral("These fire the whole router, not just one panel."), !controller.activePanelID()};
}

SalvoSheet::Group panelGroup(const RouterController &controller, const SubPanel &panel)
{
    return {panel.name, PresetText::savedIn(controller.salvos(), panel.id),
            QStringLiteral("Captures only this panel's destinations."),
            controller.activePanelID() == panel.id};
}

// Plain text keeps a label from reading angle brackets in its text as markup.
QLabel *secondaryLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Font::vtFootnote());
    vtForeground(label, SystemColor::secondaryLabel);
    return label;
}

// The picker's entries carry "active", "everything", "full" or a panel's id.
SalvoSheet::Browse browseFor(const QString &value)
{
    using BrowseKind = SalvoSheet::Browse::Kind;
    if (value == QLatin1String("active"))
        return {};
    if (value == QLatin1String("everything"))
        return {BrowseKind::everything, {}};
    if (value == QLatin1String("full"))
        return {BrowseKind::fullRouter, {}};
    return {BrowseKind::panel, QUuid(value)};
}

} // namespace

// Builds the widgets from top to bottom, then wires the callbacks and calls refresh() last,
// because refresh() uses the offline line, the picker, the list's model and the empty state, which
// must all exist by then. The fire confirmation gets a callback that accepts this dialog.
SalvoSheet::SalvoSheet(RouterController &controller, QWidget *window)
    : QDialog(window)
    , controller_(controller)
    , model_(new SalvoListModel(this))
    , delegate_(new SalvoRowDelegate(controller, this))
    , prompts_(new SheetPresenter(this))
    , fire_(new SalvoFireConfirmation(controller, this, [this] { accept(); }))
{
    setObjectName(QStringLiteral("salvoSheet"));
    setWindowTitle(tr("Presets"));
    // The width is fixed and only the height follows the window.
    SheetFit::follow(this, [this](QSizeF window) { setFixedSize(520, sheetHeight(window.height())); });
    auto *rows = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tr("Presets"), this);
    title->setFont(Font::vtTitle());
    auto *add = new QPushButton(SymbolIcon::icon(QStringLiteral("plus")), tr("New Preset"), this);
    add->setObjectName(QStringLiteral("newPresetButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Return while
    // focused. Done is meant to keep it.
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &SalvoSheet::beginNew);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(add);
    rows->addLayout(top);
    // Without a store there is nothing whose saving could fail, so no notice is added.
    if (SalvoStore *store = controller_.salvoStore())
        rows->addWidget(StoreSaveNotice::following(*store, this));

    offline_ = new QWidget(this);
    offline_->setObjectName(QStringLiteral("offlineLine"));
    auto *offlineRow = new QHBoxLayout(offline_);
    offlineRow->setContentsMargins(0, 0, 0, 0);
    auto *bolt = new QLabel(offline_);
    vtSymbolPixmap(bolt, QStringLiteral("bolt.slash"), 14, ThemedColor::ink(VTColor::warning));
    auto *offlineText = new QLabel(tr("Offline — presets can be edited but not fired"), offline_);
    vtStatusInk(offlineText, VTColor::warning);
    offlineRow->addWidget(bolt);
    offlineRow->addWidget(offlineText, 1);
    rows->addWidget(offline_);

    pickerSection_ = new QWidget(this);
    auto *pickerRows = new QVBoxLayout(pickerSection_);
    pickerRows->setContentsMargins(0, 0, 0, 0);
    auto *pickerLine = new QHBoxLayout;
    auto *showLabel = new QLabel(tr("Show"), pickerSection_);
    picker_ = new QComboBox(pickerSection_);
    picker_->setObjectName(QStringLiteral("showPicker"));
    picker_->setAccessibleName(tr("Show"));
    showLabel->setBuddy(picker_);
    pickerLine->addWidget(showLabel);
    pickerLine->addWidget(picker_, 1);
    pickerRows->addLayout(pickerLine);
    pickerRows->addWidget(secondaryLine(
        tr("Browsing another virtual panel's presets doesn't switch the panel you're routing on."),
        pickerSection_));
    rows->addWidget(pickerSection_);
    // The activated signal comes only from the operator's own choice, not from setCurrentIndex(),
    // so refreshPicker() can move the selection without calling setBrowse() again. The separator
    // carries no value and is skipped.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = picker_->itemData(index);
        if (chosen.isValid())
            setBrowse(browseFor(chosen.toString()));
    });

    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("presetList"));
    list_->setAccessibleName(tr("Presets"));
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    // Screen readers get the rows' actions from the same delegate that paints them and handles
    // their clicks.
    RowListAccessible::install(list_, [this](const QModelIndex &index, const QRect &rowRect) {
        return delegate_->access(index, rowRect);
    });
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter() see the list's Delete, Backspace and Space presses before the view
    // handles them.
    list_->installEventFilter(this);
    connect(list_, &QWidget::customContextMenuRequested, this, &SalvoSheet::showContextMenu);
    rows->addWidget(list_, 1);

    emptyState_ = new EmptyListState(list_, tr("No Presets"),
                                     tr("Save the current routing as a snapshot you can fire anytime."),
                                     tr("Save Current Routing"), [this] { beginNew(); });
    emptyState_->button()->setObjectName(QStringLiteral("emptySaveButton"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    rows->addWidget(buttons);

    // The delegate only reports which part of a row was hit. What follows is decided here, so
    // these callbacks must be set before the sheet can be clicked.
    delegate_->onToggle = [this](const Salvo &salvo) { toggleExpansion(salvo); };
    expansionFade_ = new QVariantAnimation(this);
    expansionFade_->setStartValue(0.0);
    expansionFade_->setEndValue(1.0);
    connect(expansionFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { fadeExpansion(value.toDouble()); });
    connect(expansionFade_, &QVariantAnimation::finished, this, &SalvoSheet::expansionFaded);
    delegate_->onFire = [this](const Salvo &salvo) { askFire(salvo); };
    delegate_->onUpdate = [this](const Salvo &salvo) { askUpdate(salvo); };
    delegate_->onSaveCurrent = [this] { beginNew(); };
    // The rows' "saved … ago" counts in whole minutes at the finest.
    new TimeTicker(list_->viewport(), [this](const QDateTime &now) -> std::optional<qint64> {
        // Only the wording of the saved times depends on the clock, so a repaint is enough and the
        // model stays untouched.
        delegate_->setNow(now);
        list_->viewport()->update();
        return 60'000;
    });
    // The delegate starts with an invalid time, against which every saved time would read as
    // "now".
    delegate_->setNow(Clock::now());
    // Once the prompt is gone no preset is being renamed, so a late answer can't reach an old
    // target.
    connect(prompts_, &SheetPresenter::cleared, this, [this] { renaming_.reset(); });
    connect(&controller_, &RouterController::changed, this, &SalvoSheet::refresh);
    refresh();
}

SalvoSheet::~SalvoSheet() = default;

// Leaves 80 pixels of the window free, within limits: a window 600 high gives 520, one of 400
// gives 360 and one of 1000 gives 560. In a very low window the lower limit wins, and the sheet
// may be taller than the room left.
int SalvoSheet::sheetHeight(double windowHeight)
{
    return int(std::clamp(windowHeight - 80, 360.0, 560.0));
}

// Works out which groups a browse choice shows, from the controller's state alone. The result has
// at least one group, because each case falls back to the full router or starts with it.
QList<SalvoSheet::Group> SalvoSheet::browsedGroups(const RouterController &controller, const Browse &browse)
{
    QList<Group> groups;
    switch (browse.kind) {
    case Browse::Kind::active:
        if (const std::optional<SubPanel> active = controller.activePanel()) {
            groups.append(panelGroup(controller, *active));
            // Beside an active panel the full router's group appears only when it has presets; an
            // empty one would just add a header and a placeholder.
            if (!controller.fullRouterSalvos().isEmpty())
                groups.append(fullRouterGroup(controller));
        } else {
            groups.append(fullRouterGroup(controller));
        }
        break;
    case Browse::Kind::everything:
        groups.append(fullRouterGroup(controller));
        for (const SubPanel &panel : controller.panels())
            groups.append(panelGroup(controller, panel));
        break;
    case Browse::Kind::fullRouter:
        groups.append(fullRouterGroup(controller));
        break;
    case Browse::Kind::panel:
        for (const SubPanel &panel : controller.panels()) {
            if (panel.id == browse.panel)
                groups.append(panelGroup(controller, panel));
        }
        // The browsed panel may have been deleted since it was chosen.
        if (groups.isEmpty())
            groups.append(fullRouterGroup(controller));
        break;
    }
    return groups;
}

// Flattens the groups into the single list the model shows. A group with two presets gives a
// header, two rows and a footer; an empty one gives a header, the "No presets" line, a save button
// if it is the active scope, and the footer. Only row entries carry a preset, so code that reads
// entry.salvo must check the kind first.
QList<Entry> SalvoSheet::entries() const
{
    QList<Entry> list;
    for (const Group &group : browsedGroups(controller_, browse_)) {
        list.append({Kind::header, group.title, std::nullopt});
        for (const Salvo &salvo : group.salvos)
            list.append({Kind::row, {}, salvo});
        if (group.salvos.isEmpty()) {
            list.append(
                {Kind::empty,
                 QStringLiteral("No presets for ") + PresetText::quoted(group.title) + QStringLiteral(" yet"),
                 std::nullopt});
            if (group.isActiveScope)
                list.append({Kind::saveButton, tr("Save Current Routing"), std::nullopt});
        }
        if (!group.footer.isEmpty())
            list.append({Kind::footer, group.footer, std::nullopt});
    }
    // With no presets at all the save button or the empty state already offers the first one.
    if (!controller_.salvos().isEmpty())
        list.append({Kind::newButton, tr("New Preset…"), std::nullopt});
    return list;
}

// Brings the whole sheet in line with the controller and browse_. It runs on every change the
// controller reports, so it must leave expansion and open prompts alone.
void SalvoSheet::refresh()
{
    offline_->setVisible(!controller_.isConnected());
    pickerSection_->setVisible(!controller_.panels().isEmpty());
    refreshPicker();
    model_->setEntries(entries());
    // A router change can add or remove lines in the open change list, which alters that row's
    // height even when the entries themselves are the same.
    if (expanded_)
        model_->relayout();
    // With an active panel its own empty group stays visible instead, with its message and save
    // button.
    const bool empty = controller_.salvos().isEmpty() && !controller_.activePanelID();
    emptyState_->setVisible(empty);
}

void SalvoSheet::refreshPicker()
{
    const std::optional<SubPanel> active = controller_.activePanel();
    // Pairs of shown text and stored value; the values are the ones browseFor() reads back. The
    // pair with an empty value becomes the separator.
    QList<std::pair<QString, QString>> items{
        {(active ? active->name : tr("Full Router")) + tr(" (active)"), QStringLiteral("active")},
        {tr("All Presets"), QStringLiteral("everything")},
        {QString(), QString()},
        {tr("Full Router"), QStringLiteral("full")}};
    for (const SubPanel &panel : controller_.panels())
        items.append({panel.name, panel.id.toString()});
    QString current = QStringLiteral("active");
    if (browse_.kind == Browse::Kind::everything)
        current = QStringLiteral("everything");
    else if (browse_.kind == Browse::Kind::fullRouter)
        current = QStringLiteral("full");
    else if (browse_.kind == Browse::Kind::panel)
        current = browse_.panel.toString();
    // In place, so that a panel added or renamed leaves the open list on the operator's item.
    QList<ComboItems::Item> shown;
    for (const auto &[text, value] : items)
        shown.append(value.isEmpty() ? ComboItems::Item{{}, {}, {}, true} : ComboItems::Item{text, value});
    ComboItems::set(picker_, shown);
    const int at = picker_->findData(current);
    // Keeps the combo box from announcing this move as a change of selection.
    const QSignalBlocker quiet(picker_);
    // A browsed panel that was deleted falls back to the full router in the list; the picker
    // shows that too.
    picker_->setCurrentIndex(at >= 0 ? at : picker_->findData(QStringLiteral("full")));
}

// Choosing what is already shown does nothing, which spares a rebuild of the list.
void SalvoSheet::setBrowse(const Browse &browse)
{
    if (browse == browse_)
        return;
    browse_ = browse;
    refresh();
}

// Fixes the scope of the new preset before the prompt opens, so that the proposed name, the
// message and the later save agree on it. Browsing everything names no single scope, so the active
// panel is used, or the full router when there is none.
void SalvoSheet::beginNew()
{
    switch (browse_.kind) {
    case Browse::Kind::active:
    case Browse::Kind::everything:
        draftScope_ = controller_.activePanelID();
        break;
    case Browse::Kind::panel:
        draftScope_ = browse_.panel;
        break;
    case Browse::Kind::fullRouter:
        draftScope_.reset();
        break;
    }
    draftName_ = PresetText::proposedName(PresetText::savedIn(controller_.salvos(), draftScope_));
    const QString message = PresetText::newPresetMessage(controller_, draftScope_, true);
    // The message is captured now, while draftName_ is read when the prompt is built.
    prompts_->present(QStringLiteral("new"), [this, message](QWidget *window) {
        return PresetPrompts::name(
            tr("New Preset"), message, draftName_, [this](const QString &typed) { commitNew(typed); },
            window);
    });
}

// Saves into the scope beginNew() chose, even if the active panel has changed in the meantime.
// When nameToSave() yields no name, nothing is saved.
void SalvoSheet::commitNew(const QString &typed)
{
    draftName_ = typed;
    if (const std::optional<QString> name = PresetText::nameToSave(controller_.salvos(), draftScope_, typed))
        controller_.saveSalvo(*name, draftScope_);
}

void SalvoSheet::startRename(const Salvo &salvo)
{
    renameDraft_ = salvo.name;
    // The id in the key gives each preset a rename prompt of its own.
    prompts_->present(QStringLiteral("rename:") + salvo.id.toString(), [this, salvo](QWidget *window) {
        return PresetPrompts::name(
            tr("Rename Preset"), QString(), renameDraft_,
            [this](const QString &typed) { commitRename(typed); }, window);
    });
    // Set after present(), because the presenter's cleared signal resets renaming_; a target set
    // earlier would be lost if opening this prompt clears a previous one.
    renaming_ = salvo;
}

// Takes the target out of renaming_ first, so one prompt can commit only once. Spaces around the
// name are trimmed, and an empty or unchanged name ends the rename silently. If the controller
// refuses the name, a notice says that it is taken.
void SalvoSheet::commitRename(const QString &typed)
{
    const std::optional<Salvo> salvo = renaming_;
    renaming_.reset();
    if (!salvo)
        return;
    renameDraft_ = typed;
    const QString name = typed.trimmed();
    if (name.isEmpty() || name == salvo->name)
        return;
    if (controller_.renameSalvo(*salvo, name))
        return;
    prompts_->present(QStringLiteral("conflict"), [name](QWidget *window) {
        return PresetPrompts::notice(QObject::tr("Name Already Used"),
                                     QStringLiteral("A preset named ") + PresetText::quoted(name) +
                                         QStringLiteral(" already exists."),
                                     window);
    });
}

// Opens the clicked row, or closes it if it was open; at most one row is expanded. With A open, a
// click on B makes B the expanded row and A the closing one, while a second click on A leaves none
// expanded and A closing. The delegate must know both before relayout(), since the closing list
// keeps its room until the fade ends.
void SalvoSheet::toggleExpansion(const Salvo &salvo)
{
    const std::optional<QUuid> closing = expanded_;
    expanded_ = expanded_ == salvo.id ? std::nullopt : std::optional<QUuid>(salvo.id);
    delegate_->setExpanded(expanded_);
    delegate_->setClosing(closing);
    model_->setExpandedID(expanded_);
    model_->relayout();
    // The change list that opens fades in, the one that closes fades out and then gives back its
    // room, on the toggle's spring.
    expansionFade_->stop();
    // Starts from zero before the animation's first step, so the new list isn't painted at full
    // strength for a frame.
    fadeExpansion(0);
    SpringEasing::start(*expansionFade_, 0.5, 0.85);
}

void SalvoSheet::fadeExpansion(double opening)
{
    // A spring can run past its end value, and the closing list's opacity is the remainder, which
    // would then drop below 0.
    delegate_->setExpansionFade(std::clamp(opening, 0.0, 1.0));
    list_->viewport()->update();
}

// Ends the fade in a fixed state. The closing row is forgotten before relayout(), otherwise its
// change list would still be given room.
void SalvoSheet::expansionFaded()
{
    fadeExpansion(1);
    delegate_->setClosing(std::nullopt);
    model_->relayout();
}

void SalvoSheet::askDelete(const Salvo &salvo)
{
    PresetPrompts::askDelete(*prompts_, controller_, salvo);
}

void SalvoSheet::askUpdate(const Salvo &salvo)
{
    PresetPrompts::askUpdate(*prompts_, controller_, salvo);
}

// Asks through the shared confirmation instead of sending the routes from here.
void SalvoSheet::askFire(const Salvo &salvo)
{
    fire_->setFiring(salvo);
}

// Acts on the topmost of the given rows only, and only if it is a preset; headers, footers and
// buttons are ignored. Rows 5 and 3 lead to a question about row 3.
void SalvoSheet::deleteRequested(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = *std::min_element(rows.cbegin(), rows.cend());
    if (first < 0 || first >= model_->rowCount())
        return;
    const Entry &entry = model_->at(first);
    if (entry.kind == Kind::row)
        askDelete(*entry.salvo);
}

void SalvoSheet::showContextMenu(const QPoint &at)
{
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid() || model_->at(index.row()).kind != Kind::row)
        return;
    // A copy, because the menu stays open after this method returns and a refresh may replace the
    // model's entries before an action is chosen.
    const Salvo salvo = *model_->at(index.row()).salvo;
    auto *menu = new QMenu(list_);
    // popup() doesn't wait, so the menu has to delete itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *fire = menu->addAction(SymbolIcon::icon(QStringLiteral("play.fill")), tr("Fire…"), this,
                                    [this, salvo] { askFire(salvo); });
    fire->setEnabled(controller_.isConnected());
    menu->addAction(SymbolIcon::icon(QStringLiteral("pencil")), tr("Rename…"), this,
                    [this, salvo] { startRename(salvo); });
    menu->addAction(SymbolIcon::icon(QStringLiteral("camera.viewfinder")), tr("Update from Current Routing"),
                    this, [this, salvo] { askUpdate(salvo); });
    menu->addSeparator();
    vtDestructiveAction(menu->addAction(SymbolIcon::icon(QStringLiteral("trash")), tr("Delete…"), this,
                                        [this, salvo] { askDelete(salvo); }));
    // The position is in the viewport's coordinates, as a scroll area reports it, so it is mapped
    // from there and not from the list.
    menu->popup(list_->viewport()->mapToGlobal(at));
}

// Gives the keyboard the effect of a click on the current row: a preset expands or closes, and the
// save and new buttons start a new preset. Other kinds do nothing.
void SalvoSheet::activateCurrent()
{
    const QModelIndex index = list_->currentIndex();
    if (!index.isValid())
        return;
    const Entry &entry = model_->at(index.row());
    if (entry.kind == Kind::row)
        toggleExpansion(*entry.salvo);
    else if (entry.kind == Kind::saveButton || entry.kind == Kind::newButton)
        beginNew();
}

// Handles the list's own keys and returns true for them, so the view doesn't act on them as well.
// Everything else goes on to the dialog.
bool SalvoSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            QList<int> rows;
            for (const QModelIndex &index : list_->selectionModel()->selectedRows())
                rows.append(index.row());
            // With nothing selected the current row stands in, so Delete also works after moving
            // by keyboard alone.
            if (rows.isEmpty() && list_->currentIndex().isValid())
                rows.append(list_->currentIndex().row());
            deleteRequested(rows);
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            activateCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_SalvoSheet.cpp"
