/*
 * Drives a dialog that shows a switcher's multiviewer and sends changes to it. refresh() reads the
 * reported settings from the controller, picks the empty or the content page, and passes the
 * readings on to the picker, the arrangements, the wall and the layout buttons. Clicks and drops
 * on the wall, and layout picks, leave as text commands through send() and do not edit the
 * readings, so the tiles and buttons change when a later report does. The selected window is state
 * shared by the tiles, which set it, and the source chips, which fill it and move it on.
 * Arrangements are saved from the readings into the store and recalled as a series of the same
 * commands.
 */
#include "ui/switcher/ATEMMultiViewSheet.h"

#include "control/RouterController.h"
#include "groups/MultiViewPresetStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetFit.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTSegment.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/sidebar/SidebarInk.h"
#include "ui/switcher/ATEMArrangementsCard.h"
#include "ui/switcher/MultiViewChip.h"
#include "ui/switcher/MultiViewTile.h"
#include "ui/switcher/SwitcherButton.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int sheetWidth = 700;
// The buttons run from 0 to 7. A reported layout outside that range still appears in the status
// text, but no button is highlighted for it.
constexpr int layoutCount = 8;

// The label is made without a parent; the layout it is added to gives it one, and with that an
// owner.
QLabel *footnote(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(Font::vtFootnote());
    vtForeground(label, SystemColor::secondaryLabel);
    return label;
}

// Spaces and tabs, not line breaks, are trimmed from a typed name.
QString trimmedName(const QString &name)
{
    // For a tab, a space, "Cam 1" and a space (8 characters), first stops at 2 and last at 7, so
    // mid(2, 5) gives "Cam 1". A name of blanks alone moves first up to last and gives an empty
    // string, which saveCurrent() refuses.
    qsizetype first = 0;
    qsizetype last = name.size();
    auto blank = [&](qsizetype at) { return name[at] == QLatin1Char(' ') || name[at] == QLatin1Char('\t'); };
    // The bounds test stands before blank() so that an empty or all-blank name is not indexed past
    // its end.
    while (first < last && blank(first))
        ++first;
    while (last > first && blank(last - 1))
        --last;
    return name.mid(first, last - first);
}

// Depends on both the connection and the scheme, so callers ask for it on each pass instead of
// keeping the colour.
QColor accentOf(const RouterController &controller)
{
    return SidebarInk::accent(controller.connection(), ThemeManager::shared().scheme());
}
} // namespace

ATEMMultiViewSheet::ATEMMultiViewSheet(RouterController &controller, MultiViewPresetStore &store,
                                       QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , store_(store)
    , compact_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
    , pages_(new QStackedWidget)
{
    setWindowTitle(tr("Multiviewer"));
    setObjectName(QStringLiteral("multiViewSheet"));
    setFixedWidth(sheetWidth);
    // The sheet never grows past the window it belongs to, also after that window is resized.
    // Sized to its content within the window, so that it grows back when the window does.
    const auto fit = [this](QSizeF window) {
        // A window 900 high allows a sheet of 820. Below a window height of 440 the floor of 360
        // takes over.
        setMaximumHeight(int(std::max(window.height() - 80, 360.0)));
        // A hidden sheet only gets its limit; its first height comes from the resize at the end of
        // the constructor.
        if (isVisible())
            resize(width(), std::min(maximumHeight(), sizeHint().height()));
    };
    SheetFit::follow(this, fit);

    auto *empty = new QWidget;
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto *symbol =
        new SymbolView(QStringLiteral("questionmark.square.dashed"), 40, SystemColor::secondaryLabel, empty);
    emptyColumn->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *emptyTitle = new QLabel(tr("No Multiviewer Reported"));
    emptyTitle->setFont(Font::vtTitle());
    emptyColumn->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto *emptyText =
        footnote(tr("This switcher hasn't described a multiviewer. Nothing here would be a reading — "
                    "only a guess about hardware that hasn't answered."));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);
    // The order of the two pages matters: index 0 is the empty state and index 1 the content, and
    // refresh() and showsEmptyState() use those numbers directly.
    pages_->addWidget(empty);
    // buildContent() also creates the picker, wall and layout widgets that refresh() writes to, so
    // it must run before refresh() is connected to anything.
    pages_->addWidget(buildContent());

    auto *buttons = new QDialogButtonBox;
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("Multiviewer"));
    title->setFont(Font::vtTitle());
    layout->addWidget(title);
    layout->addWidget(StoreSaveNotice::following(store_, this));
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons);

    // Device reports, store changes and a switch to or from the compact layout all take the same
    // full refresh, so there is no separate path that updates only a part after such a change.
    connect(&controller_, &RouterController::changed, this, &ATEMMultiViewSheet::refresh);
    connect(&store_, &MultiViewPresetStore::changed, this, &ATEMMultiViewSheet::refresh);
    connect(compact_, &EnvWatcher::changed, this, &ATEMMultiViewSheet::refresh);
    // The device's accent is a colour of the scheme: the selections take it again on a switch.
    followAppearance(this, [this] { refresh(); });
    resize(sheetWidth, std::min(maximumHeight(), 720));
}

