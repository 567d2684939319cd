/*
 * Builds the end of a deck row once, in the constructor, and then redraws it from one Fields value
 * at a time. show() stores that value, and fillMenu() reads the stored copy when the menu is about
 * to open, so the entries reflect the deck at that moment. Clicks leave through the callbacks in
 * actions_, each tested for being empty before it is called.
 */
#include "ui/offload/DeckRowActions.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTForeground.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {
// A sample for measuring, not for display: its width in the label's font is the minimum setPhone()
// reserves. A longer real label still gets its own width, since the Fixed policy follows the size
// hint.
const QString widestClips = QStringLiteral("888 clips · 888.8 GB");
} // namespace

DeckRowActions::DeckRowActions(Actions actions, QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , clips_(new QLabel(this))
    , transfer_(new QPushButton(this))
    , more_(new QToolButton(this))
    , menu_(new QMenu(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    clips_->setFont(Font::vtFootnote());
    clips_->setTextFormat(Qt::PlainText);
    vtForeground(clips_, SystemColor::secondaryLabel);
    clips_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The count only sits beside the Transfer button, whose name already says what it moves.
    DesignAccessibility::hide(clips_);
    transfer_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(transfer_, &QPushButton::clicked, this, [this] {
        if (actions_.transfer)
            actions_.transfer();
    });
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setIcon(SymbolIcon::icon(QStringLiteral("ellipsis.circle")));
    vtNoMenuIndicator(more_);
    more_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &DeckRowActions::fillMenu);
    row->addWidget(clips_);
    row->addWidget(transfer_);
    row->addWidget(more_);
}

void DeckRowActions::setPhone(bool phone)
{
    // Ignored lets the layout squeeze the label below the width of its text on a phone; Fixed
    // holds it at its size hint.
    clips_->setSizePolicy(phone ? QSizePolicy::Ignored : QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Beside the other rows the clip count keeps the width of a large one, so every row's strip,
    // and the bar before it, stands in the same place.
    clips_->setMinimumWidth(phone ? 0 : clips_->fontMetrics().horizontalAdvance(widestClips));
}

bool DeckRowActions::show(const Fields &f)
{
    // shown_ lets the first call through even when f equals a default Fields, which would
    // otherwise leave the button without text or an accessible name.
    if (shown_ && f == fields_)
        return false;
    shown_ = true;
    fields_ = f;
    const QString &name = f.deck.name;
    clips_->setVisible(f.clipsLabel.has_value());
    clips_->setText(f.clipsLabel.value_or(QString()));
    transfer_->setText(f.picked > 0 ? QStringLiteral("Transfer %1").arg(f.picked)
                                    : QStringLiteral("Transfer"));
    // With nothing picked and nothing left the button is off; with 2 picked it stays on even if
    // nothingLeft is true.
    transfer_->setEnabled(!(f.running || f.erasing) && !(f.picked == 0 && f.nothingLeft));
    // The name is filled in last, so a "%1" inside a deck's name is not taken for a placeholder.
    transfer_->setAccessibleName(f.picked > 0 ? QStringLiteral("Transfer %1 selected clip%2 on %3")
                                                    .arg(f.picked)
                                                    .arg(f.picked == 1 ? QString() : QStringLiteral("s"))
                                                    .arg(name)
                                              : QStringLiteral("Transfer every new clip on ") + name);
    more_->setMinimumSize(f.target, f.target);
    more_->setToolTip(QStringLiteral("More for ") + name);
    more_->setAccessibleName(QStringLiteral("More options for ") + name);
    return true;
}

void DeckRowActions::fillMenu()
{
    const Fields &f = fields_;
    const bool busy = f.running || f.erasing;
    // clear() deletes the actions the menu owns and their connections with them, so reopening does
    // not pile up entries or handlers.
    menu_->clear();
    QAction *check = menu_->addAction(SymbolIcon::icon(QStringLiteral("checklist")),
                                      QStringLiteral("Check What Landed on This Deck"));
    check->setEnabled(!busy);
    connect(check, &QAction::triggered, this, [this] {
        if (actions_.check)
            actions_.check();
    });
    menu_->addSeparator();
    QAction *recopy = menu_->addAction(SymbolIcon::icon(QStringLiteral("arrow.counterclockwise")),
                                       QStringLiteral("Copy This Deck Again…"));
    vtDestructiveAction(recopy); // it copies over what has already landed
    recopy->setEnabled(!busy && f.clipsLabel.has_value());
    connect(recopy, &QAction::triggered, this, [this] {
        if (actions_.recopy)
            actions_.recopy();
    });
    menu_->addSeparator();
    QAction *rename = menu_->addAction(SymbolIcon::icon(QStringLiteral("folder.badge.gearshape")),
                                       QStringLiteral("Rename Folder on Server…"));
    // Renaming asks for more than an idle deck: a paused or held one, or one with no folder name
    // yet, keeps the entry disabled.
    rename->setEnabled(!busy && !f.paused && !f.held && !f.folderName.isEmpty());
    connect(rename, &QAction::triggered, this, [this] {
        if (actions_.rename)
            actions_.rename();
    });
}

#include "moc_DeckRowActions.cpp"
