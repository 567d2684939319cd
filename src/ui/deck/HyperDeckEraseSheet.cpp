/*
 * Shows what a deck reports about one slot and lets the operator confirm its erase. Each change of
 * the controller leads, at most once per event-loop turn, to refresh(), which reads the settings
 * into facts_ and redraws the form and the strip below it. The picker and the tick redraw just the
 * strip, where warning() and blockedReason() turn the facts into text and decide whether Erase
 * Disk is enabled. The press checks the same conditions again, hands filesystem and name to the
 * callback, and closes the sheet. Reading and wording are static functions of their arguments, so
 * they need no widgets.
 */
#include "ui/deck/HyperDeckEraseSheet.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/DriveCapacityBar.h"
#include "ui/deck/EraseSheetFrame.h"
#include "ui/deck/HyperDeckEraseConfirm.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTSegment.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int slotSheetWidth = 460;

// Builds the key under which the settings hold a slot's value: slot 2 and "status" give
// "slot.2.status".
QString slotKeyOf(int slot, const char *field)
{
    return QStringLiteral("slot.") + QString::number(slot) + u'.' + QLatin1String(field);
}

// Judges one UTF-16 unit at a time. None of the refused values is a surrogate, so a character made
// of two units is never cut in half.
bool droppedFromName(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'/' || u == u':' || u < 0x20 || (u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}
} // namespace

