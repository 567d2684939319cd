/*
 * Builds the widgets once in the constructor, then redraws them from each DeckPanelState handed to
 * show(). User actions leave by two routes: the prefix and the time switch go to the deck through
 * the draft and the controller, while the position and rack naming go to the store. show() keeps
 * the last state so the fill menu can be built at the moment it opens, and picks the clip stamp
 * that showClockNote() turns into the clock warning. The store may be null; the deck then has no
 * number and no rack, and position edits go nowhere.
 */
#include "ui/deck/DeckRecordingCard.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "groups/DeviceGroup.h"
#include "groups/DeviceGroupStore.h"
#include "registry/ConnectionStore.h"
#include "registry/RecordPrefixFill.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/RecordNamePreview.h"
#include "ui/deck/RecordNamePreviewRow.h"
#include "ui/deck/RecordPrefixDraft.h"
#include "ui/deck/RecordPrefixField.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TimeTicker.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Keys into the deck's settings map. A key missing from the map means the deck reports no such
// setting, and show() hides the controls that depend on it.
const QString prefixKey = QStringLiteral("config.record prefix");
// Its value is text: the switch counts as on only when it equals "true", and the card writes back
// "true" or "false".
const QString stampKey = QStringLiteral("config.append timestamp");

// Says whether the position really reaches file names: only a prefix the app owns carries it.
QString spokenFileSafeLine(const QString &typed, const QString &safe, bool owned)
{
    // For a safe form of PGM this gives "Goes in the filename as PGM" when owned, and "Would go in
    // the filename as PGM" when not.
    if (!safe.isEmpty())
        return (owned ? QStringLiteral("Goes in the filename as ")
                      : QStringLiteral("Would go in the filename as ")) +
            safe;
    // An empty field says nothing, while typed text of which nothing survives says so aloud.
    return typed.isEmpty() ? QString() : QStringLiteral("Nothing here can go in a filename");
}

// Finds the first group of kind deck that lists the id; groups of other kinds are passed over even
// if they contain it. The pointer leads into the store's own list, so use it at once and don't
// keep it across changes to the groups.
const DeviceGroup *rackOf(const ConnectionStore *store, const QUuid &id)
{
    if (!store)
        return nullptr;
    for (const DeviceGroup &group : store->groups().groups()) {
        if (DeviceKinds::fromRaw(group.kindRaw) == DeviceKind::deck && group.memberIDs.contains(id))
            return &group;
    }
    return nullptr;
}

// Uses the same 28-pixel inset as the preview row, so the notes and the preview share a left edge.
// Returns the label so it can wrap a call in the initializer list.
QLabel *indented(QLabel *label)
{
    label->setContentsMargins(28, 0, 0, 0);
    return label;
}
} // namespace