// Builds the scrolling page once. Its fixed parts live as long as the sheet; only the contents
// that follow the readings are exchanged later.
QWidget *ATEMMultiViewSheet::buildContent()
{
    auto *inner = new QWidget;
    auto *stack = new QVBoxLayout(inner);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(14);
    picker_ = new VTSegment(tr("Multiviewer"));
    // The shown multiviewer follows the sheet's own state, set again at each refresh.
    picker_->setSelectsOnPick(false);
    connect(picker_, &VTSegment::picked, this, &ATEMMultiViewSheet::setMultiViewer);
    stack->addWidget(picker_, 0, Qt::AlignLeft);
    arrangements_ = new ATEMArrangementsCard;
    connect(arrangements_, &ATEMArrangementsCard::saveRequested, this, &ATEMMultiViewSheet::askName);
    connect(arrangements_, &ATEMArrangementsCard::recallRequested, this, &ATEMMultiViewSheet::askRecall);
    // Deleting acts at once on this connection's presets, whereas saving and recalling first open
    // a dialog.
    connect(arrangements_, &ATEMArrangementsCard::deleteRequested, this,
            [this](const MultiViewPreset &preset) { store_.remove(preset, controller_.connection().id); });
    stack->addWidget(arrangements_);
    stack->addWidget(buildWallCard());
    stack->addWidget(buildLayoutCard());
    stack->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(inner);
    // The inner widget takes the viewport's width. With the horizontal bar switched off, content
    // has to fit or wrap in that width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Lays out the permanent frame of the wall card. The tiles come from rebuildWall(), the chips from
// rebuildPalette(), and showWall() decides which of these parts are visible.
QWidget *ATEMMultiViewSheet::buildWallCard()
{
    auto *label = new QWidget;
    auto *labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Wall"));
    title->setFont(Font::vtSection());
    labelRow->addWidget(title);
    labelRow->addStretch(1);
    // This starting colour is replaced by the device's accent in showWall().
    paintingSymbol_ = new SymbolView(QStringLiteral("paintbrush.fill"), Font::vtFootnote().pixelSize(),
                                     SystemColor::accent, label);
    labelRow->addWidget(paintingSymbol_);
    painting_ = new QLabel;
    painting_->setFont(Font::vtFootnote());
    labelRow->addWidget(painting_);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    noWindows_ = footnote(tr("This switcher hasn't reported any multiviewer windows."));
    column->addWidget(noWindows_);
    wallArea_ = new QWidget;
    wall_ = new QVBoxLayout(wallArea_);
    wall_->setContentsMargins(0, 0, 0, 0);
    wall_->setSpacing(8);
    column->addWidget(wallArea_);
    palette_ = new QWidget;
    paletteLayout_ = new VTWrapLayout(6, 6, false, palette_);
    column->addWidget(palette_);
    hint_ = footnote(QString());
    column->addWidget(hint_);
    return new RouterCard(label, content, 12);
}

// The disclosure row is the first row of the content, and the card's own label slot gets an empty
// widget.
QWidget *ATEMMultiViewSheet::buildLayoutCard()
{
    auto *label = new QWidget;
    auto *labelRow = new QHBoxLayout(label);
    labelRow->setContentsMargins(0, 0, 0, 0);
    layoutDisclosure_ = new QToolButton;
    layoutDisclosure_->setText(tr("Layout"));
    layoutDisclosure_->setFont(Font::vtSection());
    layoutDisclosure_->setCheckable(true);
    layoutDisclosure_->setAutoRaise(true);
    layoutDisclosure_->setArrowType(Qt::RightArrow);
    layoutDisclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layoutDisclosure_->setFocusPolicy(Qt::TabFocus);
    labelRow->addWidget(layoutDisclosure_);
    labelRow->addStretch(1);
    layoutStatus_ = new QLabel;
    layoutStatus_->setFont(Font::vtFootnote());
    labelRow->addWidget(layoutStatus_);

    layoutDetail_ = new QWidget;
    auto *column = new QVBoxLayout(layoutDetail_);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    auto *buttons = new QWidget;
    auto *wrap = new VTWrapLayout(8, 8, false, buttons);
    for (int n = 0; n < layoutCount; ++n) {
        auto *button = new SwitcherButton(QString::number(n), Font::vtBody(), QSize(44, 44), buttons);
        // n is captured by value, so each button keeps its own number after the loop ends.
        connect(button, &QAbstractButton::clicked, this, [this, n] { setLayoutNumber(n); });
        wrap->addWidget(button);
        // A button's position in this list is its layout number; refresh() compares the two to
        // find the one to highlight.
        layoutButtons_ << button;
    }
    column->addWidget(buttons);
    column->addWidget(
        footnote(tr("Blackmagic doesn't publish what each layout number means, so these are the "
                    "switcher's own values rather than names this app made up. The highlighted one is "
                    "what it reports now.")));
    // toggled() fires only on a change, so the closed state is set by hand here to agree with the
    // unchecked button and its right arrow.
    layoutDetail_->hide();
    connect(layoutDisclosure_, &QToolButton::toggled, this, [this](bool on) {
        layoutDisclosure_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        layoutDetail_->setVisible(on);
    });
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(label);
    stack->addWidget(layoutDetail_);
    return new RouterCard(new QWidget, content, 12);
}

// Answers from the page chosen by the last refresh(). Before the first one it is true, because a
// stacked widget starts on the first page added.
bool ATEMMultiViewSheet::showsEmptyState() const
{
    return pages_->currentIndex() == 0;
}

// Safe to call repeatedly: it compares with what is already built where rebuilding would replace
// widgets, and sets the rest again from the readings.
void ATEMMultiViewSheet::refresh()
{
    using namespace SwitcherReadings;
    const auto &settings = controller_.deviceConfig().raw;
    const std::optional<qint64> count = multiViewerCount(settings);
    // No count at all means the empty page, and the content widgets are left as they were. A count
    // of 0 is still a reading and shows the content page.
    pages_->setCurrentIndex(count ? 1 : 0);
    if (!count)
        return;
    // The clamp comes before the narrowing to int, so a count of 5000000000 becomes 256 and -1
    // becomes 0.
    const int pickerCount = int(std::clamp<qint64>(*count, 0, 256));
    // The segments are replaced only when their number changes. Titles count from 1 while
    // multiViewer_ counts from 0, so index 0 reads "MV 1".
    if (pickerCount != picker_->count()) {
        QStringList titles;
        for (int i = 0; i < pickerCount; ++i)
            titles << tr("MV ") + QString::number(i + 1);
        picker_->setItems(VTSegment::titled(titles));
    }
    // With fewer than two multiviewers there is nothing to choose between.
    picker_->setVisible(pickerCount >= 2);
    picker_->setCurrent(multiViewer_);
    const QList<Window> shown = windows(settings, multiViewer_);
    arrangements_->show(store_.presets(controller_.connection().id), !shown.isEmpty());
    showWall();

    const std::optional<qint64> layout = reportedLayout(settings, multiViewer_);
    layoutStatus_->setText(layout ? tr("reporting ") + QString::number(*layout) : tr("not reported"));
    vtForeground(layoutStatus_, layout ? SystemColor::secondaryLabel : SystemColor::orange);
    const QColor accent = accentOf(controller_);
    // Each button starts again from the plain look, which clears the highlight of a layout no
    // longer reported. With no reported layout all of them stay plain.
    for (qsizetype n = 0; n < layoutButtons_.size(); ++n) {
        SwitcherButton::Look look = SwitcherLooks::plain(6);
        if (layout && *layout == n) {
            look.fill = ThemedColor::fixed(VTColor::withAlpha(accent, 0.2));
            look.border = ThemedColor::fixed(accent);
            look.text = ThemedColor::fixed(accent);
        }
        layoutButtons_[n]->setLook(look);
    }
}

QList<QAbstractButton *> ATEMMultiViewSheet::pickerButtons() const
{
    return picker_->segments();
}

// Runs from refresh() and also alone from selectWindow(), as a change of selection touches nothing
// outside the wall card.
void ATEMMultiViewSheet::showWall()
{
    using namespace SwitcherReadings;
    const RouterState &state = controller_.state();
    const QList<Window> shown = windows(controller_.deviceConfig().raw, multiViewer_);
    const bool compact = compact_->value().toBool();
    // Tiles are rebuilt only when the window numbers, their order or the compact flag change.
    // Going from (0, 5), (1, 6) to (0, 7), (1, 6) changes just a source, so the tiles stay and
    // show() updates them. The size test must come first, because std::equal reads as many entries
    // of builtWindows_ as shown has.
    if (shown.size() != builtWindows_.size() || compact != builtCompact_ ||
        !std::equal(shown.begin(), shown.end(), builtWindows_.begin(),
                    [](const Window &a, const Window &b) { return a.first == b.first; }))
        rebuildWall(shown, compact);
    builtWindows_ = shown;
    rebuildPalette();
    const QColor accent = accentOf(controller_);
    // tiles_ and shown run in parallel, since rebuildWall() makes its tiles in list order. In each
    // pair, first is the window number and second its source.
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const int source = shown[i].second;
        const Port *port = RouterState::findPort(source, state.sources);
        // A source that matches no port is passed on with its number and no label.
        tiles_[i]->show(source, port ? std::optional(port->label) : std::nullopt,
                        selectedWindow_ == shown[i].first, accent, compact);
    }
    // The chips hear of the selection only when it differs from the one last passed on. Chips made
    // in between get it in makeChip().
    if (chipsSelection_ != std::optional(selectedWindow_)) {
        chipsSelection_ = selectedWindow_;
        for (MultiViewChip *chip : chips())
            chip->showSelection(selectedWindow_);
    }
    noWindows_->setVisible(shown.isEmpty());
    // The cast gives the braced list a single element type, as hint_ is a label.
    for (QWidget *part : {wallArea_, palette_, static_cast<QWidget *>(hint_)})
        part->setVisible(!shown.isEmpty());
    if (selectedWindow_) {
        // Window numbers count from 0 and are shown from 1: window 0 reads "painting window 1".
        const QString number = QString::number(*selectedWindow_ + 1);
        painting_->setText(tr("painting window ") + number);
        hint_->setText(tr("Tap sources to fill window ") + number + tr(" and ") +
                       tr("onward — the selection moves with you. Tap the window again ") + tr("to stop."));
    } else {
        hint_->setText(
            tr("Tap a window to start painting, or drag a source onto one. Tiles always show what the "
               "switcher reports back."));
    }
    painting_->setVisible(selectedWindow_.has_value());
    paintingSymbol_->setVisible(selectedWindow_.has_value());
    paintingSymbol_->setFixedColor(accent);
    // palette() hands out a copy, so the altered one has to be set back on the label.
    QPalette palette = painting_->palette();
    palette.setColor(QPalette::WindowText, accent);
    painting_->setPalette(palette);
}

