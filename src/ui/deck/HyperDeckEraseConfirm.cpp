/*
 * Runs the sheet that confirms an erase of one deck or a group. The first show reads the plan and
 * freezes which decks are listed and which start ticked; later redraws read the plan again but
 * keep to that list. Signals from the runner, the store, its controllers and the seal watch go
 * through replan to redraw, which recomputes the phrase to type and the parts that depend on it.
 * fire reads the plan once more, compares it with the phrase on screen, and then hands the deck
 * ids to confirm_ at most once before closing the sheet.
 */
#include "ui/deck/HyperDeckEraseConfirm.h"

#include "control/RouterController.h"
#include "erase/runner/DeckSeal.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/DeckSealWatch.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/EraseConfirmRow.h"
#include "ui/deck/EraseSheetFrame.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTSegment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int confirmMinimumWidth = 380;
constexpr int confirmMaximumWidth = 540;
constexpr int deckListHeight = 260;
const QString confirmWarningSymbol = QStringLiteral("exclamationmark.triangle.fill");
} // namespace

// --- Scope

HyperDeckEraseConfirm::Scope HyperDeckEraseConfirm::Scope::ofDeck(const RouterConnection &deck)
{
    Scope scope;
    scope.kind = Kind::deck;
    scope.deck = deck;
    return scope;
}

HyperDeckEraseConfirm::Scope HyperDeckEraseConfirm::Scope::ofGroup(const QString &name, qint64 reach)
{
    Scope scope;
    scope.kind = Kind::group;
    scope.name = name;
    scope.reach = reach;
    return scope;
}

QString HyperDeckEraseConfirm::Scope::subtitle() const
{
    return kind == Kind::deck ? deck.host : name;
}

QString HyperDeckEraseConfirm::Scope::groupName() const
{
    return kind == Kind::group ? name : QString();
}

// --- Rules

bool HyperDeckEraseConfirm::fullyVerified(const DeckSeal &seal)
{
    // The one test behind the row's seal, the phrase's subjects, the Erase Anyway label and the
    // forced set, so they agree.
    return seal.isVerified();
}

QList<ErasePlanRow> HyperDeckEraseConfirm::effective(const QList<ErasePlanRow> &listed,
                                                     const QSet<QUuid> &included)
{
    // Keeps the listed order. A ticked deck that becomes blocked drops out here while its id stays
    // in the caller's set, so it counts again once the block is gone.
    QList<ErasePlanRow> press;
    for (const ErasePlanRow &row : listed)
        if (!row.block && included.contains(row.member.id))
            press << row;
    return press;
}

QList<EraseSubject> HyperDeckEraseConfirm::subjects(const QList<ErasePlanRow> &press)
{
    QList<EraseSubject> made;
    made.reserve(press.size());
    for (const ErasePlanRow &row : press)
        made << EraseSubject{row.member.id, row.member.name, row.member.host, fullyVerified(row.seal)};
    return made;
}

QStringList HyperDeckEraseConfirm::rule(const QList<ErasePlanRow> &press, const QString &groupName)
{
    return ErasePhrase::rule(subjects(press), groupName);
}

QString HyperDeckEraseConfirm::title(const QList<ErasePlanRow> &listed, const QSet<QUuid> &included)
{
    // Three decks listed with one blocked and two ticked read "Erase 2 of 3 decks". A single deck
    // is tested before the all case, so one of one is named by its word instead of counted.
    const QList<ErasePlanRow> press = effective(listed, included);
    const qsizetype n = press.size();
    if (n == 0)
        return QStringLiteral("Erase nothing");
    if (n == 1)
        return QStringLiteral("Erase ") + ErasePhrase::word(subjects(press).first());
    if (n == listed.size())
        return QStringLiteral("Erase all %1 decks").arg(n);
    return QStringLiteral("Erase %1 of %2 decks").arg(n).arg(listed.size());
}

