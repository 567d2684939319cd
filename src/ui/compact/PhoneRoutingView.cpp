/*
 * Builds the compact routing screen once and then keeps it in step with the controller. Each
 * controller change first runs the watches, which may open the source sheet or clear the filter
 * and refusal, and then refreshes the strip, the fan-out header and the rows. Taps and picks go
 * the other way, into controller calls or a sheet. The filter text and the current refusal are the
 * view's own state, and a change to either needs a row rebuild after it.
 */
#include "ui/compact/PhoneRoutingView.h"

#include "control/RouterController.h"
#include "core/ClockTimer.h"
#include "ui/compact/PhoneChip.h"
#include "ui/compact/PhoneElidedLabel.h"
#include "ui/compact/PhonePortFilterField.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRoutingRules.h"
#include "ui/compact/PhoneSourceSheet.h"
#include "ui/compact/PhoneTakeDock.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/LevelTint.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTSegment.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Plain text keeps a panel name that holds markup from being rendered as rich text.
QLabel *footnote(const QString &text, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    QFont font = Font::vtFootnote();
    font.setWeight(weight);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Destination 7 gives "pick:7" and a pick without a destination gives "pick:-1". sourcePick reads
// the number back, so the two must agree on the prefix.
QString pickIdentity(std::optional<int> destination)
{
    return QStringLiteral("pick:") + QString::number(destination.value_or(-1));
}
} // namespace

// The column is filled in the order its parts stand from top to bottom, and the model exists
// before the list that shows it. The controller is connected after the widgets are made, and the
// closing refresh fills them without running the watches.
PhoneRoutingView::PhoneRoutingView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , refusalTimer_(new ClockTimer(refusalMs, ClockTimer::Kind::singleShot, this))
    , sheets_(new SheetPresenter(this))
    , pendingSeen_(controller.pendingDestination())
    , directionSeen_(controller.routingDirection())
    , panelSeen_(controller.activePanelID())
    , model_(new PhonePortRowModel(this))
{
    setObjectName(QStringLiteral("phoneRoutingView"));
    // Nothing inside keeps room for the host's control bar.
    EnvScope::publish(this, EnvKey::controlBarClearance, 0.0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeChipRow());
    column->addWidget(makeLevelRow());
    filterBox_ = new QWidget(this);
    auto *filterRow = new QVBoxLayout(filterBox_);
    filterRow->setContentsMargins(16, 4, 16, 6);
    filterField_ = new PhonePortFilterField(tr("Filter destinations or sources"), filterBox_);
    filterRow->addWidget(filterField_);
    column->addWidget(filterBox_);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    followAppearance(divider, [divider] {
        QPalette line = divider->palette();
        line.setColor(QPalette::WindowText, DesignEnv::current().color(SystemColor::separator, 0.5));
        divider->setPalette(line);
    });
    divider_ = divider;
    column->addWidget(divider_);
    // The fan-out header stays above the scrolling rows.
    column->addWidget(makeFanOutHeader());
    // Page 0 is the list and page 1 the empty state; rebuildRows selects them by these numbers, so
    // the order of adding matters.
    listStack_ = new QStackedLayout;
    list_ = new PhonePortList(model_, this);
    list_->setObjectName(QStringLiteral("phoneDestinationList"));
    list_->setAccessibleName(tr("Destinations"));
    listStack_->addWidget(list_);
    listStack_->addWidget(makeEmptyState());
    column->addLayout(listStack_, 1);
    dock_ = new PhoneTakeDock(controller_, this);
    column->addWidget(dock_);

    connect(filterField_, &PhonePortFilterField::textChanged, this, [this](const QString &text) {
        filterText_ = text;
        rebuildRows();
    });
    // A tap or a panel change can drop the refusal without stopping the timer, so it may fire with
    // nothing left to clear.
    connect(refusalTimer_, &ClockTimer::timeout, this, [this] {
        if (!refusal_)
            return;
        refusal_.reset();
        rebuildRows();
    });
    connect(&controller_, &RouterController::changed, this, &PhoneRoutingView::controllerChanged);
    refresh();
}