// Throws away the whole wall and builds it again for the given windows. The caller records the
// windows in builtWindows_ afterwards; the compact flag is recorded here.
void ATEMMultiViewSheet::rebuildWall(const QList<std::pair<int, int>> &windows, bool compact)
{
    builtCompact_ = compact;
    // The tiles and the swap button are deleted below, so the pointers to them are dropped first.
    tiles_.clear();
    swap_ = nullptr;
    while (QLayoutItem *item = wall_->takeAt(0)) {
        // The widgets in a row or grid belong to wallArea_, not to the layout, so deleting the
        // layout alone would leave them on screen. They are deleted one by one before it.
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    const SwitcherReadings::WallShape shape = SwitcherReadings::wallShape(int(windows.size()), compact);
    auto makeTile = [&](const std::pair<int, int> &window, bool large) {
        auto *tile = new MultiViewTile(window.first, large, wallArea_);
        // The handlers keep the window number rather than the position in the list, as commands
        // and the selection are expressed in window numbers.
        const int number = window.first;
        connect(tile, &QAbstractButton::clicked, this, [this, number] {
            // Clicking the selected window clears the selection and ends painting; clicking
            // another moves the selection there.
            selectWindow(selectedWindow_ == number ? std::nullopt : std::optional<int>(number));
        });
        // The result goes back through a pointer, so this must remain a direct connection: a
        // queued one would write after the emitting call had returned.
        connect(tile, &MultiViewTile::dropped, this,
                [this, number](const QString &text, bool *accepted) { *accepted = drop(number, text); });
        tiles_ << tile;
        return tile;
    };
    qsizetype next = 0;
    if (shape.largePair) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // The large pair takes the first two windows of the list, so largePair must not be set for
        // fewer than two.
        row->addWidget(makeTile(windows[0], true), 1);
        swap_ = new QToolButton(wallArea_);
        swap_->setIcon(
            SymbolIcon::icon(QStringLiteral("arrow.left.arrow.right"), SystemColor::secondaryLabel));
        swap_->setFixedSize(28, 28);
        swap_->setAutoRaise(true);
        swap_->setFocusPolicy(Qt::TabFocus);
        swap_->setToolTip(tr("Swap what the two large windows show"));
        swap_->setAccessibleName(tr("Swap the two large windows"));
        connect(swap_, &QToolButton::clicked, this, &ATEMMultiViewSheet::swapLargeWindows);
        row->addWidget(swap_);
        row->addWidget(makeTile(windows[1], true), 1);
        wall_->addLayout(row);
        next = 2;
    }
    if (shape.smallCount > 0) {
        auto *grid = new QGridLayout;
        grid->setSpacing(8);
        for (qsizetype i = next; i < windows.size(); ++i) {
            // Positions restart at 0 after the large pair. With the pair shown and four columns,
            // windows[7] gets position 5, which is row 1, column 1.
            const int at = int(i - next);
            grid->addWidget(makeTile(windows[i], false), at / shape.columns, at % shape.columns);
        }
        // Equal stretch shares the width evenly between the columns.
        for (int c = 0; c < shape.columns; ++c)
            grid->setColumnStretch(c, 1);
        wall_->addLayout(grid);
    }
}

