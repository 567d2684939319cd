/*
 * Builds one receipt row and keeps it in step with the store. The constructor lays out empty
 * widgets and ends in refresh(), which gathers the texts from ReceiptLines into a Shown snapshot
 * and touches the widgets only if that differs from the last one. Typing sets pending_, which
 * shields the name field from refreshes until the saved name changes or revert() is called. The
 * row saves no name itself: it emits nameEdited and nameCommitted, while Remove and the identity
 * button call the store directly.
 */
#include "ui/adddevice/ReceiptRow.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "ui/adddevice/ReceiptLines.h"
#include "ui/adddevice/SheetText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/routelog/IdentifyButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ReceiptRow::ReceiptRow(ConnectionStore &store, const RouterConnection &entry, QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , entry_(entry)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // Created blank, like the labels below; refresh() fills them.
    icon_ = new TypeIconView(QString(), QColor(), this);
    row->addWidget(icon_, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    name_ = new QLineEdit(this);
    name_->setFrame(false);
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setFont(Font::vtBodyEmphasis());
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    lines->addWidget(name_);
    QFont mono = Font::vtFootnote();
    mono.setFamily(DesignFonts::monospacedFamily());
    hardware_ = SheetText::label(QString(), mono, SystemColor::secondaryLabel, false, this);
    lines->addWidget(hardware_);
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    status_ = SheetText::label(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, false, this);
    // Replaces the ignored width that SheetText::label() gives an unwrapped label, so the word
    // keeps its full width and the identity text takes what is left.
    status_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    identitySymbol_ =
        new SymbolView(QStringLiteral("questionmark.circle.fill"), 11, SystemColor::orange, this);
    identity_ = SheetText::label(QString(), Font::vtFootnote(), SystemColor::orange, false, this);
    identityButton_ = new QPushButton(this);
    identityButton_->setFont(Font::vtFootnote());
    // Inside a dialog push buttons are auto-default, and a focused one would answer Return.
    identityButton_->setAutoDefault(false);
    statusRow->addWidget(status_);
    statusRow->addWidget(identitySymbol_);
    statusRow->addWidget(identity_, 1);
    statusRow->addWidget(identityButton_);
    // Without an identity after it the word still starts where the name and the hardware line
    // start: the room left goes here, not round the word.
    statusRow->addStretch(0);
    lines->addLayout(statusRow);
    row->addLayout(lines, 1);

    trailing_ = new QWidget(this);
    auto *trailing = new QVBoxLayout(trailing_);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(6);
    remove_ = new QPushButton(QStringLiteral("Remove"), trailing_);
    vtDestructiveButton(remove_);
    remove_->setFont(Font::vtFootnote());
    remove_->setAutoDefault(false);
    trailing->addWidget(remove_, 0, Qt::AlignRight);
    row->addWidget(trailing_, 0, Qt::AlignTop);

    // textEdited fires for the operator's typing but not for setText(), so a refresh that writes
    // the name does not mark it as pending.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) {
        pending_ = true;
        Q_EMIT nameEdited(entry_.id, text);
    });
    name_->installEventFilter(this);
    // entry_ is read at the click, so the store gets the entry from the latest refresh, not the
    // one the row was built with.
    connect(remove_, &QPushButton::clicked, this, [this] { store_.remove(entry_); });
    connect(identityButton_, &QPushButton::clicked, this, [this] {
        // One button serves two acts; refresh() records which in this property. Accept passes the
        // store a text, a plain confirm passes nullopt.
        const bool accept = identityButton_->property("accepts").toBool();
        store_.confirmIdentities(
            {entry_.id}, accept ? std::optional(QStringLiteral("Accept Answering Unit")) : std::nullopt);
    });
    // Must come last, since it writes to the widgets made above. shown_ is still unset, so this
    // first pass draws everything.
    refresh(entry);
}