PhoneRoutingView::~PhoneRoutingView() = default;

// All chips are built up front, and refreshStrip shows or hides them. The panel chip is a button
// without text of its own: its labels sit in a layout on it, so it needs the accessible name that
// refreshStrip sets.
QWidget *PhoneRoutingView::makeChipRow()
{
    chipRow_ = new QWidget(this);
    chipRow_->setMinimumHeight(44);
    auto *row = new QHBoxLayout(chipRow_);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    panelChip_ = new QPushButton(chipRow_);
    panelChip_->setObjectName(QStringLiteral("panelChip"));
    auto *label = new QHBoxLayout(panelChip_);
    label->setContentsMargins(10, 0, 8, 0);
    label->setSpacing(5);
    auto *lead = footnote(tr("Panel:"), panelChip_);
    vtForeground(lead, SystemColor::secondaryLabel);
    label->addWidget(lead);
    panelName_ = footnote(QString(), panelChip_, QFont::DemiBold);
    label->addWidget(panelName_);
    label->addWidget(
        new SymbolView(QStringLiteral("xmark.circle.fill"), 11, SystemColor::secondaryLabel, panelChip_));
    panelChip_->setMinimumHeight(30);
    vtGlassButtonStyle(panelChip_, false);
    connect(panelChip_, &QPushButton::clicked, &controller_,
            [this] { controller_.setActivePanelID(std::nullopt); });
    row->addWidget(panelChip_);
    directChip_ = new PhoneChip(QStringLiteral("bolt.fill"), tr("Direct"),
                                tr("Direct mode — a tap routes immediately"), chipRow_);
    row->addWidget(directChip_);
    breakawayChip_ = new PhoneChip(QStringLiteral("scissors"), tr("Breakaway"),
                                   tr("Breakaway armed — takes apply to this level only"), chipRow_);
    row->addWidget(breakawayChip_);
    row->addStretch(1);
    return chipRow_;
}

QWidget *PhoneRoutingView::makeLevelRow()
{
    levelRow_ = new QWidget(this);
    levelRow_->setMinimumHeight(44);
    auto *row = new QHBoxLayout(levelRow_);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    levels_ = new VTSegment(tr("Level"), {}, levelRow_);
    levels_->setObjectName(QStringLiteral("levelPicker"));
    // The picker reports a position, not a level index. With level indexes 0 and 2, segment 1
    // picks level 2; a position outside the list is ignored.
    connect(levels_, &VTSegment::picked, this, [this](int segment) {
        if (segment >= 0 && segment < levelIndexes_.size())
            pickLevel(levelIndexes_[segment]);
    });
    row->addWidget(levels_);
    row->addStretch(1);
    follow_ = new QPushButton(levelRow_);
    follow_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    follow_->setObjectName(QStringLiteral("followButton"));
    follow_->setMinimumHeight(30);
    // The button toggles: with nothing armed it arms the primary level, otherwise it clears the
    // armed levels.
    connect(follow_, &QPushButton::clicked, &controller_, [this] {
        if (controller_.breakawayLevels().isEmpty())
            controller_.setBreakawayLevels({controller_.primaryLevel()});
        else
            controller_.setBreakawayLevels({});
    });
    row->addWidget(follow_);
    return levelRow_;
}