// One chip per source, kept while the switcher has the source and renamed in place.
void ATEMMultiViewSheet::rebuildPalette()
{
    QList<qint64> sources;
    for (const Port &port : controller_.state().sources)
        sources.append(port.index);
    if (chips_.setKeys(sources))
        chips_.placeIn(paletteLayout_);
}

// Returns the chip together with a function that sets its label. The chip starts unnamed and takes
// its text when that function runs.
KeyedWidgets::Item ATEMMultiViewSheet::makeChip(int index)
{
    auto *chip = new MultiViewChip(index, QString(), palette_);
    connect(chip, &QAbstractButton::clicked, this, [this, index] { paint(index); });
    // showWall() reports only changes of the selection, so a chip made while a window is selected
    // has to be told here.
    chip->showSelection(selectedWindow_);
    return {chip, [this, chip, index] {
                // The port is looked up by index on each run instead of being kept, since a
                // pointer into the source list could outlive that list.
                const Port *port = RouterState::findPort(index, controller_.state().sources);
                chip->setLabel(port ? port->label : QString());
            }};
}

QList<MultiViewChip *> ATEMMultiViewSheet::chips() const
{
    QList<MultiViewChip *> all;
    // The cast holds as long as chips_ contains only widgets that makeChip() returned.
    for (QWidget *chip : chips_.widgets())
        all.append(static_cast<MultiViewChip *>(chip));
    return all;
}