// Members are built in the order the header declares them, and that order matters: stampGroup_
// comes before stamp_ and clock_, which are its children, and clock_ and clockStamp_ come before
// clockTicker_, whose callback reads both.
DeckRecordingCard::DeckRecordingCard(RouterController &controller, ConnectionStore *store,
                                     RecordPrefixDraft &draft, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , store_(store)
    , draft_(draft)
    , field_(new RecordPrefixField(controller, draft, this))
    , fill_(DeckStyle::iconButton(
          QStringLiteral("calendar.badge.plus"),
          QStringLiteral("Fill filename prefix with its letters, the date, the deck number and "
                         "position"),
          this))
    , refusals_(DeckStyle::footnote(QString(), VTColor::warning, this))
    , position_(new QLineEdit(this))
    , safe_(new QLabel(this))
    , note_(indented(DeckStyle::footnote(QString(), SystemColor::secondaryLabel, this)))
    , preview_(new RecordNamePreviewRow(this))
    , stampGroup_(new QWidget(this))
    , stamp_(new QCheckBox(stampGroup_))
    , stampFootnote_(nullptr)
    , clock_(indented(DeckStyle::footnote(QString(), VTColor::warning, stampGroup_)))
    , clockTicker_(new TimeTicker(clock_, [this](const QDateTime &now) { return showClockNote(now); }))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *prefixControl = new QWidget(this);
    auto *prefixRow = new QHBoxLayout(prefixControl);
    prefixRow->setContentsMargins(0, 0, 0, 0);
    prefixRow->setSpacing(4);
    prefixRow->addWidget(field_);
    prefixRow->addWidget(fill_);
    // The button has no action of its own, so a click anywhere on it opens the menu.
    fill_->setPopupMode(QToolButton::InstantPopup);
    vtNoMenuIndicator(fill_);
    auto *menu = new QMenu(fill_);
    // The entries are rebuilt on each opening, because the name they offer depends on today's date
    // and on the latest state. Before the first show() there is no state, and the menu stays
    // empty.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        if (menuState_)
            fillMenu(*menu, *menuState_, Clock::now());
    });
    fill_->setMenu(menu);
    stack->addWidget(new SettingRow(QStringLiteral("Filename prefix"), QStringLiteral("textformat"),
                                    std::nullopt, prefixControl, this));
    stack->addWidget(refusals_);
    stack->addWidget(DeckStyle::divider(this));

    auto *positionControl = new QWidget(this);
    auto *positionStack = new QVBoxLayout(positionControl);
    positionStack->setContentsMargins(0, 0, 0, 0);
    positionStack->setSpacing(0);
    position_->setPlaceholderText(QStringLiteral("PGM"));
    position_->setAccessibleName(QStringLiteral("Position of this deck"));
    positionStack->addWidget(position_);
    safe_->setTextFormat(Qt::PlainText);
    safe_->setFont(Font::vtNumeric());
    vtForeground(safe_, SystemColor::tertiaryLabel);
    positionStack->addWidget(safe_);
    // textEdited fires for the user's typing but not for setText(), so when show() fills the field
    // the text isn't sent back to the store.
    connect(position_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (store_)
            store_->setPosition(controller_.connection().id, text);
    });
    stack->addWidget(new SettingRow(QStringLiteral("Position"),
                                    QStringLiteral("camera.metering.center.weighted"), std::nullopt,
                                    positionControl, this));
    note_->setToolTip(
        QStringLiteral("This app rewrites only a prefix it named, or one written the way it names them."));
    stack->addWidget(note_);
    auto *previewBox = new QHBoxLayout;
    previewBox->setContentsMargins(28, 0, 0, 0);
    previewBox->addWidget(preview_);
    stack->addLayout(previewBox);

    auto *stampStack = new QVBoxLayout(stampGroup_);
    stampStack->setContentsMargins(0, 0, 0, 0);
    stampStack->setSpacing(8);
    stampStack->addWidget(DeckStyle::divider(stampGroup_));
    stamp_->setAccessibleName(QStringLiteral("Add time to filename"));
    auto *stampRow =
        new SettingRow(QStringLiteral("Add time to filename"), QStringLiteral("clock.badge"),
                       QStringLiteral("The deck adds a time of its own to the name, so a file is not "
                                      "called what the prefix says on its own."),
                       stamp_, stampGroup_);
    // The row creates this label, so it can be fetched only now; show() hides it while the switch
    // is off.
    stampFootnote_ = stampRow->footnoteLabel();
    stampStack->addWidget(stampRow);
    stampStack->addWidget(clock_);
    // clicked, unlike toggled, isn't emitted by setChecked(), so show() can mirror the deck's
    // value without sending it back as a new command.
    connect(stamp_, &QCheckBox::clicked, this, [this](bool on) {
        controller_.setDeviceSetting(stampKey, on ? QStringLiteral("true") : QStringLiteral("false"));
    });
    stack->addWidget(stampGroup_);
    stack->addStretch(1);
    // The signal reports only later changes, so the current text size is applied once by hand.
    connect(&TypeScale::shared(), &TypeScale::changed, this, &DeckRecordingCard::followTextSize);
    followTextSize();
}

// At the largest text sizes the fields take the row's width and the file-safe line starts at the
// left edge, where the stacked row puts its control.
void DeckRecordingCard::followTextSize()
{
    // QWIDGETSIZE_MAX is Qt's value for no limit; setting both cases each time lets the caps of
    // 108 and 140 come back when the text shrinks again.
    const bool large = TypeScale::shared().isAccessibilitySize();
    field_->setMaximumWidth(large ? QWIDGETSIZE_MAX : 108);
    position_->setMaximumWidth(large ? QWIDGETSIZE_MAX : 140);
    safe_->setAlignment(large ? Qt::AlignLeft : Qt::AlignRight);
}