// Holds two wordings side by side: lead, source name and tail for a chosen source, or a request to
// choose one. refreshFanOut shows one of them, and a click opens the sheet without a destination
// in either case.
QWidget *PhoneRoutingView::makeFanOutHeader()
{
    fanOut_ = new QPushButton(this);
    fanOut_->setObjectName(QStringLiteral("fanOutHeader"));
    fanOut_->setFlat(true);
    fanOut_->setMinimumHeight(44);
    fanOut_->setAccessibleDescription(tr("Choose a different source to send"));
    fanOut_->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-bottom: 1px solid palette(mid); "
                       "background: palette(window); text-align: left; }"));
    auto *row = new QHBoxLayout(fanOut_);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(5);
    row->addWidget(
        new SymbolView(QStringLiteral("arrow.turn.down.right"), 11, SystemColor::secondaryLabel, fanOut_));
    fanOutLead_ = footnote(tr("Sending"), fanOut_);
    vtForeground(fanOutLead_, SystemColor::secondaryLabel);
    row->addWidget(fanOutLead_);
    QFont bold = Font::vtFootnote();
    bold.setBold(true);
    fanOutSource_ = new PhoneElidedLabel(bold, SystemColor::label, Qt::ElideLeft, fanOut_);
    row->addWidget(fanOutSource_);
    fanOutTail_ = footnote(tr("— tap destinations"), fanOut_);
    vtForeground(fanOutTail_, SystemColor::secondaryLabel);
    row->addWidget(fanOutTail_);
    fanOutAsk_ = footnote(tr("Choose a source to send"), fanOut_, QFont::DemiBold);
    vtForeground(fanOutAsk_, SystemColor::secondaryLabel);
    row->addWidget(fanOutAsk_);
    row->addStretch(1);
    connect(fanOut_, &QPushButton::clicked, this, [this] { pick(std::nullopt); });
    return fanOut_;
}

QWidget *PhoneRoutingView::makeEmptyState()
{
    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("phoneEmptyState"));
    auto *column = new QVBoxLayout(empty_);
    column->setContentsMargins(16, 28, 16, 0);
    column->setSpacing(8);
    emptySymbol_ = new SymbolView(QStringLiteral("tray"), 28, SystemColor::tertiaryLabel, empty_);
    column->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    emptyMessage_ = new QLabel(empty_);
    emptyMessage_->setFont(Font::vtSupport());
    vtForeground(emptyMessage_, SystemColor::secondaryLabel);
    emptyMessage_->setAlignment(Qt::AlignCenter);
    emptyMessage_->setWordWrap(true);
    emptyMessage_->setTextFormat(Qt::PlainText);
    column->addWidget(emptyMessage_);
    emptyDetail_ = footnote(QString(), empty_);
    vtForeground(emptyDetail_, SystemColor::secondaryLabel);
    emptyDetail_->setAlignment(Qt::AlignCenter);
    emptyDetail_->setWordWrap(true);
    column->addWidget(emptyDetail_);
    emptyButton_ = new QPushButton(empty_);
    emptyButton_->setObjectName(QStringLiteral("emptyStateButton"));
    vtGlassButtonStyle(emptyButton_, false);
    column->addWidget(emptyButton_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Uses the same test as the rules that label the button, so the action fits the label: with no
    // visible destinations it leaves the panel, otherwise it clears the filter.
    connect(emptyButton_, &QPushButton::clicked, this, [this] {
        if (controller_.visibleDestinations().isEmpty())
            controller_.setActivePanelID(std::nullopt);
        else
            setFilterText(QString());
    });
    return empty_;
}

// Empty when no pick sheet is open, but -1 when one is open without a destination, so callers must
// tell the two apart. The 5 is the length of the prefix.
std::optional<int> PhoneRoutingView::sourcePick() const
{
    if (!sheets_->isPresented() || !sheets_->identity().startsWith(QStringLiteral("pick:")))
        return std::nullopt;
    return sheets_->identity().mid(5).toInt();
}

std::optional<int> PhoneRoutingView::refusalDestination() const
{
    return refusal_ ? std::optional<int>(refusal_->destination) : std::nullopt;
}

// The watches run first so that a filter or refusal they clear is already gone when the rows are
// rebuilt.
void PhoneRoutingView::controllerChanged()
{
    react();
    refresh();
}