void ATEMMultiViewSheet::setMultiViewer(int multiViewer)
{
    // Picking the multiviewer already shown keeps the painting selection.
    if (multiViewer == multiViewer_)
        return;
    multiViewer_ = multiViewer;
    // The selected number refers to a window of the previous multiviewer, so it is cleared before
    // refresh() draws the new wall.
    selectedWindow_.reset();
    refresh();
}

// An empty value ends painting.
void ATEMMultiViewSheet::selectWindow(std::optional<int> window)
{
    selectedWindow_ = window;
    showWall();
}

void ATEMMultiViewSheet::send(const QString &value)
{
    controller_.setDeviceSetting(QStringLiteral("command"), value);
}

// The multiviewer is a parameter because recall() can address one other than the one shown.
void ATEMMultiViewSheet::sendWindow(int multiViewer, int window, int source)
{
    send(ATEMConfig::multiViewWindowCommand(multiViewer, window, source));
}

// Handles a click on a source chip, which does nothing until a window is selected.
void ATEMMultiViewSheet::paint(int source)
{
    if (!selectedWindow_)
        return;
    const int window = *selectedWindow_;
    sendWindow(multiViewer_, window, source);
    const auto following = SwitcherReadings::nextWindow(
        SwitcherReadings::windows(controller_.deviceConfig().raw, multiViewer_), window);
    // When nextWindow() finds no window to go on to, the selection stays, and the next chip fills
    // the same window again.
    if (following)
        selectWindow(following);
}

