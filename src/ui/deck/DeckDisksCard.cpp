/*
 * Shows a deck's disk slots with a capacity bar each, the erase and settings buttons, and the
 * readout of an erase. show() is the way in: it stores the slots, the erase state and the readout,
 * and updates the widgets whose input changed. The row closures and the erase menu read those
 * stored members later, so show() has to store them before it refreshes the rows. User actions go
 * out again through the controller for a slot press and through the optional callbacks for erasing
 * and settings. Nothing is marked as done here; the rows change when the next state arrives.
 */
#include "ui/deck/DeckDisksCard.h"

#include "control/RouterController.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckSealChip.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/DriveCapacityBar.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/RouterCard.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Measured in shownSecondLine() and drawn in paintEvent(); both use this one string so that the
// reserved room fits.
const QString writeProtectedSuffix = QStringLiteral("· Write-protected");

// Draws the status mark. The order of the tests matters: a missing status comes before everything
// else, an error before the mounted cases, and write-protected before plain mounted, which would
// otherwise hide the warning. What remains, such as an empty slot, gets a plain ring.
void paintMark(QPainter &painter, const QRectF &box, const DeckSlot &slot, const DesignEnv &env)
{
    // Pen, brush and render hint changed below are undone by restore(), so the caller's text
    // painting isn't affected.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor dim = env.color(SystemColor::tertiaryLabel);
    using HyperDeckConfig::SlotStatus;
    auto triangle = [&](SystemColor hue) {
        // Drawn at a fixed pixel ratio of 2, since this function has no widget to ask, and scaled
        // into the box rounded to whole units.
        painter.drawPixmap(box.toRect(),
                           SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"),
                                              int(box.width()), env.color(hue), 2));
    };
    if (!slot.statusWord) {
        QPen pen(dim, 1);
        pen.setDashPattern({2, 1.6});
        painter.setPen(pen);
        painter.drawEllipse(inner);
    } else if (slot.state == SlotStatus::error) {
        triangle(VTColor::fault);
    } else if (slot.isMounted() && slot.writeProtected) {
        triangle(VTColor::warning);
    } else if (slot.isMounted()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(env.color(VTColor::online));
        painter.drawEllipse(box);
    } else {
        painter.setPen(QPen(dim, 1));
        painter.drawEllipse(inner);
    }
    painter.restore();
}
} // namespace

DeckSlotRow::DeckSlotRow(const DeckSlot &slot, QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSlot(slot);
}

void DeckSlotRow::setSlot(const DeckSlot &slot)
{
    slot_ = slot;
    // Set before the accessible name, which is built from text(); paintEvent() draws the same text
    // as the title.
    setText(QStringLiteral("Slot %1").arg(slot.number));
    setAccessibleName(text() + (slot.active ? QStringLiteral(", active") : QString()));
    setAccessibleDescription(slot.secondLine());
    setToolTip(slot.help());
    update();
}

QSize DeckSlotRow::sizeHint() const
{
    // Two lines 1 point apart with 5 points above and below.
    const double lines =
        QFontMetricsF(Font::vtBodyEmphasis()).height() + 1 + QFontMetricsF(Font::vtFootnote()).height();
    // Rounded up before the padding is added: lines measuring 32.2 give 33 + 10 = 43. With the
    // fixed vertical policy this becomes the row's height, so rounding down would cut into the
    // text.
    return QSize(240, int(std::ceil(lines)) + 10);
}

// Every size of a slot row follows the text size: the mark is 9 points at the standard caption-2.
double DeckSlotRow::markSide()
{
    return TypeScale::shared().scaled(9, TextStyle::caption2);
}

QString DeckSlotRow::shownSecondLine(double room) const
{
    const QFontMetricsF note(Font::vtFootnote());
    // Room for the write-protect suffix only on a slot that has it.
    const double suffix = slot_.writeProtected ? note.horizontalAdvance(writeProtectedSuffix) + 4 : 0;
    // The middle is elided, which keeps both ends of the line readable. The room is held at zero
    // or more, as a narrow row can leave less than the suffix needs. The 4 added to the suffix is
    // the gap paintEvent() puts before it.
    return note.elidedText(slot_.secondLine(), Qt::ElideMiddle, std::max(0.0, room - suffix));
}

void DeckSlotRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    const QFont title = Font::vtBodyEmphasis();
    const QFont note = Font::vtFootnote();
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF noteMetrics(note);
    // Centres the block of title, 1 point of space and second line: a height of 44 with lines of
    // 17 and 14 leaves (44 - 17 - 1 - 14) / 2 = 6 above it.
    const double top = (height() - titleMetrics.height() - 1 - noteMetrics.height()) / 2;
    const double markSize = markSide();
    // The mark is centred on the title line, not on the whole row.
    paintMark(painter, QRectF(0, top + (titleMetrics.height() - markSize) / 2, markSize, markSize), slot_,
              env);

    const double x = markSize + 10;
    painter.setFont(title);
    painter.setPen(env.color(SystemColor::label, isEnabled() ? 1 : 0.5));
    // drawText() at a point takes the baseline, hence the ascent added to the line's top.
    painter.drawText(QPointF(x, top + titleMetrics.ascent()), text());
    if (slot_.active) {
        QFont badge = Font::scaled(9, QFont::Bold);
        painter.setFont(badge);
        painter.setPen(VTColor::ink(VTColor::present, env.scheme));
        painter.drawText(QPointF(x + titleMetrics.horizontalAdvance(text()) + 6, top + titleMetrics.ascent()),
                         QStringLiteral("ACTIVE"));
    }
    const double secondBaseline = top + titleMetrics.height() + 1 + noteMetrics.ascent();
    painter.setFont(note);
    double right = width();
    // The right column appears only if both texts exist. Otherwise the second line may run to the
    // row's edge.
    if (slot_.timeText && slot_.freeText) {
        const double column = std::max(noteMetrics.horizontalAdvance(*slot_.timeText),
                                       noteMetrics.horizontalAdvance(*slot_.freeText));
        // At width 240 a column of 60 puts the limit at 240 - 60 - 8 = 172; with a mark of 9 the
        // text starts at 19, leaving 153 for the second line.
        right = width() - column - 8;
        painter.setPen(env.color(SystemColor::secondaryLabel));
        painter.drawText(QRectF(width() - column, top, column, titleMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, *slot_.timeText);
        painter.drawText(
            QRectF(width() - column, top + titleMetrics.height() + 1, column, noteMetrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, *slot_.freeText);
    }
    const QString line = shownSecondLine(right - x);
    painter.setPen(env.color(SystemColor::secondaryLabel));
    painter.drawText(QPointF(x, secondBaseline), line);
    if (slot_.writeProtected) {
        painter.setPen(VTColor::ink(VTColor::warning, env.scheme));
        // Placed after the line as it was elided, not after the full text, so the suffix follows
        // directly on what is visible.
        painter.drawText(QPointF(x + noteMetrics.horizontalAdvance(line) + 4, secondBaseline),
                         writeProtectedSuffix);
    }
    // Last, over the slot's mark and texts, which reach to the row's edges.
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 6, env);
}

// Members are initialised in the order the class declares them, and several take heading_ or
// readoutRow_ as parent, so those two have to be declared ahead of their children. makeRows() may
// run here because its closures read the card's state later, when a row is built or refreshed.
DeckDisksCard::DeckDisksCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , heading_(new QWidget(this))
    , erase_(DeckStyle::iconButton(QStringLiteral("eraser"), QStringLiteral("Erase a disk"), heading_,
                                   VTColor::fault))
    , settings_(DeckStyle::iconButton(QStringLiteral("slider.horizontal.3"), QStringLiteral("Deck settings"),
                                      heading_))
    , sealChip_(new DeckSealChip(DeckSeal{}, heading_))
    , rows_(makeRows())
    , empty_(DeckStyle::footnote(QString(), SystemColor::secondaryLabel, this))
    , readoutRow_(new QWidget(this))
    , readoutText_(DeckStyle::footnote(QString(), SystemColor::secondaryLabel, readoutRow_))
    , readoutMark_(new QLabel(readoutRow_))
    , readoutSpinner_(new Spinner(12, readoutRow_))
    , copy_(DeckStyle::iconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy Log"), readoutRow_))
{
    auto *head = new QHBoxLayout(heading_);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    head->addWidget(new CardLabel(QStringLiteral("Disks"), QStringLiteral("internaldrive"), heading_));
    sealChip_->hide();
    head->addWidget(sealChip_);
    head->addStretch(1);
    head->addWidget(erase_);
    head->addWidget(settings_);
    erase_->setPopupMode(QToolButton::InstantPopup);
    vtNoMenuIndicator(erase_);
    auto *menu = new QMenu(erase_);
    // Filled each time it opens, so the entries match the slots and titles of the latest show().
    // clear() deletes the previous actions, which the menu owns.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        fillEraseMenu(*menu);
    });
    erase_->setMenu(menu);
    settings_->setToolTip(QStringLiteral("Deck settings — timecode, audio, recording, reference"));
    connect(settings_, &QToolButton::clicked, this, [this] {
        // The callbacks are optional; calling an empty std::function would throw.
        if (onSettings)
            onSettings();
    });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(rows_);
    empty_->setContentsMargins(0, 4, 0, 4);
    stack->addWidget(empty_);
    auto *readout = new QHBoxLayout(readoutRow_);
    readout->setContentsMargins(0, 4, 0, 4);
    readout->setSpacing(8);
    readout->addWidget(readoutMark_, 0, Qt::AlignTop);
    readout->addWidget(readoutSpinner_, 0, Qt::AlignTop);
    // The mark is a pixmap with its colour already in it, so it has to be made again when the
    // appearance changes.
    followAppearance(readoutMark_, [this] { paintReadoutMark(); });
    readout->addWidget(readoutText_, 1);
    readout->addWidget(copy_, 0, Qt::AlignTop);
    copy_->setToolTip(QStringLiteral("Copy every line sent to and received from the deck for this erase"));
    copy_->setAccessibleName(QStringLiteral("Copy erase log"));
    connect(copy_, &QToolButton::clicked, this, [this] {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(readout_ ? readout_->log : QString());
    });
    QFrame *readoutDivider = DeckStyle::divider(this);
    // show() finds the divider by this name and uses the result without a test, so both places
    // must spell it the same.
    readoutDivider->setObjectName(QStringLiteral("readoutDivider"));
    readoutDivider->hide();
    stack->addWidget(readoutDivider);
    stack->addWidget(readoutRow_);
    // Rows keep their height; what the column gives beyond them stays below.
    stack->addStretch(1);
    readoutRow_->hide();
}

