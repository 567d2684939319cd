/*
 * Builds the scope tabs and preset chips and keeps them in step with the controller. The
 * constructor lays out the widgets, connects `changed` to refresh() and runs it once; refresh()
 * then hands panel and preset ids to the KeyedWidgets, whose makers are makeTab and makeChip. A
 * click on a tab changes the controller and leaves the tab's look to a later refresh. The tabs
 * exist twice, in a plain row and in a scrolling one, so code that touches tabs has to serve both.
 * The chips find their preset by id in shownSalvos_, which refreshChips() must therefore set
 * first.
 */
#include "ui/presets/ScopeBar.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Divider.h"
#include "ui/design/FirstThatFits.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/UnspokenCaption.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/presets/PresetChip.h"
#include "ui/presets/PresetPrompts.h"
#include "ui/presets/PresetText.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/ScopeTab.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Width and height of the square menu buttons, the same 28 as the least height of a ScopeTab, so
// both line up in one row.
constexpr int railMenuSide = 28;

// The flat plus button whose menu is filled afresh each time it opens.
QToolButton *railMenu(const QString &help, const QString &label, std::function<void(QMenu &)> fill,
                      QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(railMenuSide, railMenuSide);
    button->setIcon(SymbolIcon::icon(QStringLiteral("plus"), SystemColor::secondaryLabel));
    button->setToolTip(help);
    button->setAccessibleName(label);
    button->setPopupMode(QToolButton::InstantPopup);
    vtNoMenuIndicator(button);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // Filling at aboutToShow lets the items follow the panels and presets of that moment. Without
    // the clear, each opening would add a second set of items below the first. The fill function
    // is moved into the connection and lives as long as it does.
    QObject::connect(menu, &QMenu::aboutToShow, button, [menu, fill = std::move(fill)] {
        menu->clear();
        fill(*menu);
    });
    return button;
}

// A scroller as wide as its content where there is room, narrower (and scrollable) where not, and
// never taller than its one line: a plain scroll area asks for room for scroll bars it never shows.
class RailScroller : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // Asks for the full width of the content, so the layout shrinks the scroller only when the bar
    // is short of room. Before a widget is set it falls back to the stock hint.
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    // The width may drop to 40, beyond which the content scrolls, but the height stays that of the
    // content because a single line cannot scroll usefully up or down.
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }
};

// Wraps a finished row in a scroller with hidden bars. The content must already have its layout,
// since its size hint fixes the height here, and the scroller takes ownership of it.
QScrollArea *barlessScroller(QWidget *content, QWidget *parent)
{
    auto *scroller = new RailScroller(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content grow with its layout as tabs are added; otherwise it would keep the size it
    // had when it was set.
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    scroller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroller->setFixedHeight(content->sizeHint().height());
    scroller->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which turns the content's background fill on. With both fills
    // off, the bar's own background shows through.
    content->setAutoFillBackground(false);
    return scroller;
}

} // namespace