// Independent of painting: it needs no selected window and leaves any selection where it is. Text
// that yields no source sends nothing and returns false, which the tile receives as its answer.
bool ATEMMultiViewSheet::drop(int window, const QString &text)
{
    const std::optional<int> source = SwitcherReadings::droppedSource(text, controller_.state());
    if (!source)
        return false;
    sendWindow(multiViewer_, window, *source);
    return true;
}

void ATEMMultiViewSheet::swapLargeWindows()
{
    const auto shown = SwitcherReadings::windows(controller_.deviceConfig().raw, multiViewer_);
    // With fewer than three windows nothing is sent.
    if (shown.size() < 3)
        return;
    // Both sources come from one reading taken before either command goes out, so the second
    // command still carries the first window's old source. From (0, 5), (1, 6) it sends source 6
    // to window 0, then source 5 to window 1.
    const auto [a, b] = std::pair{shown[0], shown[1]};
    sendWindow(multiViewer_, a.first, b.second);
    sendWindow(multiViewer_, b.first, a.second);
}

void ATEMMultiViewSheet::setLayoutNumber(int layout)
{
    // Layout 3 on the first multiviewer is sent as "mv:0:layout:3".
    send(QStringLiteral("mv:%1:layout:%2").arg(multiViewer_).arg(layout));
}

// Writes to the multiviewer stored in the preset, whichever one is shown. The layout goes out
// ahead of the windows; a preset without one leaves the layout alone, and windows it doesn't list
// get no command.
void ATEMMultiViewSheet::recall(const MultiViewPreset &preset)
{
    if (preset.layout)
        send(QStringLiteral("mv:%1:layout:%2").arg(preset.multiViewer).arg(*preset.layout));
    for (auto it = preset.windows.cbegin(); it != preset.windows.cend(); ++it)
        sendWindow(int(preset.multiViewer), int(it.key()), int(it.value()));
}