void DeckDisksCard::fillEraseMenu(QMenu &menu) const
{
    const QIcon icon = SymbolIcon::icon(QStringLiteral("eraser"), VTColor::fault);
    // A routed erase concerns the deck as a whole: one entry replaces the list of slots and
    // reports through onEraseDeck without a slot number.
    if (eraseState_.routed) {
        QAction *deck = menu.addAction(icon, QStringLiteral("Erase Deck…"));
        vtDestructiveAction(deck);
        connect(deck, &QAction::triggered, this, [this] {
            if (onEraseDeck)
                onEraseDeck();
        });
        return;
    }
    for (int slot : erasable_) {
        // An action's text treats an ampersand as a mnemonic marker, so the title is passed
        // through vtLiteralMnemonics() first.
        QAction *entry = menu.addAction(icon, vtLiteralMnemonics(eraseTitles_.value(slot)));
        vtDestructiveAction(entry);
        // The slot number is captured by value, because the handler runs long after this loop has
        // ended.
        connect(entry, &QAction::triggered, this, [this, slot] {
            if (onEraseSlot)
                onEraseSlot(slot);
        });
    }
}

// One row per slot number, kept while the deck reports the slot: a recording deck reports its
// slots' remaining time all the while, and a row made again would drop a press or the keyboard.
KeyedRows *DeckDisksCard::makeRows()
{
    // The first function builds a row for a key; the closure it returns brings that row up to
    // date. The closure holds the slot number and not the slot, so it picks up whatever show()
    // stored last.
    return new KeyedRows(
        2, true,
        [this](const QString &key, QWidget *parent) {
            const int number = key.toInt();
            auto *row = new QWidget(parent);
            auto *column = new QVBoxLayout(row);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(2);
            auto *button = new DeckSlotRow(shownSlots_.value(number), row);
            connect(button, &QAbstractButton::clicked, this, [this, number] {
                // A press on slot 2 sends the command "slot:2". The ACTIVE badge doesn't move yet;
                // it follows the configuration passed to a later show().
                controller_.setDeviceSetting(QStringLiteral("command"),
                                             QStringLiteral("slot:") + QString::number(number));
            });
            column->addWidget(button);
            auto *bar = new DriveCapacityBar(DriveCapacity{}, row);
            bar->setContentsMargins(0, 0, 0, 5);
            column->addWidget(bar);
            return KeyedRows::Row{row, [this, number, button, bar] {
                                      // Indexing a QMap inserts a default entry for a missing key.
                                      // show() therefore replaces shownSlots_ before it sets the
                                      // keys, so that each current row finds its slot.
                                      const DeckSlot &slot = shownSlots_[number];
                                      button->setSlot(slot);
                                      // A slot that isn't mounted, or any slot of a disconnected
                                      // deck, can't be pressed, so no select command goes out for
                                      // it.
                                      button->setEnabled(shownConnected_ && slot.isMounted());
                                      if (slot.capacity)
                                          bar->setCapacity(*slot.capacity);
                                      // Without a capacity the bar is hidden and keeps its old
                                      // figure unseen until a new one is set.
                                      bar->setVisible(slot.capacity.has_value());
                                  }};
        },
        this);
}

QList<QAbstractButton *> DeckDisksCard::rows() const
{
    QList<QAbstractButton *> buttons;
    // Each row widget is a container built by makeRows() with exactly one DeckSlotRow in it, so
    // the search has a single match.
    for (QWidget *row : rows_->rows())
        buttons.append(row->findChild<DeckSlotRow *>());
    return buttons;
}