QString HyperDeckEraseConfirm::selectionLine(const QList<ErasePlanRow> &listed, const QSet<QUuid> &included)
{
    // With five listed, one blocked and the four others ticked this reads "All 4 ticked · 1 cannot
    // be erased"; with three ticked it reads "3 of 4 ticked" and the same ending.
    qsizetype unblocked = 0;
    for (const ErasePlanRow &row : listed)
        unblocked += row.block ? 0 : 1;
    const qsizetype blocked = listed.size() - unblocked;
    const qsizetype ticked = effective(listed, included).size();
    QString line =
        ticked == unblocked ? QStringLiteral("All ") : QString::number(ticked) + QStringLiteral(" of ");
    line += QString::number(unblocked) + QStringLiteral(" ticked");
    if (blocked >= 1)
        line += QStringLiteral(" · ") + QString::number(blocked) + QStringLiteral(" cannot be erased");
    return line;
}

bool HyperDeckEraseConfirm::anyway(const QList<ErasePlanRow> &press)
{
    // One deck short of verified is enough, and an empty press gives false.
    return std::ranges::any_of(press, [](const ErasePlanRow &row) { return !fullyVerified(row.seal); });
}

std::optional<EraseBlock::Remedy> HyperDeckEraseConfirm::remedyOf(EraseBlock::Kind kind)
{
    using Kind = EraseBlock::Kind;
    // A kind that breaks out has no remedy, so its row shows the reason without a button.
    switch (kind) {
    case Kind::offline:
        return EraseBlock::Remedy::connect;
    case Kind::wrongUnit:
        return EraseBlock::Remedy::acceptUnit;
    case Kind::alreadyErasing:
        return EraseBlock::Remedy::showRunningErase;
    case Kind::recording:
    case Kind::notSaying:
        return EraseBlock::Remedy::openDeck;
    case Kind::other:
    case Kind::demo:
    case Kind::cameOnline:
        break;
    }
    return std::nullopt;
}

QString HyperDeckEraseConfirm::remedyTitle(EraseBlock::Remedy remedy)
{
    switch (remedy) {
    case EraseBlock::Remedy::connect:
        return QStringLiteral("Connect");
    case EraseBlock::Remedy::acceptUnit:
        return QStringLiteral("Accept Unit");
    case EraseBlock::Remedy::showRunningErase:
        return QStringLiteral("Show Erase");
    case EraseBlock::Remedy::openDeck:
        break;
    }
    return QStringLiteral("Open Deck");
}

QList<VTSegment::Item> HyperDeckEraseConfirm::filesystemChoices()
{
    // These strings are also the stored preference values, compared letter for letter in
    // filesystemOf and filesystemNote.
    return {{QStringLiteral("HFS+"), QStringLiteral("HFS+")},
            {QStringLiteral("exFAT"), QStringLiteral("exFAT")}};
}

HyperDeckFormatter::Filesystem HyperDeckEraseConfirm::filesystemOf(const QString &raw)
{
    // Any text other than exactly HFS+ means exFAT, the same default the preference reads use.
    return raw == u"HFS+" ? HyperDeckFormatter::Filesystem::hfs : HyperDeckFormatter::Filesystem::exfat;
}

QString HyperDeckEraseConfirm::filesystemNote(const QString &raw)
{
    return raw == u"HFS+" ? QStringLiteral("The Mac format. Mounts on macOS; Windows will not read it.")
                          : QStringLiteral("Mounts on macOS and Windows both.");
}

// --- The sheet

