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
    QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }
};

QScrollArea *barlessScroller(QWidget *content, QWidget *parent)
{
    auto *scroller = new RailScroller(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(content);
    scroller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    scroller->setFixedHeight(content->sizeHint().height());
    scroller->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroller;
}

} // namespace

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
    row_->addWidget(tick);
    row_->addWidget(landmark);
    row_->addWidget(hint_);
    row_->addWidget(presetMenu_);
    row_->addStretch(1);
    connect(&controller_, &RouterController::changed, this, &ScopeBar::refresh);
    refresh();
}

ScopeBar::~ScopeBar() = default;

QList<ScopeTab *> ScopeBar::tabs() const
{
    auto *fits = static_cast<FirstThatFits *>(scopeControl_);
    return tabRows_.value(std::max(0, fits->shownIndex()))->findChildren<ScopeTab *>();
}

QToolButton *ScopeBar::panelMenuButton() const
{
    auto *fits = static_cast<FirstThatFits *>(scopeControl_);
    return tabRows_.value(std::max(0, fits->shownIndex()))
        ->findChild<QToolButton *>(QStringLiteral("panelMenu"));
}

void ScopeBar::refresh()
{
    if (controller_.panels() != shownPanels_ || !scopeControl_)
        rebuildTabs();
    for (ScopeTab *tab : scopeControl_->findChildren<ScopeTab *>())
        tab->setActive(tab->panelID() == controller_.activePanelID());
    const QList<Salvo> visible = controller_.visibleSalvos();
    const std::optional<SubPanel> active = controller_.activePanel();
    hint_->setFullText(active ? QStringLiteral("No presets for ") + PresetText::quoted(active->name) +
                               QStringLiteral(" yet")
                              : QStringLiteral("No presets yet"));
    hint_->setVisible(visible.isEmpty());
    if (!railMade_ || railScope_ != controller_.activePanelID())
        rebuildRail(visible);
    refreshChips(visible);
    rail_->setVisible(!visible.isEmpty());
}

void ScopeBar::rebuildTabs()
{
    shownPanels_ = controller_.panels();
    QWidget *old = scopeControl_;
    tabRows_ = {makeTabRow(this), makeTabRow(nullptr)};
    auto *fits = new FirstThatFits({tabRows_[0], barlessScroller(tabRows_[1], this)}, this);
    fits->setAccessibleName(tr("Routing scope"));
    fits->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (old) {
        delete row_->replaceWidget(old, fits); // the layout hands back the old widget's item
        old->deleteLater();
    } else {
        row_->insertWidget(0, fits);
    }
    scopeControl_ = fits;
}

QWidget *ScopeBar::makeTabRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("tabRow"));
    auto *tabs = new QHBoxLayout(row);
    tabs->setContentsMargins(0, 2, 0, 2);
    tabs->setSpacing(12);
    QList<std::pair<std::optional<QUuid>, QString>> entries{{std::nullopt, tr("Full Router")}};
    for (const SubPanel &panel : shownPanels_)
        entries.append({panel.id, panel.name});
    for (const auto &[id, name] : entries) {
        auto *tab = new ScopeTab(id, name, row);
        tab->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tab, &QAbstractButton::clicked, this, [this, id] { controller_.setActivePanelID(id); });
        connect(tab, &QWidget::customContextMenuRequested, this, [this, tab, id](const QPoint &at) {
            auto *menu = new QMenu(tab);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            fillTabMenu(*menu, id);
            menu->popup(tab->mapToGlobal(at));
        });
        tabs->addWidget(tab);
    }
    QToolButton *menu = railMenu(
        tr("Virtual panels"), tr("Virtual panel actions"), [this](QMenu &items) { fillPanelMenu(items); },
        row);
    menu->setObjectName(QStringLiteral("panelMenu"));
    tabs->addWidget(menu);
    return row;
}

void ScopeBar::rebuildRail(const QList<Salvo> &visible)
{
    // A new scroller for each scope, so that a switch starts at the first chip.
    railMade_ = true;
    railScope_ = controller_.activePanelID();
    QScrollArea *old = rail_;
    auto *chips = new QWidget;
    auto *line = new QHBoxLayout(chips);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    chips_.clear();
    for (const Salvo &salvo : visible) {
        auto *chip = new PresetChip(salvo, chips);
        connect(chip, &PresetChip::fireRequested, this, &ScopeBar::askFire);
        connect(chip, &PresetChip::updateRequested, this, &ScopeBar::askUpdate);
        connect(chip, &PresetChip::deleteRequested, this, &ScopeBar::askDelete);
        line->addWidget(chip);
        chips_.append(chip);
    }
    auto *scroller = new RailScroller(this);
    scroller->setObjectName(QStringLiteral("presetRail"));
    scroller->setAccessibleName(tr("Presets"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(chips);
    scroller->setFixedHeight(chips->sizeHint().height());
    scroller->viewport()->setAutoFillBackground(false);
    chips->setAutoFillBackground(false);
    if (old) {
        delete row_->replaceWidget(old, scroller); // the layout hands back the old widget's item
        old->deleteLater();
    } else {
        row_->insertWidget(row_->indexOf(hint_), scroller);
    }
    rail_ = scroller;
}

void ScopeBar::refreshChips(const QList<Salvo> &visible)
{
    bool same = visible.size() == chips_.size();
    for (qsizetype i = 0; same && i < visible.size(); ++i)
        same = chips_[i]->salvo().id == visible[i].id;
    if (!same) {
        const int at = rail_->horizontalScrollBar()->value();
        rebuildRail(visible);
        rail_->horizontalScrollBar()->setValue(at);
    }
    const bool connected = controller_.isConnected();
    for (qsizetype i = 0; i < visible.size(); ++i) {
        chips_[i]->setSalvo(visible[i]);
        chips_[i]->setForm(PresetChip::formFor(controller_.diff(visible[i]), connected));
    }
    rail_->setFixedHeight(rail_->widget()->sizeHint().height());
    rail_->updateGeometry();
}

void ScopeBar::fillPanelMenu(QMenu &menu)
{
    menu.addAction(SymbolIcon::icon(QStringLiteral("plus")), tr("New Virtual Panel…"), this, [this] {
        if (actions_.newPanel)
            actions_.newPanel();
    });
    if (controller_.panels().isEmpty())
        return;
    menu.addAction(SymbolIcon::icon(QStringLiteral("slider.horizontal.3")), tr("Edit Virtual Panels…"), this,
                   [this] {
                       if (actions_.managePanels)
                           actions_.managePanels();
                   });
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
    for (const SubPanel &panel : controller_.panels()) {
        if (panel.id == *panelID)
            addPanelActions(menu, panel);
    }
}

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
