/*
 * Builds the deck's transport readout, lamps and buttons, turns clicks into setting strings, and
 * repaints everything from a DeckPanelState. Clicks go out through controller_.setDeviceSetting
 * and light no button themselves; the readout, lamps and lit buttons change when show() is called
 * with a newer state. The constructor fills lamps_ and buttons_ in a fixed order, and the later
 * methods find their widgets by position in those lists. show() also leaves behind recording_,
 * which showRecordMenu() reads, and shownLamps_, which relight() reads and updates.
 */
#include "ui/deck/DeckTransportCard.h"

#include "control/RouterController.h"
#include "ui/deck/DeckButton.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTWrapLayout.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using HyperDeckConfig::Transport;

namespace {
struct ButtonSpec {
    const char *title;
    const char *symbol;
    SystemColor tint;
};
// The position in this table is the button's identity: buildButtons() creates the buttons in this
// order and passes the position to press(), whose cases are numbered to match. Moving or inserting
// an entry means changing those cases and the three index constants too; swapping entries 1 and 4,
// for example, would make Rewind send shuttle:800.
const ButtonSpec specs[] = {
    {"Previous clip", "backward.end.fill", SystemColor::accent},
    {"Rewind", "backward.fill", SystemColor::accent},
    {"Stop", "stop.fill", SystemColor::accent},
    {"Play", "play.fill", VTColor::online},
    {"Fast forward", "forward.fill", SystemColor::accent},
    {"Next clip", "forward.end.fill", SystemColor::accent},
    {"Record", "record.circle.fill", VTColor::fault},
};
constexpr int stopIndex = 2;
constexpr int playIndex = 3;
constexpr int recordIndex = 6;
// Both keys serve in two directions: they look up the reported value in the raw config and name
// the setting that switchOption() writes.
const QString loopKey = QStringLiteral("transport.loop");
const QString singleKey = QStringLiteral("transport.single clip");

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QLabel *lineLabel(QWidget *parent, SystemColor color)
{
    return DeckStyle::footnote(QString(), color, parent);
}
} // namespace