HyperDeckEraseConfirm::HyperDeckEraseConfirm(const Scope &scope, Plan plan, Confirm confirm, Remedy remedy,
                                             QWidget *parent)
    : QDialog(parent)
    , scope_(scope)
    , plan_(std::move(plan))
    , confirm_(std::move(confirm))
    , remedy_(std::move(remedy))
    , replanTurn_(this, [this] {
        // A change can arrive before the first show, when no deck order is frozen yet; the first
        // show draws anyway.
        if (opened_)
            redraw();
    })
{
    setObjectName(QStringLiteral("hyperDeckEraseConfirm"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(confirmMinimumWidth);
    setMaximumWidth(confirmMaximumWidth);
    resize(460, height());
    // Must come before the connections below, whose preference handler uses filesystem_ and note_.
    build();
    connect(&HyperDeckEraseRunner::shared(), &HyperDeckEraseRunner::changed, this,
            &HyperDeckEraseConfirm::replan);
    // The segment and its note follow the stored preference, so a choice made elsewhere shows here
    // too.
    connect(&Prefs::shared(), &Prefs::changed, this, [this](const QString &key) {
        if (key == filesystemKey) {
            const QString raw = Prefs::shared().text(filesystemKey, QStringLiteral("exFAT"));
            filesystem_->setValue(raw);
            DeckStyle::setText(note_, filesystemNote(raw));
        }
    });
}

HyperDeckEraseConfirm::~HyperDeckEraseConfirm() = default;

void HyperDeckEraseConfirm::build()
{
    setWindowTitle(QStringLiteral("Erase"));
    auto *stack = new QVBoxLayout(this);
    const int inset = EraseSheetFrame::inset;
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(12);

    title_ = EraseSheetFrame::title(QString(), this);
    subtitle_ = new QLabel(scope_.subtitle(), this);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(DeckStyle::monospaced(Font::vtBody()));
    subtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DeckStyle::setInk(subtitle_, SystemColor::secondaryLabel);
    subtitle_->setVisible(!scope_.subtitle().isEmpty());
    stack->addLayout(EraseSheetFrame::header(this, title_, subtitle_));

    auto *warning =
        new QLabel(QStringLiteral("This permanently erases the media. It cannot be undone."), this);
    QFont support = Font::vtSupport();
    support.setWeight(QFont::DemiBold);
    warning->setFont(support);
    warning->setWordWrap(true);
    DeckStyle::setInk(warning, VTColor::fault);
    stack->addWidget(warning);

    riskSlot_ = new QVBoxLayout;
    riskSlot_->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(riskSlot_);

    selectionRow_ = new QWidget(this);
    auto *selection = new QHBoxLayout(selectionRow_);
    selection->setContentsMargins(0, 0, 0, 0);
    selection_ = DeckStyle::footnote(QString(), SystemColor::secondaryLabel, selectionRow_);
    selection_->setWordWrap(false);
    selection->addWidget(selection_);
    selection->addSpacing(8);
    selection->addStretch(1);
    all_ = new QPushButton(QStringLiteral("All"), selectionRow_);
    none_ = new QPushButton(QStringLiteral("None"), selectionRow_);
    for (QPushButton *button : {all_, none_}) {
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setFont(Font::vtFootnote());
        button->setFixedWidth(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 16);
        selection->addWidget(button);
    }
    connect(all_, &QPushButton::clicked, this, [this] {
        // Taken from the decks shown now, so All never ticks a blocked deck.
        QSet<QUuid> unblocked;
        for (const ErasePlanRow &row : shown_)
            if (!row.block)
                unblocked.insert(row.member.id);
        setIncluded(unblocked);
    });
    connect(none_, &QPushButton::clicked, this, [this] { setIncluded({}); });
    stack->addWidget(selectionRow_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setMaximumHeight(deckListHeight);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(list);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    // The trailing stretch keeps the rows at the top; freeze inserts in front of it.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(list);
    stack->addWidget(scroll_);

    gate_ = new QWidget(this);
    auto *gate = new QVBoxLayout(gate_);
    gate->setContentsMargins(0, 0, 0, 0);
    gate->setSpacing(6);
    // Inside gate_, so the notice of a changed plan hides with the phrase field when there is
    // nothing to erase.
    changedSlot_ = new QVBoxLayout;
    changedSlot_->setContentsMargins(0, 0, 0, 0);
    gate->addLayout(changedSlot_);
    prompt_ = new QLabel(gate_);
    prompt_->setTextFormat(Qt::PlainText);
    prompt_->setWordWrap(true);
    prompt_->setFont(Font::vtSupport());
    DeckStyle::setInk(prompt_, SystemColor::secondaryLabel);
    gate->addWidget(prompt_);
    phrase_ = new QLineEdit(gate_);
    phrase_->setObjectName(QStringLiteral("erasePhrase"));
    phrase_->setFont(DeckStyle::monospaced(Font::vtBody()));
    gate->addWidget(phrase_);
    // Runs for clear() too, which is how a refused press empties typed_.
    connect(phrase_, &QLineEdit::textChanged, this, [this](const QString &text) {
        typed_ = text;
        showPhraseState();
    });
    // Return reaches fire even while the Erase button is disabled, so fire has to check the phrase
    // itself.
    connect(phrase_, &QLineEdit::returnPressed, this, &HyperDeckEraseConfirm::fire);
    gate->addSpacing(6);
    auto *legend = new QLabel(QStringLiteral("FORMAT AS"), gate_);
    vtLegendStyle(legend, SystemColor::secondaryLabel);
    gate->addWidget(legend);
    filesystem_ = new VTSegment(QStringLiteral("Format as"), filesystemChoices(), gate_);
    filesystem_->setUniformWidth(0);
    filesystem_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QString raw = Prefs::shared().text(filesystemKey, QStringLiteral("exFAT"));
    filesystem_->setValue(raw);
    // The choice goes to the preference alone; the Prefs handler in the constructor brings the
    // note up to date.
    connect(filesystem_, &VTSegment::chosen, this,
            [](const QString &value) { Prefs::shared().setText(filesystemKey, value); });
    gate->addWidget(filesystem_);
    note_ = DeckStyle::footnote(filesystemNote(raw), SystemColor::secondaryLabel, gate_);
    gate->addWidget(note_);
    stack->addWidget(gate_);

    empty_ = DeckStyle::footnote(QString(), SystemColor::secondaryLabel, this);
    stack->addWidget(empty_);

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    erase_ = new QPushButton(QStringLiteral("Erase"), this);
    // No button is the default: only Return in the phrase field fires.
    vtGlassButtonStyle(erase_, true, VTColor::fault);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(erase_, &QPushButton::clicked, this, &HyperDeckEraseConfirm::fire);
    stack->addLayout(EraseSheetFrame::closingRow(cancel_, erase_));
}

void HyperDeckEraseConfirm::follow(ConnectionStore &store)
{
    store_ = &store;
    // This may run more than once, since freeze calls it again; followed_ keeps a repeated call
    // from connecting twice.
    if (!followed_.contains(&store)) {
        followed_.insert(&store);
        connect(&store, &ConnectionStore::connectionsChanged, this, &HyperDeckEraseConfirm::replan);
        // The phrase and the button follow what the offload vouches for, read from its own devices.
        sealWatch_ = new DeckSealWatch(store, this);
        connect(sealWatch_, &DeckSealWatch::changed, this, &HyperDeckEraseConfirm::replan);
    }
    // shown_ is empty until freeze fills it, so a call before the first show gives no hosts and no
    // controllers.
    QStringList hosts;
    for (const ErasePlanRow &row : shown_) {
        hosts << row.member.host;
        if (RouterController *controller = store.controller(row.member))
            follow(*controller);
    }
    if (sealWatch_)
        sealWatch_->setHosts(hosts);
}

void HyperDeckEraseConfirm::follow(RouterController &controller)
{
    if (followed_.contains(&controller))
        return;
    followed_.insert(&controller);
    connect(&controller, &RouterController::changed, this, &HyperDeckEraseConfirm::replan);
    // Forgets the address, so that a new controller that happens to be allocated there is followed
    // and not taken for the old one.
    connect(&controller, &QObject::destroyed, this, [this, &controller] { followed_.remove(&controller); });
}

void HyperDeckEraseConfirm::replan()
{
    replanTurn_.request();
}

void HyperDeckEraseConfirm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Frozen once: showing the sheet again redraws it but keeps its list and ticks.
    if (!opened_) {
        opened_ = true;
        freeze(plan_ ? plan_() : QList<ErasePlanRow>{});
    }
    redraw();
    phrase_->setFocus();
}

void HyperDeckEraseConfirm::freeze(const QList<ErasePlanRow> &rows)
{
    order_.clear();
    included_.clear();
    for (const ErasePlanRow &row : rows) {
        // A deck the plan names twice gets one row; the first entry decides its starting tick.
        if (order_.contains(row.member.id))
            continue;
        order_ << row.member.id;
        // A deck blocked at opening starts unticked and stays so when its block clears, until the
        // operator ticks it.
        if (!row.block)
            included_.insert(row.member.id);
        auto *widget = new EraseConfirmRow(row.member.id, rowsLayout_->parentWidget());
        widget->onToggle = [this](const QUuid &id) { toggle(id); };
        widget->onRemedy = [this](const QUuid &id) { offerRemedy(id); };
        // In front of the stretch: the first row finds one item and goes to 0, the second finds
        // two and goes to 1.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, widget);
        rowWidgets_.insert(row.member.id, widget);
    }
    // Has to be set before follow, which takes the hosts and controllers from shown_.
    shown_ = listed(rows);
    if (store_)
        follow(*store_);
    chainTabs();
}

QList<ErasePlanRow> HyperDeckEraseConfirm::listed(const QList<ErasePlanRow> &rows) const
{
    // With A, B, C frozen and a plan of C, A, D this returns A, C: the order holds, the newcomer D
    // is left out, and the missing B returns when the plan has it again. The pointers refer into
    // rows, so the entries are copied out before returning.
    QHash<QUuid, const ErasePlanRow *> byID;
    byID.reserve(rows.size());
    for (const ErasePlanRow &row : rows)
        byID.insert(row.member.id, &row);
    QList<ErasePlanRow> kept;
    kept.reserve(order_.size());
    for (const QUuid &id : order_)
        if (const ErasePlanRow *row = byID.value(id))
            kept << *row;
    return kept;
}

void HyperDeckEraseConfirm::redraw()
{
    ++redraws_;
    shown_ = opened_ && plan_ ? listed(plan_()) : QList<ErasePlanRow>{};
    const QList<ErasePlanRow> press = effective(shown_, included_);
    // The phrase the operator is now asked for. fire later compares it with a fresh one, so it has
    // to change with the screen.
    drawn_ = rule(press, scope_.groupName());

    DeckStyle::setText(title_, title(shown_, included_));
    showRisk();
    qsizetype unblocked = 0;
    for (const ErasePlanRow &row : shown_)
        unblocked += row.block ? 0 : 1;
    // All and None need at least two erasable decks to be of use; with fewer the row is hidden.
    selectionRow_->setVisible(unblocked >= 2);
    if (unblocked >= 2) {
        DeckStyle::setText(selection_, selectionLine(shown_, included_));
        all_->setEnabled(press.size() < unblocked);
        none_->setEnabled(!press.isEmpty());
    }
    showRows(shown_);

    // Nothing to erase removes the phrase field, the format choice and the Erase button together.
    const bool pressing = !press.isEmpty();
    gate_->setVisible(pressing);
    empty_->setVisible(!pressing);
    erase_->setVisible(pressing);
    if (pressing) {
        const QString prompt = ErasePhrase::prompt(drawn_);
        DeckStyle::setText(prompt_, prompt);
        phrase_->setAccessibleName(prompt);
        const bool forcing = anyway(press);
        // The null icon covers the first draw, when eraseAnyway_ may already equal forcing and the
        // button still lacks its symbol.
        if (forcing != eraseAnyway_ || erase_->icon().isNull()) {
            eraseAnyway_ = forcing;
            erase_->setText(forcing ? QStringLiteral("Erase Anyway") : QStringLiteral("Erase"));
            erase_->setIcon(
                SymbolIcon::icon(forcing ? confirmWarningSymbol : QStringLiteral("trash"), Qt::white));
        }
    } else {
        DeckStyle::setText(empty_,
                           unblocked >= 1
                               ? QStringLiteral("No decks are ticked, so this would erase nothing.")
                               : QStringLiteral("None of these decks can be erased right now."));
    }
    // Last, because drawn_ may have changed under text already typed, and the button must follow
    // the new phrase.
    showPhraseState();
}

void HyperDeckEraseConfirm::showRows(const QList<ErasePlanRow> &rows)
{
    // Rows missing from the plan are hidden below, not deleted, so a returning deck finds its
    // widget.
    QSet<QUuid> present;
    for (const ErasePlanRow &row : rows) {
        present.insert(row.member.id);
        EraseConfirmRow *widget = rowWidgets_.value(row.member.id);
        if (!widget)
            continue;
        EraseConfirmRow::Look look;
        look.name = row.member.name;
        look.host = row.member.host;
        look.blocked = row.block.has_value();
        look.ticked = included_.contains(row.member.id);
        look.verified = fullyVerified(row.seal);
        if (row.block) {
            look.line = row.block->sentence();
            // Without a remedy_ callback the title stays empty, so no button appears that would do
            // nothing.
            if (const auto remedy = remedyOf(row.block->kind); remedy && remedy_)
                look.remedy = remedyTitle(*remedy);
        } else {
            look.line = row.seal.counts().value_or(row.seal.headline());
        }
        widget->show(look);
        // isHidden tells of the row itself; isVisible would also be false while the sheet is not
        // on screen.
        if (widget->isHidden())
            widget->setVisible(true);
    }
    for (auto it = rowWidgets_.cbegin(); it != rowWidgets_.cend(); ++it)
        if (!present.contains(it.key()) && !it.value()->isHidden())
            it.value()->setVisible(false);
}

void HyperDeckEraseConfirm::showRisk()
{
    const auto risk = EraseArithmetic::build(shown_, included_).atRisk();
    std::optional<std::pair<QString, QString>> wanted;
    if (risk)
        wanted = std::pair{risk->headline, risk->detail};
    // The notice is rebuilt just when its texts differ, not on each redraw; the comparison also
    // covers a risk that appears or goes.
    if (wanted == riskShown_)
        return;
    riskShown_ = wanted;
    delete risk_;
    risk_ = nullptr;
    if (wanted) {
        risk_ = new VTNotice(VTNotice::Level::warning, wanted->first, wanted->second, confirmWarningSymbol,
                             nullptr, this);
        riskSlot_->addWidget(risk_);
    }
}

void HyperDeckEraseConfirm::showChanged()
{
    delete changedNotice_;
    changedNotice_ = nullptr;
    if (changed_) {
        changedNotice_ = new VTNotice(VTNotice::Level::warning, *changed_, std::nullopt, confirmWarningSymbol,
                                      nullptr, gate_);
        changedNotice_->setObjectName(QStringLiteral("eraseChanged"));
        changedSlot_->addWidget(changedNotice_);
    }
}

void HyperDeckEraseConfirm::showPhraseState()
{
    // Runs on each change of the text and at the end of each redraw. It controls the button alone;
    // fire decides for itself.
    const bool matched = ErasePhrase::matches(typed_, drawn_);
    if (erase_->isEnabled() != matched)
        erase_->setEnabled(matched);
    const QString hint =
        matched ? QStringLiteral("Erases the media") : QStringLiteral("Type the phrase above to enable this");
    if (erase_->accessibleDescription() != hint)
        erase_->setAccessibleDescription(hint);
}

void HyperDeckEraseConfirm::toggle(const QUuid &id)
{
    // A click can come for a deck that has left the list or is blocked; its tick then stays as it
    // is.
    const auto row = std::ranges::find_if(shown_, [&](const ErasePlanRow &r) { return r.member.id == id; });
    if (row == shown_.end() || row->block)
        return;
    QSet<QUuid> next = included_;
    if (!next.remove(id))
        next.insert(id);
    setIncluded(next);
}

void HyperDeckEraseConfirm::setIncluded(const QSet<QUuid> &included)
{
    included_ = included;
    // The operator's own choice retires the notice of a changed plan.
    if (changed_) {
        changed_.reset();
        showChanged();
    }
    redraw();
}

void HyperDeckEraseConfirm::offerRemedy(const QUuid &id)
{
    if (!remedy_)
        return;
    for (const ErasePlanRow &row : shown_) {
        if (row.member.id != id || !row.block)
            continue;
        // Worked out from the block as last drawn, so the action matches the title on the button.
        if (const auto remedy = remedyOf(row.block->kind))
            remedy_(*remedy, row.member);
        return;
    }
}

void HyperDeckEraseConfirm::chainTabs()
{
    // Starts at the phrase field, where showEvent puts the focus. Hidden checkboxes and remedy
    // buttons are included, as Qt skips them when tabbing and they may appear later.
    QList<QWidget *> chain{phrase_};
    for (const QUuid &id : order_)
        if (EraseConfirmRow *row = rowWidgets_.value(id)) {
            chain << row->checkBox();
            chain << row->remedyButton();
        }
    chain << all_ << none_;
    for (QAbstractButton *segment : filesystem_->segments())
        chain << segment;
    chain << cancel_ << erase_;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

QList<EraseConfirmRow *> HyperDeckEraseConfirm::rows() const
{
    QList<EraseConfirmRow *> made;
    for (const QUuid &id : order_)
        made << rowWidgets_.value(id);
    return made;
}

void HyperDeckEraseConfirm::fire()
{
    if (fired_ || !opened_ || !plan_)
        return;
    // Kept as it was on screen while the plan is read afresh: if B has become blocked since A and
    // B were drawn, the live phrase covers A alone, and press weighs the typed text against both.
    const QStringList drawn = drawn_;
    const QList<ErasePlanRow> rows = listed(plan_());
    const QList<ErasePlanRow> press = effective(rows, included_);
    if (press.isEmpty())
        return;
    const QStringList live = rule(press, scope_.groupName());
    const ErasePhrase::Press decided = ErasePhrase::press(typed_, drawn, live);
    switch (decided.kind) {
    case ErasePhrase::Press::Kind::mismatch:
        return;
    case ErasePhrase::Press::Kind::refused:
        changed_ = decided.text;
        showChanged();
        // Clearing empties typed_ through textChanged, so the phrase must be typed again before
        // the next try.
        phrase_->clear();
        phrase_->setFocus();
        // Puts the new plan on screen and updates drawn_; without it the next press would be
        // compared with the stale phrase.
        redraw();
        return;
    case ErasePhrase::Press::Kind::proceed:
        break;
    }
    // Set before confirm_ runs, so a press arriving while it works cannot confirm again.
    fired_ = true;
    // Built from the fresh press and not from included_, which may hold blocked decks. With A
    // verified and B not, included is A and B, and forced is B.
    QSet<QUuid> included;
    QSet<QUuid> forced;
    for (const ErasePlanRow &row : press) {
        included.insert(row.member.id);
        if (!fullyVerified(row.seal))
            forced.insert(row.member.id);
    }
    const QString raw = Prefs::shared().text(filesystemKey, QStringLiteral("exFAT"));
    // confirm_ may delete this sheet; the guarded pointer then turns null and accept is skipped.
    // No member is read between the call and that check.
    const QPointer<HyperDeckEraseConfirm> alive(this);
    if (confirm_)
        confirm_(filesystemOf(raw), included, forced, typed_.trimmed());
    if (alive)
        accept();
}

#include "moc_HyperDeckEraseConfirm.cpp"