// Defined here because menuState_ is a unique_ptr to a type the header only forward declares, and
// deleting it needs the full definition.
DeckRecordingCard::~DeckRecordingCard() = default;

void DeckRecordingCard::setFieldActive(bool active)
{
    field_->setActive(active);
}

// The store works out the number, and without one there is none. An empty result makes
// automaticName() give up and fillMenu() explain why.
std::optional<qint64> DeckRecordingCard::deckNumber() const
{
    return store_ ? store_->deckNumber(controller_.connection()) : std::nullopt;
}

// Empty when no position is set or when nothing in it can be used in a filename; callers treat
// both alike and leave the position out.
QString DeckRecordingCard::fileSafePosition() const
{
    return RecordPrefixFill::fileSafe(controller_.connection().position);
}

// Meant for a deck that has no number. It tests the causes in turn: no deck group, then no Deck
// ID, and what remains is taken as a number shared with another deck of the rack.
QString DeckRecordingCard::numberThisDeckFirst() const
{
    const RouterConnection &connection = controller_.connection();
    const DeviceGroup *rack = rackOf(store_, connection.id);
    if (!rack)
        return QStringLiteral(
            "Put this deck’s number at the front of its name, or put the deck in a deck group, to "
            "fill by date and number.");
    // The saved connection wins over the controller's copy, even when its Deck ID is empty. store_
    // can't be null here, since rackOf() finds no rack without a store.
    std::optional<int> deckID = connection.deckID;
    for (const RouterConnection &saved : store_->connections()) {
        if (saved.id == connection.id)
            deckID = saved.deckID;
    }
    if (!deckID)
        return QStringLiteral(
            "Give this deck a Deck ID (Edit… on it in the sidebar), or put its number at the front "
            "of its name, to fill by date and number.");
    return QStringLiteral("Another deck") + QStringLiteral(" in ") + rack->name +
        QStringLiteral(" is also number ") + QString::number(*deckID) +
        QStringLiteral(
               ", by its name or its Deck ID. Give this deck a different Deck ID (Edit… on it in the "
               "sidebar), or put its own number at the front of its name, to fill by date and number.");
}

// Picks the advice from two facts. A take in progress puts the change off until it ends, and the
// fill button is mentioned only for a numbered deck, since without a number it has no name to
// offer. An idle deck without a number is also told how to get one.
QString DeckRecordingCard::positionNoteAction(bool numbered, bool recording) const
{
    const QString pos = fileSafePosition();
    if (numbered && !recording)
        return QStringLiteral("Add _") + pos +
            QStringLiteral(
                   " to the prefix, or use the button beside it to name this deck by date, number and "
                   "position.");
    if (numbered)
        return QStringLiteral("Once this take ends, add _") + pos +
            QStringLiteral(" to the prefix or use the button "
                           "beside it.");
    if (recording)
        return QStringLiteral("Once this take ends, add _") + pos + QStringLiteral(" to the prefix.");
    return QStringLiteral("Add _") + pos + QStringLiteral(" to the prefix. ") + numberThisDeckFirst();
}

// Joins letters, date stamp, deck number and position with underscores. Letters A, number 3 and
// position PGM give A, the stamp, 3 and PGM in that order; empty letters or an empty position drop
// out without leaving a double underscore.
std::optional<QString> DeckRecordingCard::automaticName(const DeckPanelState &state,
                                                        const QDateTime &now) const
{
    const auto number = deckNumber();
    if (!number)
        return std::nullopt;
    const QStringList rack = store_ ? store_->rackPrefixes(controller_.connection(), false) : QStringList();
    const QString rackTag = RecordPrefixFill::rackTag(rack);
    // Letters shared by the rack come first, so its decks are named alike; the deck's own reported
    // prefix is used only when the rack yields none.
    const QString letters =
        !rack.isEmpty() && !rackTag.isEmpty() ? rackTag : state.value(prefixKey).value_or(QString());
    const QString tag = RecordPrefixFill::tag(letters);
    QStringList parts;
    if (!tag.isEmpty())
        parts.append(tag);
    parts << RecordPrefixFill::stamp(now, QTimeZone::systemTimeZone()) << QString::number(*number);
    const QString pos = fileSafePosition();
    if (!pos.isEmpty())
        parts.append(pos);
    return parts.join(u'_');
}