// The order of the body matters: the rows, the rail, the hint and the menus must all exist before
// the closing refresh(), which uses them without null checks.
ScopeBar::ScopeBar(RouterController &controller, ScopeBarActions actions, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , actions_(std::move(actions))
    , prompts_(new SheetPresenter(this))
    , fire_(new SalvoFireConfirmation(controller, this))
{
    setObjectName(QStringLiteral("scopeBar"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(12, 0, 12, 0);
    row_->setSpacing(8);
    auto *tick = verticalDivider(this, QFontMetrics(Font::vtSupport()).height());
    // The rail beside it carries the accessible name, so the caption is not read out as well.
    QFont caption = Font::vtFootnote();
    caption.setBold(true);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    auto *landmark =
        new UnspokenCaption(QStringLiteral("PRESETS"), caption, SystemColor::tertiaryLabel, this);
    landmark->setObjectName(QStringLiteral("presetsLandmark"));
    // Cut at the end of the line when space runs short, never pushing the menu away.
    hint_ = new VTElidedLabel(Qt::ElideRight, this);
    hint_->setObjectName(QStringLiteral("presetHint"));
    hint_->setFont(Font::vtFootnote());
    vtForeground(hint_, SystemColor::secondaryLabel);
    presetMenu_ = railMenu(
        tr("Presets"), tr("Preset actions"), [this](QMenu &menu) { fillPresetMenu(menu); }, this);
    presetMenu_->setObjectName(QStringLiteral("presetMenu"));
    // The maker reads tabRows_[row] when a tab is made, not here, so the list may still be empty
    // at this point. It must be filled before the first setKeys, which comes with refresh(). `row`
    // is captured by value because the loop variable is gone by then.
    for (int row = 0; row < 2; ++row)
        tabs_.append(KeyedWidgets([this, row](const QString &key) { return makeTab(key, tabRows_[row]); }));
    // The second row starts without a parent because the scroller adopts it in the next statement.
    tabRows_ = {makeTabRow(this), makeTabRow(nullptr)};
    // Index 0 is the plain row and index 1 the scrolling one. tabs_ and tabRows_ use the same
    // order, and tabs() and panelMenuButton() rely on it when they index by shownIndex().
    auto *fits = new FirstThatFits({tabRows_[0], barlessScroller(tabRows_[1], this)}, this);
    fits->setAccessibleName(tr("Routing scope"));
    fits->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scopeControl_ = fits;
    rail_ = makeRail();
    row_->addWidget(fits);
    row_->addWidget(tick);
    row_->addWidget(landmark);
    row_->addWidget(rail_);
    row_->addWidget(hint_);
    row_->addWidget(presetMenu_);
    // Takes up the spare width at the end, so the items stay together at the leading side.
    row_->addStretch(1);
    connect(&controller_, &RouterController::changed, this, &ScopeBar::refresh);
    refresh();
}

ScopeBar::~ScopeBar() = default;

// Gives the tabs of the arrangement now shown, not of both. The index is clamped to the two rows,
// so -1 gives row 0. The casts hold because makeTab puts nothing but ScopeTab objects into these
// sets.
QList<ScopeTab *> ScopeBar::tabs() const
{
    auto *fits = static_cast<FirstThatFits *>(scopeControl_);
    QList<ScopeTab *> shown;
    for (QWidget *tab : tabs_.at(std::clamp(fits->shownIndex(), 0, int(tabs_.size()) - 1)).widgets())
        shown.append(static_cast<ScopeTab *>(tab));
    return shown;
}

// Both rows have a button of this name, so the search starts from the shown row; searching the
// whole bar could find the one in the other row.
QToolButton *ScopeBar::panelMenuButton() const
{
    auto *fits = static_cast<FirstThatFits *>(scopeControl_);
    return tabRows_.value(std::max(0, fits->shownIndex()))
        ->findChild<QToolButton *>(QStringLiteral("panelMenu"));
}

QList<PresetChip *> ScopeBar::chips() const
{
    QList<PresetChip *> shown;
    for (QWidget *chip : chips_.widgets())
        shown.append(static_cast<PresetChip *>(chip));
    return shown;
}

// Shows either the hint or the rail, never both: with no visible preset the hint names the active
// panel, or stays general for the full router. The chips are updated even when the list is empty,
// so those of the previous scope go away.
void ScopeBar::refresh()
{
    showTabs();
    const QList<Salvo> visible = controller_.visibleSalvos();
    const std::optional<SubPanel> active = controller_.activePanel();
    hint_->setFullText(active ? QStringLiteral("No presets for ") + PresetText::quoted(active->name) +
                               QStringLiteral(" yet")
                              : QStringLiteral("No presets yet"));
    hint_->setVisible(visible.isEmpty());
    refreshChips(visible);
    rail_->setVisible(!visible.isEmpty());
}

// A tab for the full router and one for each virtual panel, each kept while its panel is there:
// renaming or adding a panel leaves the other tabs, an open menu and the keyboard where they are.
void ScopeBar::showTabs()
{
    // The empty key comes first and stands for the full router, so there is a tab even with no
    // panels. Two panels give three keys: the empty one and two ids as text, which makeTab turns
    // back into a QUuid.
    QStringList keys{QString()};
    for (const SubPanel &panel : controller_.panels())
        keys.append(panel.id.toString());
    // Both rows get the same keys, including the one not shown, so a change of width can swap them
    // at once. A row is laid out again only when setKeys returns true.
    for (qsizetype row = 0; row < tabs_.size(); ++row)
        if (tabs_[row].setKeys(keys))
            tabs_[row].placeIn(tabRows_[row]->layout());
}

QWidget *ScopeBar::makeTabRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("tabRow"));
    auto *tabs = new QHBoxLayout(row);
    // With these margins and the 28 high menu button, the row asks for at least 2 + 28 + 2 = 32.
    tabs->setContentsMargins(0, 2, 0, 2);
    tabs->setSpacing(12);
    QToolButton *menu = railMenu(
        tr("Virtual panels"), tr("Virtual panel actions"), [this](QMenu &items) { fillPanelMenu(items); },
        row);
    menu->setObjectName(QStringLiteral("panelMenu"));
    // The menu button goes into the layout before there are any tabs.
    tabs->addWidget(menu);
    return row;
}

KeyedWidgets::Item ScopeBar::makeTab(const QString &key, QWidget *row)
{
    const std::optional<QUuid> id = key.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(key));
    auto *tab = new ScopeTab(id, tr("Full Router"), row);
    tab->setContextMenuPolicy(Qt::CustomContextMenu);
    // Sets the scope in the controller and leaves the tab's look alone; setActive follows from the
    // update function below, so both rows agree with the controller.
    connect(tab, &QAbstractButton::clicked, this, [this, id] { controller_.setActivePanelID(id); });
    connect(tab, &QWidget::customContextMenuRequested, this, [this, tab, id](const QPoint &at) {
        auto *menu = new QMenu(tab);
        // A new menu is made for each request, so it must delete itself on closing or they would
        // pile up under the tab.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillTabMenu(*menu, id);
        menu->popup(tab->mapToGlobal(at));
    });
    return {tab, [this, tab, id] {
                // The name is read from the controller afresh, matched by id, so a renamed panel
                // keeps its tab. If the panel is not found the old name stays. The full router
                // skips this, as its name is fixed.
                if (id)
                    for (const SubPanel &panel : controller_.panels())
                        if (panel.id == *id)
                            tab->setName(panel.name);
                // Compares two optionals: the full router's tab has no id, and it is active
                // exactly when the controller has no active panel either.
                tab->setActive(id == controller_.activePanelID());
            }};
}