// Return in the name field commits that name and nothing else: the sheet's default button
// never sees it.
bool ReceiptRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == name_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the number pad carries the keypad modifier; masking it lets that key count as
        // unmodified. Shift or Ctrl with Return is not taken here.
        const auto modifiers = static_cast<QKeyEvent *>(event)->modifiers() & ~Qt::KeypadModifier;
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            Q_EMIT nameCommitted(entry_.id);
            // Returning true ends the event here, so the line edit does not see the key either and
            // emits no returnPressed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReceiptRow::revert(const RouterConnection &entry)
{
    // Cleared before the refresh, which leaves the name field alone while a name is pending.
    pending_ = false;
    refresh(entry);
    name_->setText(entry_.name);
}

// Null while the row has no such button, so callers must check.
QWidget *ReceiptRow::identifyButton() const
{
    return identify_;
}

void ReceiptRow::refresh(const RouterConnection &entry)
{
    // Compared before entry_ is overwritten below. When a typed "Deck B" is saved, the stored name
    // changes from "Deck A" to "Deck B" and the field stops being pending; a refresh for a status
    // change leaves the typing in place.
    if (entry.name != entry_.name)
        pending_ = false;
    entry_ = entry;
    const RouterVendor shown = ReceiptLines::shownVendor(entry);
    RouterController *controller = store_.controller(entry);
    // Whatever the row draws has to be a member of Shown, because a change in anything else would
    // not get past the comparison below.
    const Shown now{RouterVendors::symbol(shown),
                    SheetText::tint(entry.accentColor()),
                    entry.name,
                    ReceiptLines::hardwareLine(entry, controller->state().model),
                    ReceiptLines::statusWord(entry, controller->status()),
                    ReceiptLines::identity(store_.identityState(entry), store_.observedIdentity(entry.id)),
                    shown == RouterVendor::blackmagicHyperDeck && controller->isConnected()};
    // A row whose content is as drawn is left alone, so a change elsewhere costs it nothing.
    if (shown_ == now && (pending_ || name_->text() == entry.name))
        return;
    shown_ = now;
    icon_->set(now.symbol, now.tint);
    // setText() moves the cursor to the end and clears the undo history, so it is skipped when the
    // text already matches.
    if (!pending_ && name_->text() != entry.name)
        name_->setText(entry.name);
    remove_->setAccessibleName(QStringLiteral("Remove %1").arg(entry.name));
    hardware_->setText(now.hardware);
    status_->setText(now.status);

    const ReceiptLines::Identity &identity = now.identity;
    identitySymbol_->setVisible(identity.shown);
    identity_->setVisible(identity.shown);
    // A hidden identity keeps its old text and colour, which are replaced before it is shown
    // again.
    if (identity.shown) {
        identitySymbol_->setSymbol(identity.symbol);
        identitySymbol_->setColor(identity.color);
        identity_->setText(identity.text);
        SheetText::colour(identity_, identity.color);
    }
    identityButton_->setVisible(identity.button != ReceiptLines::Identity::Button::none);
    identityButton_->setText(identity.button == ReceiptLines::Identity::Button::accept
                                 ? QStringLiteral("Accept")
                                 : QStringLiteral("Confirm identity"));
    // Keeps the click handler in step with the caption set above.
    identityButton_->setProperty("accepts", identity.button == ReceiptLines::Identity::Button::accept);

    const bool identifies = now.identifies;
    // The button is built only when it becomes due and is missing, so later refreshes keep the
    // same one. Index 0 places it above Remove.
    if (identifies && !identify_) {
        identify_ = new IdentifyButton(*controller, true, QSize(30, 24), trailing_);
        static_cast<QVBoxLayout *>(trailing_->layout())->insertWidget(0, identify_, 0, Qt::AlignRight);
    } else if (!identifies && identify_) {
        // deleteLater() lets an event still being handled by the button finish. The pointer is
        // cleared at once, so identifyButton() gives null without waiting for the deletion.
        identify_->deleteLater();
        identify_ = nullptr;
    }
}

#include "moc_ReceiptRow.cpp"