DeckTransportCard::DeckTransportCard(RouterController &controller, bool kiPro, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , kiPro_(kiPro)
    , timecode_(new RollingTimecode(controller, RollingTimecode::Face::panel, 40, this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);

    auto *top = new QWidget(this);
    auto *topWrap = new VTWrapLayout(24, 12, false, top);
    auto *readout = new QWidget(top);
    auto *readoutStack = new QVBoxLayout(readout);
    readoutStack->setContentsMargins(0, 0, 0, 0);
    readoutStack->setSpacing(2);
    // The timecode was created in the initializer list, before readout existed, so it starts as a
    // child of the card and moves here.
    timecode_->setParent(readout);
    readoutStack->addWidget(timecode_);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    word_ = lineLabel(readout, SystemColor::secondaryLabel);
    // Each separator dot is a label of its own, so show() can hide it together with the text that
    // follows it.
    formatSep_ = lineLabel(readout, SystemColor::tertiaryLabel);
    formatSep_->setText(QStringLiteral("·"));
    format_ = lineLabel(readout, SystemColor::secondaryLabel);
    clipSep_ = lineLabel(readout, SystemColor::tertiaryLabel);
    clipSep_->setText(QStringLiteral("·"));
    // A long clip name is cut in its middle, where it differs least from its neighbours, and
    // never widens the card.
    clip_ = new VTElidedLabel(Qt::ElideMiddle, readout);
    clip_->setFont(Font::vtFootnote());
    DeckStyle::setInk(clip_, SystemColor::secondaryLabel);
    for (QLabel *label : {word_, formatSep_, format_, clipSep_}) {
        label->setWordWrap(false);
        line->addWidget(label);
    }
    // Only the clip name has a stretch factor, so it takes the width the other labels leave over.
    line->addWidget(clip_, 1);
    readoutStack->addLayout(line);
    topWrap->addWidget(readout);

    auto *lamps = new QWidget(top);
    auto *lampWrap = new VTWrapLayout(18, 10, false, lamps);
    // The number and order of these titles must match the lamp list that show() builds, since the
    // two are paired by index: media alone for a kiPro_ card, otherwise reference and then disk.
    const QStringList titles = kiPro_ ? QStringList{QStringLiteral("MEDIA")}
                                      : QStringList{QStringLiteral("REFERENCE"), QStringLiteral("DISK")};
    for (const QString &title : titles) {
        auto *lamp = new StatusLamp(title, StatusLamp::Unlit{}, QStringLiteral("not reported"), lamps);
        lampWrap->addWidget(lamp);
        lamps_.append(lamp);
    }
    topWrap->addWidget(lamps);
    stack->addWidget(top);
    stack->addWidget(DeckStyle::divider(this));
    stack->addWidget(buildButtons());

    auto *enable = new QPushButton(QStringLiteral("Enable remote"));
    enable->setObjectName(QStringLiteral("enableRemote"));
    enable->setAccessibleName(QStringLiteral("Enable remote"));
    vtGlassButtonStyle(enable, true);
    connect(enable, &QPushButton::clicked, this, [this] {
        controller_.setDeviceSetting(QStringLiteral("command"), QStringLiteral("remote:true"));
    });
    remote_ = new VTNotice(VTNotice::Level::warning, QStringLiteral("Remote control is off"),
                           QStringLiteral("The deck refuses transport commands until Remote is on."),
                           QStringLiteral("lock.fill"), enable, this);
    // The notice stays hidden until show() gets a state whose facts say remote is not enabled.
    remote_->hide();
    stack->addWidget(remote_);
    followAppearance(this, [this] { relight(); });
}

// Creates every button in table order and appends it to buttons_, then gathers Record, its bar and
// the play options in one group. The group enters the wrap layout as a single item, so those parts
// stay on the same line when the row wraps.
QWidget *DeckTransportCard::buildButtons()
{
    auto *row = new QWidget(this);
    auto *wrap = new VTWrapLayout(10, 10, true, row);
    for (int i = 0; i < int(std::size(specs)); ++i) {
        auto *button = new DeckButton(QString::fromUtf8(specs[i].title), QString::fromLatin1(specs[i].symbol),
                                      specs[i].tint, i == recordIndex, row);
        connect(button, &QAbstractButton::clicked, this, [this, i] { press(i); });
        buttons_.append(button);
        // Record is left out of the wrap layout here but is already in buttons_, so its index
        // still holds; it joins recordGroup below.
        if (i != recordIndex)
            wrap->addWidget(button);
    }
    // Record stands apart behind a thin bar, with the naming menu on its context menu.
    auto *recordGroup = new QWidget(row);
    auto *group = new QHBoxLayout(recordGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(10);
    auto *bar = new QFrame(recordGroup);
    bar->setFixedSize(1, 26);
    bar->setAutoFillBackground(true);
    // The palette holds a resolved colour, not a link to the system one, so it has to be set again
    // when the appearance changes.
    followAppearance(bar, [bar] {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, SystemColors::current(SystemColor::separator));
        bar->setPalette(palette);
    });
    bar->setAccessibleName(QString());
    group->addSpacing(4);
    group->addWidget(bar);
    group->addSpacing(4);
    DeckButton *record = buttons_.at(recordIndex);
    record->setParent(recordGroup);
    record->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(record, &QWidget::customContextMenuRequested, this, &DeckTransportCard::showRecordMenu);
    group->addWidget(record);
    // On a kiPro_ card both option boxes stay null. They are created together, so a test of loop_
    // covers single_ as well.
    if (!kiPro_) {
        loop_ = new QCheckBox(QStringLiteral("Loop"), recordGroup);
        single_ = new QCheckBox(QStringLiteral("Single clip"), recordGroup);
        // Play options are quieter than the transport: footnote type in the secondary colour.
        for (QCheckBox *option : {loop_, single_}) {
            option->setFont(Font::vtFootnote());
            vtForeground(option, SystemColor::secondaryLabel);
            option->setAccessibleName(option->text());
        }
        // The clicked signal comes from the user's action and not from setChecked(). With toggled
        // instead, show() would send a setting back to the deck whenever it copied a changed value
        // into the box.
        connect(loop_, &QCheckBox::clicked, this, [this](bool on) { switchOption(loopKey, on); });
        connect(single_, &QCheckBox::clicked, this, [this](bool on) { switchOption(singleKey, on); });
        group->addWidget(loop_);
        // The spacer is 8 - 10 = -2 px, which counts against the layout's own spacing of 10 to
        // bring the two options 8 px apart.
        group->addSpacing(8 - group->spacing());
        group->addWidget(single_);
    }
    wrap->addWidget(recordGroup);
    return row;
}

// Matches the full text exactly, including case, and returns null when no button carries it.
DeckButton *DeckTransportCard::button(const QString &title) const
{
    for (DeckButton *button : buttons_) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

// Builds one command from the button's table index and sends it as the "command" setting. Play and
// Record first consult the controller's current config; the other commands are fixed strings.
// Index 6, Record, is handled by the default branch.
void DeckTransportCard::press(int index)
{
    const auto &raw = controller_.deviceConfig().raw;
    QString command;
    switch (index) {
    case 0:
        command = QStringLiteral("goto:clip:-1");
        break;
    case 1:
        command = QStringLiteral("shuttle:-800");
        break;
    case stopIndex:
        command = QStringLiteral("stop");
        break;
    case playIndex:
        // Play carries both options in the order loop, then single clip: with Loop on and Single
        // clip off the command is "play:true:false".
        command = QStringLiteral("play:") + flag(DeckFacts::isTrue(raw, loopKey)) + u':' +
            flag(DeckFacts::isTrue(raw, singleKey));
        break;
    case 4:
        command = QStringLiteral("shuttle:800");
        break;
    case 5:
        command = QStringLiteral("goto:clip:+1");
        break;
    default:
        // A deck already recording is left alone.
        if (DeckFacts::value(raw, QStringLiteral("transport.status")) == QStringLiteral("record"))
            return;
        command = QStringLiteral("record");
    }
    controller_.setDeviceSetting(QStringLiteral("command"), command);
}

// Writes the clicked option and, if the deck is playing, sends play again with both options. The
// clicked one takes its new value from the argument, because the config may still hold the old
// one, and the other is read from the config. Turning Loop on during play with Single clip off
// writes transport.loop = "true" and then "play:true:false". When the deck isn't playing only the
// option is written, and press() reads it at the next Play.
void DeckTransportCard::switchOption(const QString &key, bool on)
{
    const auto &raw = controller_.deviceConfig().raw;
    const bool loop = key == loopKey ? on : DeckFacts::isTrue(raw, loopKey);
    const bool single = key == singleKey ? on : DeckFacts::isTrue(raw, singleKey);
    // Worked out before the first write, so the decision rests on the config as it was at the
    // click. An unknown transport doesn't count as playing, whatever value the transport field
    // holds.
    const bool playing = DeckFacts::derive(raw, kiPro_).transport == Transport::play &&
        !DeckFacts::derive(raw, kiPro_).transportUnknown;
    controller_.setDeviceSetting(key, flag(on));
    if (playing)
        controller_.setDeviceSetting(QStringLiteral("command"),
                                     QStringLiteral("play:") + flag(loop) + u':' + flag(single));
}

void DeckTransportCard::showRecordMenu(const QPoint &at)
{
    // recording_ dates from the last show(), so the menu follows the state on screen.
    if (kiPro_ || recording_ || !onRecordWithName)
        return;
    // A popup rather than a nested event loop: the deck may be deleted while the menu is open,
    // and this card with it.
    auto *menu = new QMenu(this);
    // The menu frees itself on closing, and as a child of the card it also goes if the card is
    // destroyed first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *name = menu->addAction(SymbolIcon::icon(QStringLiteral("textformat")),
                                    QStringLiteral("Record with a Name…"));
    // Decided once as the menu opens; a connection change while it is up doesn't alter the entry.
    name->setEnabled(controller_.isConnected());
    connect(name, &QAction::triggered, this, [this] {
        // The callback is a public member that may have been cleared while the menu was open, so
        // it is tested again.
        if (onRecordWithName)
            onRecordWithName();
    });
    // The signal gives the point in Record's own coordinates, so Record has to do the mapping, not
    // the card.
    menu->popup(buttons_.at(recordIndex)->mapToGlobal(at));
}

// The word changes with nearly every transport report (Playing, Forward, ...). Its label keeps one
// fixed size, as wide as the widest word a deck reports, so a new word only repaints it: a
// label whose size may change lays the whole panel out again.
void DeckTransportCard::showWord(const QString &word)
{
    if (word_->text() == word)
        return;
    static const QStringList transportWords{QStringLiteral("Preview"), QStringLiteral("Stopped"),
                                            QStringLiteral("Playing"), QStringLiteral("Forward"),
                                            QStringLiteral("Rewind"),  QStringLiteral("Jog"),
                                            QStringLiteral("Shuttle"), QStringLiteral("Recording")};
    const QFontMetrics metrics(word_->font());
    // Starting from the word itself makes room for texts outside the list, such as "State not
    // reported". Those widen the box while shown, and the next listed word brings it back to the
    // common width.
    int width = metrics.horizontalAdvance(word);
    for (const QString &each : transportWords)
        width = std::max(width, metrics.horizontalAdvance(each));
    const QSize box(width + 1, metrics.height());
    if (word_->minimumSize() != box || word_->maximumSize() != box)
        word_->setFixedSize(box);
    word_->setText(word);
}

QString DeckTransportCard::stateWordFor(const DeckPanelState &state)
{
    // Tested before the switch because transport holds some value even when the state is unknown.
    // A kipro.state of "Foo" then reads “Foo” (not recognised), and a missing or empty one reads
    // "State not reported".
    if (state.facts.transportUnknown) {
        const QString kiProState = state.value(QStringLiteral("kipro.state")).value_or(QString());
        return kiProState.isEmpty()
            ? QStringLiteral("State not reported")
            : QString(QStringLiteral("“") + kiProState + QStringLiteral("” (not recognised)"));
    }
    switch (state.facts.transport) {
    case Transport::preview:
        return QStringLiteral("Preview");
    case Transport::stopped:
        return QStringLiteral("Stopped");
    case Transport::play:
        return QStringLiteral("Playing");
    case Transport::forward:
        return QStringLiteral("Forward");
    case Transport::rewind:
        return QStringLiteral("Rewind");
    case Transport::jog:
        return QStringLiteral("Jog");
    case Transport::shuttle:
        return QStringLiteral("Shuttle");
    case Transport::record:
        return QStringLiteral("Recording");
    }
    // Reached only for a value outside the listed ones. Leaving out a default case lets compilers
    // that check enum switches point to a newly added Transport value.
    return {};
}

// A lit lamp holds the green of the appearance it was lit in.
void DeckTransportCard::relight()
{
    for (int i = 0; i < lamps_.size() && i < shownLamps_.size(); ++i) {
        if (std::holds_alternative<StatusLamp::Lit>(shownLamps_.at(i).state)) {
            shownLamps_[i].state = DeckLamps::lit();
            lamps_[i]->setState(shownLamps_.at(i).state);
        }
    }
}

void DeckTransportCard::show(const DeckPanelState &state)
{
    const DeckFacts &facts = state.facts;
    const bool known = !facts.transportUnknown;
    // Taken from the transport value alone, which is why the red ink below also asks for known.
    recording_ = facts.transport == Transport::record;
    timecode_->setTransport(facts.transport);

    showWord(stateWordFor(state));
    const bool redWord = known && recording_;
    DeckStyle::setInk(word_, redWord ? VTColor::fault : SystemColor::secondaryLabel);
    const QString format = HyperDeckConfig::trimHorizontal(
        state.value(QStringLiteral("transport.video format")).value_or(QString()));
    DeckStyle::setText(format_, format);
    formatSep_->setVisible(!format.isEmpty());
    format_->setVisible(!format.isEmpty());
    const QString clipName = state.currentClip ? state.currentClip->name : QString();
    clip_->setFullText(clipName);
    // Visibility depends on there being a current clip, not on its name, so a clip with an empty
    // name still shows its separator. The format above is hidden when its text is empty.
    clipSep_->setVisible(state.currentClip.has_value());
    clip_->setVisible(state.currentClip.has_value());

    QList<DeckLamps::Lamp> lamps;
    if (state.kiPro)
        lamps = {DeckLamps::media(*state.config)};
    else
        lamps = {DeckLamps::reference(facts.referenceLocked), DeckLamps::disk(*state.config)};
    // Lamps equal to those of the last call are skipped. On the first call shownLamps_ is empty
    // and value(i) yields a default Lamp to compare with, where at(i) would be out of range.
    for (int i = 0; i < lamps_.size() && i < lamps.size(); ++i) {
        if (shownLamps_.value(i) == lamps.at(i))
            continue;
        const DeckLamps::Lamp &lamp = lamps.at(i);
        lamps_[i]->setState(lamp.state);
        lamps_[i]->setDetail(lamp.detail);
        lamps_[i]->setToolTip(lamp.help);
        lamps_[i]->setAccessibleName(lamp.accessibleLabel.isEmpty() ? lamp.title : lamp.accessibleLabel);
    }
    shownLamps_ = lamps;

    for (int i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setEnabled(state.connected);
        // At most one button is lit. Winding, jog, shuttle and preview light none, nor does an
        // unknown transport, and passing false clears the button lit before.
        const bool lit = known &&
            ((i == stopIndex && facts.transport == Transport::stopped) ||
             (i == playIndex && facts.transport == Transport::play) ||
             (i == recordIndex && facts.transport == Transport::record));
        buttons_[i]->setLit(lit);
    }
    if (loop_) {
        loop_->setEnabled(state.connected);
        single_->setEnabled(state.connected);
        // The boxes take the state's values even just after a click, so a box flips back if show()
        // runs with a state that lacks the new setting.
        loop_->setChecked(state.isTrue(loopKey));
        single_->setChecked(state.isTrue(singleKey));
    }
    remote_->setVisible(!facts.remoteEnabled);
}

#include "moc_DeckTransportCard.cpp"