// Differs from barlessScroller in leaving the height open: there are no chips yet, and
// refreshChips() sets it on each pass.
QScrollArea *ScopeBar::makeRail()
{
    auto *chips = new QWidget;
    auto *line = new QHBoxLayout(chips);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    auto *scroller = new RailScroller(this);
    scroller->setObjectName(QStringLiteral("presetRail"));
    scroller->setAccessibleName(tr("Presets"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(chips);
    scroller->viewport()->setAutoFillBackground(false);
    chips->setAutoFillBackground(false);
    return scroller;
}

KeyedWidgets::Item ScopeBar::makeChip(const QUuid &id)
{
    // Looks the preset up at each call instead of holding a copy, so the chip gets the current
    // name and routes. An id that is no longer in the list gives a default Salvo rather than a
    // dangling reference.
    const auto salvo = [this, id] {
        const auto found = std::find_if(shownSalvos_.cbegin(), shownSalvos_.cend(),
                                        [&](const Salvo &each) { return each.id == id; });
        return found == shownSalvos_.cend() ? Salvo{} : *found;
    };
    auto *chip = new PresetChip(salvo(), rail_->widget());
    connect(chip, &PresetChip::fireRequested, this, &ScopeBar::askFire);
    connect(chip, &PresetChip::updateRequested, this, &ScopeBar::askUpdate);
    connect(chip, &PresetChip::deleteRequested, this, &ScopeBar::askDelete);
    return {chip, [this, chip, salvo] {
                const Salvo now = salvo();
                chip->setSalvo(now);
                // The form depends on how the preset differs from the routing and on the
                // connection, so it is worked out again here even if the preset itself is
                // unchanged.
                chip->setForm(PresetChip::formFor(controller_.diff(now), controller_.isConnected()));
            }};
}

// A chip for each preset of the scope, kept while the preset is there. A switch of scope starts
// the rail at its first chip.
void ScopeBar::refreshChips(const QList<Salvo> &visible)
{
    // Must come before setKeys, because makeChip looks up its preset in this list.
    shownSalvos_ = visible;
    QStringList ids;
    for (const Salvo &salvo : visible)
        ids.append(salvo.id.toString());
    if (chips_.setKeys(ids))
        chips_.placeIn(rail_->widget()->layout());
    // Compared with the scope of the last pass, so a rename or a routing change within one scope
    // leaves the scroll position alone.
    if (railScope_ != controller_.activePanelID()) {
        railScope_ = controller_.activePanelID();
        rail_->horizontalScrollBar()->setValue(0);
    }
    // Measured after the chips are placed, since their hints decide the height. updateGeometry
    // then makes the bar's layout ask for the rail's new width.
    rail_->setFixedHeight(rail_->widget()->sizeHint().height());
    rail_->updateGeometry();
}

void ScopeBar::fillPanelMenu(QMenu &menu)
{
    menu.addAction(SymbolIcon::icon(QStringLiteral("plus")), tr("New Virtual Panel…"), this, [this] {
        // The host may leave an action unset; calling an empty std::function would throw, so each
        // handler tests it first.
        if (actions_.newPanel)
            actions_.newPanel();
    });
    // With no panels there is nothing to edit, so the menu ends after its first item.
    if (controller_.panels().isEmpty())
        return;
    menu.addAction(SymbolIcon::icon(QStringLiteral("slider.horizontal.3")), tr("Edit Virtual Panels…"), this,
                   [this] {
                       if (actions_.managePanels)
                           actions_.managePanels();
                   });
    // Adds the active panel's own items below a separator. In the full router scope there is no
    // active panel and the menu ends above it.
    if (const std::optional<SubPanel> active = controller_.activePanel()) {
        menu.addSeparator();
        addPanelActions(menu, *active);
    }
}

void ScopeBar::fillTabMenu(QMenu &menu, const std::optional<QUuid> &panelID)
{
    if (!panelID) {
        menu.addAction(SymbolIcon::icon(QStringLiteral("plus")), tr("New Virtual Panel…"), this, [this] {
            if (actions_.newPanel)
                actions_.newPanel();
        });
        return;
    }
    // Looked up when the menu is filled, so the items carry the panel's present name. If no panel
    // has this id, nothing is added.
    for (const SubPanel &panel : controller_.panels()) {
        if (panel.id == *panelID)
            addPanelActions(menu, panel);
    }
}

// Shared by the panel menu and the tab's context menu. The handlers capture the panel by value,
// because the caller's object is gone by the time an item is chosen. Duplicating goes straight to
// the controller, while editing and deleting go to the host.
void ScopeBar::addPanelActions(QMenu &menu, const SubPanel &panel)
{
    const QString name = PresetText::quoted(panel.name);
    menu.addAction(SymbolIcon::icon(QStringLiteral("pencil")),
                   vtLiteralMnemonics(QStringLiteral("Edit ") + name + QStringLiteral("…")), this,
                   [this, panel] {
                       if (actions_.editPanel)
                           actions_.editPanel(panel);
                   });
    menu.addAction(SymbolIcon::icon(QStringLiteral("plus.square.on.square")),
                   vtLiteralMnemonics(QStringLiteral("Duplicate ") + name), this,
                   [this, panel] { controller_.duplicatePanel(panel); });
    QAction *remove = menu.addAction(
        SymbolIcon::icon(QStringLiteral("trash")),
        vtLiteralMnemonics(QStringLiteral("Delete ") + name + QStringLiteral("…")), this, [this, panel] {
            if (actions_.deletePanel)
                actions_.deletePanel(panel);
        });
    vtDestructiveAction(remove);
}

void ScopeBar::fillPresetMenu(QMenu &menu)
{
    menu.addAction(SymbolIcon::icon(QStringLiteral("plus")), tr("Save Current Routing…"), this,
                   [this] { beginNewPreset(); });
    // Tests all presets, not just those of the active scope: a panel without presets still offers
    // the manage item while another scope has some.
    if (controller_.salvos().isEmpty())
        return;
    menu.addAction(SymbolIcon::icon(QStringLiteral("slider.horizontal.3")), tr("Manage Presets…"), this,
                   [this] {
                       if (actions_.managePresets)
                           actions_.managePresets();
                   });
}

void ScopeBar::beginNewPreset()
{
    // Scope, proposed name and message are settled before the prompt opens. If the active scope
    // changes while the user types, the preset is still saved in the scope the message was written
    // for.
    draftScope_ = controller_.activePanelID();
    draftName_ = PresetText::proposedName(controller_.visibleSalvos());
    const QString message = PresetText::newPresetMessage(controller_, draftScope_, false);
    prompts_->present(QStringLiteral("new"), [this, message](QWidget *window) {
        return PresetPrompts::name(
            tr("New Preset"), message, draftName_, [this](const QString &typed) { commitNewPreset(typed); },
            window);
    });
}

void ScopeBar::commitNewPreset(const QString &typed)
{
    // The typed text is kept even when nothing is saved. nameToSave decides on the name: without a
    // result the controller is not called.
    draftName_ = typed;
    if (const std::optional<QString> name = PresetText::nameToSave(controller_.salvos(), draftScope_, typed))
        controller_.saveSalvo(*name, draftScope_);
}

void ScopeBar::askUpdate(const Salvo &salvo)
{
    PresetPrompts::askUpdate(*prompts_, controller_, salvo);
}

void ScopeBar::askDelete(const Salvo &salvo)
{
    PresetPrompts::askDelete(*prompts_, controller_, salvo);
}

void ScopeBar::askFire(const Salvo &salvo)
{
    // One confirmation at a time: a click on another chip while one is open is not taken.
    if (fire_->firing())
        return;
    fire_->setFiring(salvo);
}

#include "moc_ScopeBar.cpp"