// The controller is kept by reference and must outlive the sheet. build() has to come before
// refresh(), which writes into the widgets build() creates; the direct refresh() draws the first
// state without waiting for a change.
HyperDeckEraseSheet::HyperDeckEraseSheet(RouterController &controller, int slot, Erase erase, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , slot_(slot)
    , eraseAction_(std::move(erase))
{
    setObjectName(QStringLiteral("hyperDeckEraseSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Erase Slot ") + QString::number(slot_));
    // The sheet keeps to the window it belongs to, also after that window is resized.
    const auto fit = [this](QSizeF window) { setFixedSize(slotSheetWidth, heightFor(window.height())); };
    SheetFit::follow(this, fit);
    build();
    refresh();
    connect(&controller_, &RouterController::changed, this, &HyperDeckEraseSheet::scheduleRefresh);
}

// A status the deck did not report stays nullopt, which differs from an empty word, while a
// missing volume name becomes an empty string. The slot number selects the keys; the transport
// state belongs to the whole deck.
HyperDeckEraseSheet::Facts HyperDeckEraseSheet::read(const QMap<QString, QString> &settings, int slot,
                                                     bool connected)
{
    Facts facts;
    const auto value = [&](const QString &k) -> std::optional<QString> {
        const auto it = settings.constFind(k);
        return it == settings.cend() ? std::nullopt : std::optional<QString>(*it);
    };
    facts.statusWord = value(slotKeyOf(slot, "status"));
    // A deck pads a name with any kind of space, a no-break one included.
    facts.volumeName = trimBlanks(value(slotKeyOf(slot, "volume name")).value_or(QString()));
    facts.capacity =
        DriveCapacity::read(value(slotKeyOf(slot, "remaining size")), value(slotKeyOf(slot, "total size")));
    // A missing key yields an empty string here, so a deck that has not reported its transport
    // counts as not recording.
    facts.recording = settings.value(QStringLiteral("transport.status")) == u"record";
    facts.connected = connected;
    return facts;
}

QString HyperDeckEraseSheet::stateWord(const std::optional<QString> &statusWord)
{
    if (!statusWord)
        return QStringLiteral("Not reported");
    // A word the parser does not know is treated as mounted just to leave the switch; the last
    // return parses again and shows that word unchanged instead of "Ready".
    switch (HyperDeckConfig::slotStatus(*statusWord).value_or(HyperDeckConfig::SlotStatus::mounted)) {
    case HyperDeckConfig::SlotStatus::empty:
        return QStringLiteral("No disk");
    case HyperDeckConfig::SlotStatus::mounting:
        return QStringLiteral("Mounting…");
    case HyperDeckConfig::SlotStatus::error:
        return QStringLiteral("Disk error");
    case HyperDeckConfig::SlotStatus::mounted:
        break;
    }
    return HyperDeckConfig::slotStatus(*statusWord) ? QStringLiteral("Ready") : *statusWord;
}

// Gives the first reason that applies, or nullopt when the erase may go ahead. The connection
// comes first because the other facts may be out of date without it. A slot that is mounting, in
// error, unreported or in an unknown state is not blocked: warning() changes its wording for
// those.
std::optional<QString> HyperDeckEraseSheet::blockedReason(const Facts &facts)
{
    if (!facts.connected)
        return QStringLiteral("This deck is not connected.");
    if (facts.recording)
        return QStringLiteral("This deck is recording. Stop the take first.");
    if (facts.statusWord && *facts.statusWord == u"empty")
        return QStringLiteral("The deck reports no disk in this slot.");
    return std::nullopt;
}

// With "mounted" and a volume A001 the text is "Erase everything on A001. This cannot be undone.";
// without a name it points to the slot number. In any other state it makes no claim about the
// contents: a disk error with exFAT chosen gives "The deck reports this slot as disk error.
// Erasing writes a new exFAT filesystem to whatever is in it."
QString HyperDeckEraseSheet::warning(const Facts &facts, int slot, const QString &filesystem)
{
    if (facts.statusWord && *facts.statusWord == u"mounted") {
        const QString target = facts.volumeName.isEmpty()
            ? QStringLiteral("on the disk in slot ") + QString::number(slot)
            : QStringLiteral("on ") + facts.volumeName;
        return QStringLiteral("Erase everything ") + target + QStringLiteral(". This cannot be undone.");
    }
    return QStringLiteral("The deck reports this slot as ") + stateWord(facts.statusWord).toLower() +
        QStringLiteral(". ") + QStringLiteral("Erasing writes a new ") + filesystem +
        QStringLiteral(" filesystem to whatever is in it.");
}

// Cleaning a text that is already clean returns it unchanged. The handler of the name field relies
// on this to stop after one correction.
QString HyperDeckEraseSheet::cleanName(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (!droppedFromName(c))
            kept += c;
    return kept;
}

// Leaves 80 below the window's height, within 360 to 560: a window of 500 gives 420, one of 400
// gives 360 instead of 320, and one of 700 gives 560 instead of 620.
int HyperDeckEraseSheet::heightFor(double windowHeight)
{
    return int(std::clamp(windowHeight - 80, 360.0, 560.0));
}

// Runs once, from the constructor, and leaves the changing labels empty for showFacts() and
// showStrip() to fill. The form sits in the scroll area, which takes the spare height, so the
// header and the strip with the warning stay in sight when the sheet is short.
void HyperDeckEraseSheet::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = EraseSheetFrame::header(
        this, EraseSheetFrame::title(QStringLiteral("Erase Slot ") + QString::number(slot_), this));
    header->setContentsMargins(16, 16, 16, 4);
    outer->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *form = new QWidget(scroll);
    auto *sections = new QVBoxLayout(form);
    sections->setContentsMargins(16, 8, 16, 8);

    auto *disk = new QGroupBox(QStringLiteral("Disk"), form);
    auto *diskRows = new QFormLayout(disk);
    diskRows->addRow(DeckStyle::plain(QStringLiteral("Slot"), disk),
                     DeckStyle::plain(QString::number(slot_), disk));
    volume_ = DeckStyle::plain(QString(), disk);
    diskRows->addRow(DeckStyle::plain(QStringLiteral("Volume"), disk), volume_);
    state_ = DeckStyle::plain(QString(), disk);
    diskRows->addRow(DeckStyle::plain(QStringLiteral("State"), disk), state_);
    // One container holds the capacity text and the bar, so both can be hidden together when the
    // deck reports no usable sizes.
    capacityRow_ = new QWidget(disk);
    auto *capacity = new QVBoxLayout(capacityRow_);
    capacity->setContentsMargins(0, 0, 0, 0);
    capacityText_ = DeckStyle::plain(QString(), capacityRow_);
    DeckStyle::setInk(capacityText_, SystemColor::secondaryLabel);
    capacity->addWidget(capacityText_);
    bar_ = new DriveCapacityBar(DriveCapacity{}, capacityRow_);
    capacity->addWidget(bar_);
    diskRows->addRow(DeckStyle::plain(QStringLiteral("Capacity"), disk), capacityRow_);
    sections->addWidget(disk);

    auto *eraseAs = new QGroupBox(QStringLiteral("Erase as"), form);
    auto *eraseRows = new QFormLayout(eraseAs);
    filesystem_ =
        new VTSegment(QStringLiteral("Format as"), HyperDeckEraseConfirm::filesystemChoices(), eraseAs);
    filesystem_->setUniformWidth(0);
    filesystem_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The first value is set before the signal is connected: the handler calls showStrip(), whose
    // widgets do not exist yet at this point.
    filesystem_->setValue(filesystemWord_);
    connect(filesystem_, &VTSegment::chosen, this, [this](const QString &value) {
        filesystemWord_ = value;
        showStrip();
    });
    eraseRows->addRow(DeckStyle::plain(QStringLiteral("Format as"), eraseAs), filesystem_);
    name_ = new QLineEdit(eraseAs);
    name_->setObjectName(QStringLiteral("volumeName"));
    // A field the operator types into, drawn as the other fields are: a bare "Optional" on the
    // form would read as a value.
    name_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    name_->setPlaceholderText(QStringLiteral("Optional"));
    name_->setAccessibleName(QStringLiteral("Volume name"));
    // setText() below emits textChanged again; that second pass finds the text clean and returns.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString clean = cleanName(text);
        if (clean == text)
            return;
        // Taken before setText(), which moves the cursor to the end. The field was clean before
        // the edit, so what is dropped was just inserted, ahead of the cursor: pasting "A/B"
        // leaves the cursor at 3, one character goes, and it lands at 2 in "AB".
        const int cursor = name_->cursorPosition() - int(text.size() - clean.size());
        name_->setText(clean);
        name_->setCursorPosition(std::max(0, cursor));
    });
    eraseRows->addRow(DeckStyle::plain(QStringLiteral("Volume name"), eraseAs), name_);
    auto *footer =
        DeckStyle::footnote(QStringLiteral("Leave the name blank and the deck names the card itself, exactly "
                                           "as it does when you format from its front panel."),
                            SystemColor::secondaryLabel, eraseAs);
    eraseRows->addRow(footer);
    sections->addWidget(eraseAs);
    sections->addStretch(1);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    outer->addWidget(DeckStyle::divider(this));
    auto *strip = new QWidget(this);
    routerBackdrop(strip);
    auto *stack = new QVBoxLayout(strip);
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(10);
    auto *ack = new QHBoxLayout;
    acknowledge_ = new QCheckBox(strip);
    acknowledge_->setObjectName(QStringLiteral("eraseAcknowledge"));
    // acknowledged_ mirrors the tick. Code that changes the box with its signals blocked must set
    // the member itself, as refresh() does.
    connect(acknowledge_, &QCheckBox::toggled, this, [this](bool on) {
        acknowledged_ = on;
        showStrip();
    });
    ack->addWidget(acknowledge_, 0, Qt::AlignTop);
    warning_ = DeckStyle::footnote(QString(), VTColor::fault, strip);
    warning_->setFont(Font::vtBody());
    warning_->setBuddy(acknowledge_);
    // A label does not react to clicks by itself; eventFilter() passes them on to the checkbox.
    warning_->installEventFilter(this);
    ack->addWidget(warning_, 1);
    stack->addLayout(ack);
    erase_ = new QPushButton(SymbolIcon::icon(QStringLiteral("eraser.fill"), Qt::white),
                             QStringLiteral("Erase Disk"), strip);
    // With both default flags off, Return in the name field does not press the erase button.
    erase_->setAutoDefault(false);
    erase_->setDefault(false);
    erase_->setMinimumHeight(32);
    vtGlassButtonStyle(erase_, true, VTColor::fault);
    // The conditions that enable the button are tested again against the facts of the last
    // refresh. An empty callback is skipped, since calling an empty std::function throws. The
    // callback runs before accept(), while the sheet is still open, and gets an empty name when
    // the field holds nothing but spaces and tabs.
    connect(erase_, &QPushButton::clicked, this, [this] {
        if (!acknowledged_ || blockedReason(facts_))
            return;
        if (eraseAction_)
            eraseAction_(filesystemWord_, trimSpacesAndTabs(name_->text()));
        accept();
    });
    stack->addWidget(erase_);
    blocked_ = DeckStyle::footnote(QString(), SystemColor::secondaryLabel, strip);
    stack->addWidget(blocked_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), strip);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    stack->addLayout(EraseSheetFrame::closingRow(cancel_));
    outer->addWidget(strip);
    // Tab goes from the name to the tick, then to Erase Disk and Cancel, so the acknowledgement is
    // reached before the button it enables.
    setTabOrder(name_, acknowledge_);
    setTabOrder(acknowledge_, erase_);
    setTabOrder(erase_, cancel_);
}