// The three watches compare with the last value seen; the values present when the view was
// made were taken as seen, so none acts on them.
void PhoneRoutingView::react()
{
    const bool destinationLed = controller_.routingDirection() == RoutingDirection::destinationLed;
    // The seen value is stored before acting, so a nested change signal does not open the sheet a
    // second time. The sheet opens when a destination waits without a source in destination-led
    // mode.
    if (const auto pending = controller_.pendingDestination(); pending != pendingSeen_) {
        pendingSeen_ = pending;
        if (pending && !controller_.pendingSource() && destinationLed)
            pick(*pending);
    }
    // A new direction starts with an empty filter, and fan-out without a selected source opens the
    // sheet to choose one.
    if (const auto direction = controller_.routingDirection(); direction != directionSeen_) {
        directionSeen_ = direction;
        setFilterText(QString());
        if (direction == RoutingDirection::sourceLed && !controller_.selectedSource())
            pick(std::nullopt);
    }
    // Filter and refusal belong to the rows of the old panel. No rebuild is needed here because
    // controllerChanged refreshes next.
    if (const auto panel = controller_.activePanelID(); panel != panelSeen_) {
        panelSeen_ = panel;
        setFilterText(QString());
        refusal_.reset();
    }
}

void PhoneRoutingView::refresh()
{
    refreshStrip();
    refreshFanOut();
    rebuildRows();
}

void PhoneRoutingView::refreshStrip()
{
    const auto strip = PhoneRoutingRules::strip(controller_);
    chipRow_->setVisible(strip.showsChipRow());
    panelChip_->setVisible(strip.panelChip);
    if (const auto panel = controller_.activePanel()) {
        panelName_->setText(panel->name);
        panelChip_->setAccessibleName(PhoneRoutingRules::panelChipLabel(panel->name));
    }
    directChip_->setVisible(strip.directChip);
    breakawayChip_->setVisible(strip.breakawayChip);
    levelRow_->setVisible(strip.levelRow);
    if (strip.levelRow)
        refreshLevels();
    filterBox_->setVisible(strip.filterField);
    divider_->setVisible(strip.divider());
}

void PhoneRoutingView::refreshLevels()
{
    const RouterState &state = controller_.state();
    QList<int> indexes;
    for (const RouterLevel &level : state.levels)
        indexes.append(level.index);
    if (indexes != levelIndexes_ || levels_->count() != indexes.size()) {
        levelIndexes_ = indexes;
        QList<VTSegment::Item> segments;
        for (const RouterLevel &level : state.levels)
            segments.append({level.name, QString()});
        levels_->setItems(segments);
    }
    // Turns the level index back into a position: with indexes 0 and 2, primary level 2 selects
    // segment 1, and a level not in the list gives -1.
    levels_->setCurrent(int(levelIndexes_.indexOf(controller_.primaryLevel())));
    // Unarmed, the button shows just an icon, so its accessible name and tooltip carry the
    // meaning.
    const bool armed = !controller_.breakawayLevels().isEmpty();
    const SystemColor tint =
        armed ? levelTint(state, controller_.primaryLevel()) : SystemColor::secondaryLabel;
    follow_->setIcon(SymbolIcon::icon(armed ? QStringLiteral("scissors") : QStringLiteral("link"), tint));
    follow_->setText(armed ? tr("Breakaway") : QString());
    follow_->setAccessibleName(armed ? tr("Breakaway — this level only") : tr("Follow all levels"));
    follow_->setToolTip(follow_->accessibleName());
    vtForeground(follow_, tint);
}

void PhoneRoutingView::refreshFanOut()
{
    const bool sourceLed = controller_.routingDirection() == RoutingDirection::sourceLed;
    fanOut_->setVisible(sourceLed);
    if (!sourceLed)
        return;
    const auto name = PhoneRoutingRules::sendingSourceName(controller_);
    fanOutLead_->setVisible(name.has_value());
    fanOutSource_->setVisible(name.has_value());
    fanOutTail_->setVisible(name.has_value());
    fanOutAsk_->setVisible(!name);
    // Set before the minimum width, which is taken from the size hint: a hint of 90 gives 90,
    // while 300 gives 160 and lets the layout shorten the name.
    fanOutSource_->setText(name.value_or(QString()));
    // A short name is shown whole; a long one gives way at its head.
    fanOutSource_->setMinimumWidth(std::min(fanOutSource_->sizeHint().width(), 160));
    fanOut_->setAccessibleName(name ? tr("Sending %1 — tap destinations").arg(*name)
                                    : tr("Choose a source to send"));
}