void DeckDisksCard::show(const DeckPanelState &state, const Erase &erase)
{
    // The configuration pointer is dereferenced without a test, so the caller must pass a state
    // that has one.
    const QMap<QString, QString> &config = *state.config;
    QList<DeckSlot> slots;
    QMap<int, DeckSlot> byNumber;
    for (int number : state.facts.slotsToShow) {
        slots.append(DeckSlot::read(config, number));
        byNumber.insert(number, slots.last());
    }
    // The connection is compared as well, because it decides whether the buttons are enabled even
    // if the slots are the same. A change in a slot's content passes through setKeys() too,
    // although the keys stay equal.
    if (byNumber != shownSlots_ || state.connected != shownConnected_) {
        shownSlots_ = byNumber;
        shownConnected_ = state.connected;
        QList<qint64> numbers;
        for (const DeckSlot &slot : std::as_const(slots))
            numbers.append(slot.number);
        rows_->setKeys(numbers);
    }
    const qsizetype known = state.facts.knownSlots.size();
    QString emptyText;
    // Nothing to show has several causes: the deck has known slots but none worth a row, it hasn't
    // given a count, or it reports no slots. The known slots are tested first, so they win over
    // the count.
    if (slots.isEmpty()) {
        if (known == 1)
            emptyText = QStringLiteral("No disk in this deck’s slot.");
        else if (known > 1)
            emptyText = QStringLiteral("No disk in any of this deck’s %1 slots.").arg(known);
        else if (!state.facts.slotCount)
            emptyText = QStringLiteral("This deck hasn't reported how many disk slots it has.");
        else
            emptyText = QStringLiteral("This deck reports no disk slots.");
    }
    DeckStyle::setText(empty_, emptyText);
    empty_->setVisible(!emptyText.isEmpty());

    // Kept for fillEraseMenu(), which runs when the menu opens and needs to know then whether the
    // erase is routed.
    eraseState_ = erase;
    if (erase.seal)
        sealChip_->setSeal(*erase.seal);
    // True when the chip is in the wrong state: hidden although there is a seal, or visible
    // although there is none. In the other two cases visibility is left untouched.
    if (sealChip_->isHidden() == erase.seal.has_value())
        sealChip_->setVisible(erase.seal.has_value());
    // Taken from the known slots, not the shown ones, so the erase menu doesn't depend on which
    // rows are visible.
    erasable_ = DeckSlots::erasable(config, state.facts.knownSlots);
    // Rebuilt from nothing, so a slot that can no longer be erased doesn't keep an old title.
    eraseTitles_.clear();
    for (int slot : std::as_const(erasable_))
        eraseTitles_.insert(slot, DeckSlots::eraseTitle(config, slot));
    const bool recording = state.recording();
    // No erasable disk, or erasing not available, hides the button; a recording, an erase under
    // way or a lost connection only disables it, and the tooltip is worded for the first two.
    erase_->setVisible(!erasable_.isEmpty() && erase.available);
    erase_->setEnabled(state.connected && !recording && !erase.erasing);
    erase_->setToolTip(DeckSlots::eraseHelp(recording, erase.erasing, erase.routed));
    settings_->setEnabled(state.connected);
    // The button exists for the callback alone, so onSettings has to be set before show() for it
    // to appear.
    settings_->setVisible(bool(onSettings));

    const auto &next = erase.readout;
    // An unchanged readout is skipped. readout_ is replaced first, because paintReadoutMark() and
    // the copy button read the member.
    if (next != readout_) {
        readout_ = next;
        readoutRow_->setVisible(readout_.has_value());
        findChild<QWidget *>(QStringLiteral("readoutDivider"))->setVisible(readout_.has_value());
        if (readout_) {
            DeckStyle::setText(readoutText_, readout_->text);
            // An erase under way is shown in the warning colour like a failed one; a finished one
            // without a fault goes back to the secondary colour.
            const bool warn = readout_->working || readout_->fault;
            DeckStyle::setInk(readoutText_, warn ? VTColor::warning : SystemColor::secondaryLabel);
            // An erase under way turns; a finished or failed one shows what it came to.
            readoutSpinner_->setVisible(readout_->working);
            readoutMark_->setVisible(!readout_->working);
            paintReadoutMark();
            copy_->setVisible(!readout_->log.isEmpty());
        }
    }
}

void DeckDisksCard::paintReadoutMark()
{
    // Also reached on an appearance change, when there may be no readout. While an erase is under
    // way the spinner takes the mark's place, and show() calls this again once the readout
    // changes.
    if (!readout_ || readout_->working)
        return;
    readoutMark_->setPixmap(SymbolIcon::pixmap(
        readout_->fault ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("eraser"), 12,
        readout_->fault ? VTColor::ink(VTColor::warning, DesignEnv::current().scheme)
                        : SystemColors::current(SystemColor::secondaryLabel),
        devicePixelRatioF()));
}

#include "moc_DeckDisksCard.cpp"