bool HyperDeckEraseSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The warning is the toggle's label: a click on it ticks the toggle.
    if (watched == warning_ && event->type() == QEvent::MouseButtonRelease && acknowledge_->isEnabled()) {
        // toggle() emits toggled, so a click on the text updates acknowledged_ and the strip just
        // as a click on the box does. Returning true keeps the release from the label.
        acknowledge_->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void HyperDeckEraseSheet::scheduleRefresh()
{
    refreshTurn_.request();
}

// Also the way for a caller to bring the sheet up to date at once. The facts are replaced first,
// then the tick is checked against the new medium, and the drawing comes last so that it sees
// both.
void HyperDeckEraseSheet::refresh()
{
    facts_ = read(controller_.deviceConfig().raw, slot_, controller_.isConnected());
    // Status word and volume name identify the medium. Capacity, recording and connection are left
    // out, so a change in the remaining space does not clear a tick. Going from mounted with A001
    // to empty does, and the operator has to tick again when a disk returns. On the first refresh
    // medium_ is still unset and there is nothing to compare.
    const std::pair medium{facts_.statusWord, facts_.volumeName};
    // An acknowledgement given for one medium never carries over to another.
    if (medium_ && *medium_ != medium && acknowledged_) {
        // Blocking the signal keeps the toggled handler from redrawing halfway through the
        // refresh; acknowledged_ is therefore cleared by hand and showStrip() below draws the
        // result.
        const QSignalBlocker quiet(acknowledge_);
        acknowledge_->setChecked(false);
        acknowledged_ = false;
    }
    medium_ = medium;
    showFacts();
    showStrip();
}

void HyperDeckEraseSheet::showFacts()
{
    const bool named = !facts_.volumeName.isEmpty();
    DeckStyle::setText(volume_, named ? facts_.volumeName : QStringLiteral("Unnamed"));
    DeckStyle::setInk(volume_, named ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel);
    DeckStyle::setText(state_, stateWord(facts_.statusWord));
    capacityRow_->setVisible(facts_.capacity.has_value());
    // A form layout keeps a row's label visible when its field is hidden, so the label is found
    // through the layout and hidden along with it.
    if (auto *form = qobject_cast<QFormLayout *>(capacityRow_->parentWidget()->layout()))
        if (QWidget *label = form->labelForField(capacityRow_))
            label->setVisible(facts_.capacity.has_value());
    // Without a capacity the old text and bar stay as they were, in a row that is now hidden.
    if (facts_.capacity) {
        const auto total = HyperDeckConfig::formatBytes(QString::number(facts_.capacity->total));
        DeckStyle::setText(capacityText_, total.value_or(QStringLiteral("unknown")));
        bar_->setCapacity(*facts_.capacity);
    }
}

// Derives the whole strip from facts_, acknowledged_ and filesystemWord_, so whoever changes one
// of them calls this afterwards. A block disables the tick but does not clear it; that is left to
// refresh().
void HyperDeckEraseSheet::showStrip()
{
    const auto blocked = blockedReason(facts_);
    DeckStyle::setText(warning_, warning(facts_, slot_, filesystemWord_));
    // The checkbox has no text of its own, so assistive tools get the warning as its name. This
    // must follow setText() above, or the name would be the previous warning.
    acknowledge_->setAccessibleName(warning_->text());
    acknowledge_->setEnabled(!blocked);
    warning_->setEnabled(!blocked);
    erase_->setEnabled(acknowledged_ && !blocked);
    blocked_->setVisible(blocked.has_value());
    DeckStyle::setText(blocked_, blocked.value_or(QString()));
}

#include "moc_HyperDeckEraseSheet.cpp"
