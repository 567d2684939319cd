/*
 * Shows the saved arrangements as a sideways scrolling row of chips, or a hint when there are
 * none. show() stores the list in shown_ and passes the ids to chips_, which has chip() build a
 * widget for an id. A chip keeps only its id and looks its arrangement up in shown_ when it is
 * refreshed, pressed or deleted. The card itself changes no saved data: user actions leave as
 * signals, and the strip changes with the next show().
 */
#include "ui/switcher/ATEMArrangementsCard.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/switcher/PresetThumbnail.h"
#include "ui/switcher/SwitcherButton.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// A saved arrangement: its sketch, name and summary on the chip look; the whole chip presses. It
// stays the same widget while the arrangement is saved, and shows its new name when renamed.
class PresetChip : public SwitcherButton {
public:
    // The button's own text is empty because the name and summary are child labels, which is why
    // size and accessible name are supplied separately below.
    explicit PresetChip(std::function<void()> remove)
        : SwitcherButton(QString(), Font::vtBodyEmphasis(), QSize(0, 0))
        , remove_(std::move(remove))
        , thumbnail_(new PresetThumbnail(0, this))
        , name_(new QLabel(this))
        , summary_(new QLabel(this))
    {
        setLook(SwitcherButton::Look{ThemedColor::fixed(Qt::transparent),
                                     ThemedColor(SystemColor::quaternaryLabel, 0.35),
                                     ThemedColor(SystemColor::separator, 0.7), 1, 10, 1});
        setToolTip(tr("Recall this arrangement — it will ask first"));
        setAccessibleDescription(tr("Recalls this arrangement after confirming"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(8);
        row->addWidget(thumbnail_);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        name_->setTextFormat(Qt::PlainText); // the operator's own words, never markup
        name_->setFont(Font::vtBodyEmphasis());
        summary_->setFont(Font::scaled(10));
        vtForeground(summary_, SystemColor::secondaryLabel);
        // Mouse events pass through both labels to the button beneath, so a press on the text
        // counts as a press on the chip.
        for (QLabel *label : {name_, summary_}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        row->addLayout(texts);
    }

    void setPreset(const MultiViewPreset &preset)
    {
        // The button has no text of its own to announce, so name and summary are joined for screen
        // readers, and again after each rename.
        setAccessibleName(preset.name + QStringLiteral(", ") + preset.summary());
        thumbnail_->setWindowCount(int(preset.windows.size()));
        name_->setText(preset.name);
        summary_->setText(preset.summary());
        // Kept for later, since the menu that shows it is built afresh at each opening.
        deleteTitle_ = tr("Delete ") + preset.name;
        updateGeometry();
    }

    // The content lives in the layout, so its hint is the chip's size; a button's usual hint comes
    // from its own text, which is empty here. Using it as the minimum too makes the row scroll
    // rather than squeeze the chips.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->sizeHint(); }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        // A popup owned by the row: a nested event loop could outlive the row it was opened on.
        auto *menu = new QMenu(this);
        // Every opening creates a new menu, which deletes itself on closing, so menus do not pile
        // up on a chip that lives long.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *remove =
            menu->addAction(SymbolIcon::icon(QStringLiteral("trash")), vtLiteralMnemonics(deleteTitle_));
        vtDestructiveAction(remove);
        // The removal takes this chip away: it runs once the menu has closed.
        connect(
            remove, &QAction::triggered, this, [this] { remove_(); }, Qt::QueuedConnection);
        // popup() returns at once, unlike exec(). The queued call has the chip as its context
        // object, so Qt drops it if the chip is destroyed before it is delivered.
        menu->popup(event->globalPos());
    }

private:
    std::function<void()> remove_;
    PresetThumbnail *thumbnail_;
    QLabel *name_;
    QLabel *summary_;
    QString deleteTitle_;
};
} // namespace

ATEMArrangementsCard::ATEMArrangementsCard(QWidget *parent)
    : QWidget(parent)
    , save_(new QPushButton(SymbolIcon::icon(QStringLiteral("plus.circle.fill")), tr("Save Current")))
    , empty_(new QLabel(
          tr("Set the wall up the way a show needs it, then save it here — putting it back is one tap.")))
    , strip_(new QScrollArea)
    , row_(new QHBoxLayout)
{
    save_->setToolTip(tr("Save what the wall is showing now"));
    save_->setFocusPolicy(Qt::TabFocus);
    connect(save_, &QPushButton::clicked, this, &ATEMArrangementsCard::saveRequested);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Arrangements"));
    title->setFont(Font::vtSection());
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    headerRow->addWidget(save_);

    empty_->setWordWrap(true);
    empty_->setFont(Font::vtFootnote());
    vtForeground(empty_, SystemColor::secondaryLabel);
    auto *strip = new QWidget;
    // row_ was created without a parent; this hands it to the strip, which owns it from here on.
    strip->setLayout(row_);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(8);
    // The stretch takes up the spare width, so a few chips keep their natural size at the left
    // instead of spreading over the card.
    row_->addStretch(1);
    strip_->setWidget(strip);
    // The inner widget fills the viewport but never goes below its minimum width, and that is when
    // the horizontal bar appears.
    strip_->setWidgetResizable(true);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    // Hint and strip share one column, and show() makes exactly one of them visible.
    stack->addWidget(empty_);
    stack->addWidget(strip_);
    auto *card = new RouterCard(header, content, 12, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // This is the card's own two-argument show(), which hides QWidget::show(). It starts the card
    // with the hint visible and saving disabled.
    show({}, false);
}

void ATEMArrangementsCard::show(const QList<MultiViewPreset> &presets, bool canSave)
{
    // These three lines come before the early return, because canSave can change while the list
    // stays the same.
    save_->setEnabled(canSave);
    empty_->setVisible(presets.isEmpty());
    strip_->setVisible(!presets.isEmpty());
    // An unchanged list needs no work, provided there is a chip for each entry; a differing count
    // lets the update run anyway.
    if (presets == shown_ && chips_.keys().size() == presets.size())
        return;
    // Must be assigned before setKeys(), because the chips read their contents from shown_.
    shown_ = presets;
    QStringList ids;
    for (const MultiViewPreset &preset : presets)
        ids.append(preset.id.toString());
    if (chips_.setKeys(ids))
        chips_.placeIn(row_);
    int height = 0;
    // The strip is as high as its tallest chip plus the scroll bar, so the bar covers no chip when
    // it appears: chips of 44 pixels and a bar of 12 give 56. The height is fixed, as the vertical
    // bar is switched off.
    for (QWidget *made : chips_.widgets())
        height = std::max(height, made->sizeHint().height());
    strip_->setFixedHeight(height + strip_->horizontalScrollBar()->sizeHint().height());
}

KeyedWidgets::Item ATEMArrangementsCard::chip(const QUuid &id)
{
    // Looks the arrangement up at the time of the call rather than capturing a copy, so a press
    // after a rename sends the new name. An id no longer in shown_ yields a default-constructed
    // preset.
    const auto preset = [this, id] {
        const auto found = std::find_if(shown_.cbegin(), shown_.cend(),
                                        [&](const MultiViewPreset &each) { return each.id == id; });
        return found == shown_.cend() ? MultiViewPreset{} : *found;
    };
    // Both signals pass a temporary by reference, so a directly connected slot that wants to keep
    // the preset has to copy it.
    auto *made = new PresetChip([this, preset] { Q_EMIT deleteRequested(preset()); });
    connect(made, &QAbstractButton::clicked, this, [this, preset] { Q_EMIT recallRequested(preset()); });
    // The second member refills this same widget from shown_, which lets a renamed arrangement
    // keep its chip.
    return {made, [made, preset] { made->setPreset(preset()); }};
}

#include "moc_ATEMArrangementsCard.cpp"