// Builds the rows anew from the controller, the filter and the refusal and leaves it to the model
// to find what changed, so it can be called after any change, even when no row differs.
void PhoneRoutingView::rebuildRows()
{
    const QList<Port> rows = PhoneRoutingRules::rows(controller_, filterText_);
    const auto context = PhoneRoutingRules::RowContext::of(controller_);
    const bool fanOut = context.sourceLed;
    QList<PhonePortRowModel::Entry> entries;
    entries.reserve(rows.size());
    for (const Port &port : rows) {
        // Matched by port index, so the refusal stays with its destination when filtering moves
        // the row.
        const bool shown = refusal_ && refusal_->destination == port.index;
        PhonePortRow row = PhoneRoutingRules::destinationRow(
            context, port, shown ? std::optional(refusal_->reason) : std::nullopt);
        // The action captures plain values, not the row, which is moved into the model next. Lock
        // and direction are those of this rebuild, while tap looks the port up again when it runs.
        row.action = [this, index = port.index, locked = row.locked, fanOut] { tap(index, locked, fanOut); };
        entries.append({port.index, std::move(row)});
    }
    model_->setEntries(std::move(entries));
    const bool empty = rows.isEmpty();
    listStack_->setCurrentIndex(empty ? 1 : 0);
    if (empty) {
        const auto state = PhoneRoutingRules::emptyState(controller_, filterText_);
        emptySymbol_->setSymbol(state.symbol);
        emptyMessage_->setText(state.message);
        emptyDetail_->setText(state.detail);
        emptyDetail_->setVisible(!state.detail.isEmpty());
        emptyButton_->setText(state.button);
        emptyButton_->setVisible(!state.button.isEmpty());
    }
}

// Refuses a locked row without calling the controller, and otherwise drops the refusal shown, even
// one on another row. With fan-out it assigns the destination to the selected source, or asks for
// a source if none is selected; else it focuses the destination and opens its source sheet.
void PhoneRoutingView::tap(int destination, bool locked, bool fanOut)
{
    // A row tapped after its port went away does nothing.
    if (!RouterState::port(destination, controller_.state().destinations))
        return;
    if (locked) {
        ++refusalSerial_;
        refusal_ = Refusal{destination, PhoneRoutingRules::lockedRefusal};
        refusalTimer_->start();
        rebuildRows();
        return;
    }
    refusal_.reset();
    if (fanOut) {
        if (controller_.selectedSource())
            controller_.assignDestination(destination);
        else
            pick(std::nullopt);
    } else {
        controller_.focusDestination(destination);
        pick(destination);
    }
    // Takes the cleared refusal off the list even if the controller reports no change.
    rebuildRows();
}

// Opens the source sheet under an identity that names its target; an empty destination means
// choosing the source for fan-out. The sheet is made in the callback, which keeps its own copy of
// the destination.
void PhoneRoutingView::pick(std::optional<int> destination)
{
    sheets_->present(pickIdentity(destination), [this, destination](QWidget *) -> QDialog * {
        return new PhoneSourceSheet(controller_, destination, this);
    });
}

// The copy is set first and directly, so a rebuild that follows uses the new text whether or not
// the field reports the change.
void PhoneRoutingView::setFilterText(const QString &text)
{
    filterText_ = text;
    filterField_->setText(text);
}

// With level 0 armed and level 2 picked, the armed set becomes level 2 alone before the primary
// level follows. With none armed, just the primary level changes.
void PhoneRoutingView::pickLevel(int level)
{
    if (level == controller_.primaryLevel())
        return;
    // An armed breakaway moves to the chosen level.
    if (!controller_.breakawayLevels().isEmpty())
        controller_.setBreakawayLevels({level});
    controller_.setPrimaryLevel(level);
}

#include "moc_PhoneRoutingView.cpp"