// Without a name the menu holds one disabled entry that gives the reason. A deck alone in its
// group, or in none, gets a single entry; a rack of four gets this deck's name and a second entry
// ending in "and 3 more".
void DeckRecordingCard::fillMenu(QMenu &menu, const DeckPanelState &state, const QDateTime &now)
{
    const auto name = automaticName(state, now);
    if (!name) {
        QAction *why = menu.addAction(numberThisDeckFirst());
        why->setEnabled(false);
        return;
    }
    // Copied by value because the action may fire after the settings have changed; applyFill()
    // must see the map as it was when the menu was built.
    const QMap<QString, QString> captured = *state.config;
    const DeviceGroup *rack = rackOf(store_, controller_.connection().id);
    auto applyHere = [this, name = *name, captured] { applyFill(name, captured); };
    if (rack && rack->memberIDs.size() >= 2) {
        menu.addSection(QStringLiteral("This deck"));
        connect(menu.addAction(vtLiteralMnemonics(*name)), &QAction::triggered, this, applyHere);
        const qsizetype count = rack->memberIDs.size();
        menu.addSection(vtLiteralMnemonics(QStringLiteral("All %1 decks in %2").arg(count).arg(rack->name)));
        // The handler keeps neither the rack pointer nor the name shown: the store names the rack
        // itself, with the time of the click.
        connect(menu.addAction(vtLiteralMnemonics(*name + QStringLiteral(" — and %1 more").arg(count - 1))),
                &QAction::triggered, this, [this] {
                    if (store_)
                        store_->nameRack(controller_.connection(), Clock::now());
                });
        return;
    }
    connect(menu.addAction(vtLiteralMnemonics(*name)), &QAction::triggered, this, applyHere);
}

// Goes through the draft, so the field and the deck get the same name, and then tells the store
// which name this deck was given.
void DeckRecordingCard::applyFill(const QString &name, const QMap<QString, QString> &config)
{
    draft_.setText(name);
    draft_.commit(controller_);
    if (store_)
        store_->noteNamedPrefix(name, controller_.connection().id);
    // The filled name already carries the date, so the deck's own stamp is switched off. Nothing
    // is sent if it was off or not reported.
    if (!config.isEmpty() && config.value(stampKey) == QLatin1String("true"))
        controller_.setDeviceSetting(stampKey, QStringLiteral("false"));
}