// Reads the settings when the name is accepted, not when the prompt opened. A blank name saves
// nothing.
void ATEMMultiViewSheet::saveCurrent(const QString &name)
{
    const QString trimmed = trimmedName(name);
    if (trimmed.isEmpty())
        return;
    const auto &settings = controller_.deviceConfig().raw;
    MultiViewPreset preset;
    // A new id is made for each save, so two presets may share a name and still be told apart.
    preset.id = QUuid::createUuid();
    preset.name = trimmed;
    preset.multiViewer = multiViewer_;
    // A layout that isn't reported is stored as absent, which recall() takes as nothing to send.
    preset.layout = SwitcherReadings::reportedLayout(settings, multiViewer_);
    for (const auto &[window, source] : SwitcherReadings::windows(settings, multiViewer_))
        preset.windows.insert(window, source);
    preset.savedAt = QDateTime::currentDateTimeUtc();
    store_.save(preset, controller_.connection().id);
}

// Ten windows and a layout read "10 windows and the layout."; one window without a layout reads "1
// window (no layout reported)."
QString ATEMMultiViewSheet::savePromptMessage() const
{
    const auto &settings = controller_.deviceConfig().raw;
    const qsizetype count = SwitcherReadings::windows(settings, multiViewer_).size();
    return tr("Saves what the switcher is reporting now — ") + QString::number(count) + tr(" window") +
        (count == 1 ? QString() : QStringLiteral("s")) +
        (SwitcherReadings::reportedLayout(settings, multiViewer_) ? tr(" and the layout.")
                                                                  : tr(" (no layout reported)."));
}

QString ATEMMultiViewSheet::recallMessage(const MultiViewPreset &preset)
{
    // The stored multiviewer counts from 0, so 1 is added to match the picker's titles.
    return tr("Sets ") + preset.summary() + tr(" on multiviewer ") + QString::number(preset.multiViewer + 1) +
        QStringLiteral(".");
}

QDialog *ATEMMultiViewSheet::openDialog() const
{
    return dialog_;
}

// open() returns immediately, so the saving is done in the accepted handler and not after the
// call.
void ATEMMultiViewSheet::askName()
{
    auto *prompt = new QDialog(this);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->setWindowModality(Qt::WindowModal);
    prompt->setWindowTitle(tr("Name this arrangement"));
    auto *column = new QVBoxLayout(prompt);
    auto *title = new QLabel(tr("Name this arrangement"));
    title->setFont(Font::vtSection());
    column->addWidget(title);
    auto *message = new QLabel(savePromptMessage());
    message->setWordWrap(true);
    column->addWidget(message);
    auto *field = new QLineEdit;
    field->setPlaceholderText(tr("Name"));
    field->setAccessibleName(tr("Name"));
    column->addWidget(field);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *save = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    save->setDefault(true);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, prompt, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, prompt, &QDialog::reject);
    // The field can still be read here, as a dialog that deletes itself on close is only destroyed
    // later, from the event loop.
    connect(prompt, &QDialog::accepted, this, [this, field] { saveCurrent(field->text()); });
    dialog_ = prompt;
    prompt->open();
    field->setFocus();
}

void ATEMMultiViewSheet::askRecall(const MultiViewPreset &preset)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, tr("Recall this arrangement?"),
                                tr("Recall this arrangement?"), QMessageBox::NoButton, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setInformativeText(recallMessage(preset));
    vtPlainMessage(box);
    QPushButton *recallButton =
        box->addButton(vtLiteralMnemonics(tr("Recall ") + preset.name), QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so pressing Return or Escape at once
    // leaves the wall as it is.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The preset is captured by value, because the box outlives this call and the reference may
    // not. The clicked button is compared rather than the result code, which has no fixed meaning
    // for custom buttons.
    connect(box, &QMessageBox::finished, this, [this, box, recallButton, preset](int) {
        if (box->clickedButton() == recallButton)
            recall(preset);
    });
    dialog_ = box;
    box->open();
}

#include "moc_ATEMMultiViewSheet.cpp"