void DeckRecordingCard::show(const DeckPanelState &state)
{
    // The copy still points to the caller's settings map, which must therefore stay alive for as
    // long as the menu can be opened from this state.
    menuState_ = std::make_unique<DeckPanelState>(state);
    const RouterConnection &connection = controller_.connection();
    const auto reported = state.value(prefixKey);
    const bool recording = state.recording();
    // Name settings can be changed only on a connected deck that isn't recording; this guards both
    // the fill button and the time switch.
    const bool editable = state.connected && !recording;

    fill_->setVisible(reported.has_value());
    fill_->setEnabled(editable);
    fill_->setToolTip(
        state.isTrue(stampKey)
            ? QStringLiteral("Name this deck’s files with the prefix’s letters, today’s date, the deck’s "
                             "number and its position. Also switches Add time to filename off, since "
                             "the name will already carry the date.")
            : QStringLiteral("Name this deck’s files with the prefix’s letters, today’s date, the deck’s "
                             "number and its position"));
    field_->refresh();

    // The outcome of the last rack naming, if the store has one; the line shows only when it
    // includes refusals.
    const auto naming = store_ ? store_->rackNaming(connection) : std::nullopt;
    const auto refusals = naming ? naming->refusals() : std::nullopt;
    DeckStyle::setText(refusals_, refusals.value_or(QString()));
    refusals_->setVisible(refusals.has_value());
    // The spoken text puts the successes first: "1 deck renamed." or "3 decks renamed.", followed
    // by the refusals.
    if (refusals)
        refusals_->setAccessibleName(
            QString::number(naming->named) +
            (naming->named == 1 ? QStringLiteral(" deck renamed. ") : QStringLiteral(" decks renamed. ")) +
            *refusals);

    const QString typed = connection.position;
    // A field with focus is left alone so that a refresh can't overwrite what the user is typing;
    // equal text isn't set again, which would move the cursor.
    if (!position_->hasFocus() && position_->text() != typed)
        position_->setText(typed);
    const QString safe = fileSafePosition();
    QString safeLine;
    // The line appears only when it adds something: it is hidden for an empty position or one
    // already file-safe, shows the safe form when that differs, and says so when nothing is left.
    if (!typed.isEmpty())
        safeLine = safe.isEmpty() ? QStringLiteral("Nothing for the name") : safe == typed ? QString() : safe;
    DeckStyle::setText(safe_, safeLine);
    safe_->setVisible(!safeLine.isEmpty());

    // A deck that reports no prefix counts as owned, so no warning is given about it. With a
    // reported prefix, a missing store means not owned.
    const bool owned = !reported || (store_ && store_->ownsRecordPrefix(*reported, connection.id));
    safe_->setAccessibleName(spokenFileSafeLine(typed, safe, owned));
    bool inName = false;
    if (reported && !safe.isEmpty()) {
        // Compares whole words, split at anything but letters and digits. With a safe position of
        // PGM, the prefix "A_3_pgm" contains it, while "A_PGM2" does not, because PGM2 is one
        // word.
        static const QRegularExpression splitter(QStringLiteral("[^\\p{L}\\p{N}]+"));
        for (const QString &word : reported->split(splitter, Qt::SkipEmptyParts))
            inName = inName || word.toUpper() == safe;
    }
    const bool showNote = reported && state.connected && !safe.isEmpty() && !owned && !inName;
    if (showNote)
        DeckStyle::setText(note_,
                           safe + QStringLiteral(" is not in the filename. ") +
                               positionNoteAction(deckNumber().has_value(), recording));
    note_->setVisible(showNote);

    // The preview follows what is being typed and falls back to the deck's prefix. Ownership is
    // asked again for this text, since a draft can differ from the reported prefix judged above.
    const QString prefix = trimSpacesAndTabs(draft_.text().value_or(reported.value_or(QString())));
    const bool prefixOwned = store_ && store_->ownsRecordPrefix(prefix, connection.id);
    preview_->setInputs(prefix, prefixOwned ? connection.position : QString(), state.clips, reported,
                        state.value(stampKey));

    const auto stamping = state.value(stampKey);
    stampGroup_->setVisible(stamping.has_value());
    if (stamping) {
        const bool on = *stamping == QLatin1String("true");
        stamp_->setChecked(on);
        stamp_->setEnabled(editable);
        if (stampFootnote_)
            stampFootnote_->setVisible(on);
        // Cleared first, so a stamp from an earlier state can't outlive the switch going off or
        // the clips disappearing.
        clockStamp_.reset();
        if (on && reported && !state.clips.isEmpty()) {
            const QString newest = state.clips.constLast().name;
            // A stamp found behind the reported prefix is preferred; otherwise one is looked for
            // in the name by itself, and the flag records that it wasn't under the held prefix.
            if (const auto field = RecordNamePreview::deckField(newest, *reported))
                clockStamp_ = ClockStamp{*field, true};
            else if (const auto stamp = RecordNamePreview::stampField(newest, reported))
                clockStamp_ = ClockStamp{*stamp, false};
        }
    } else {
        clockStamp_.reset();
    }
    // Comes last, once clockStamp_ is settled in either branch, so the note is drawn from the new
    // stamp.
    clockTicker_->redraw();
}

// The note names this computer's time of day and how far ahead the deck is, so it is drawn again
// as those move, while it shows.
std::optional<qint64> DeckRecordingCard::showClockNote(const QDateTime &now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<QString> note = clockStamp_
        ? RecordNamePreview::deckClockNote(clockStamp_->stamp, now, zone, clockStamp_->underHeldPrefix)
        : std::nullopt;
    DeckStyle::setText(clock_, note.value_or(QString()));
    clock_->setVisible(note.has_value());
    // Past this point clockStamp_ is set, since a note can come only from a stamp; that makes the
    // dereference below valid. The result is how many milliseconds the text stays true.
    if (!note)
        return std::nullopt;
    return RecordNamePreview::deckClockNoteStaysMs(clockStamp_->stamp, now, zone);
}

#include "moc_DeckRecordingCard.cpp"
