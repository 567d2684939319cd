/*
 * Shows the state of the switcher on one line, with readouts for the layout in force and a message
 * below while no boxes have been reported. refresh() reads everything from the controller and the
 * workspace, sets texts and visibility, and then calls arrange(), which decides whether the
 * identity fits on the line or needs one of its own. arrange() also runs after each resize, as the
 * same text may fit in one width and not in another. Save and Revert act through the workspace on
 * the layout it names at the time of the click.
 */
#include "ui/supersource/SuperSourceStatusRow.h"

#include "control/RouterController.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/design/VTNotice.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *symbolLabel(const QString &symbol, SystemColor hue, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // A pixmap has its colour drawn in, so unlike text it must be made again for another
    // appearance.
    followAppearance(label, [label, symbol, hue] {
        const QColor ink = VTColor::ink(hue, ThemeManager::shared().scheme());
        label->setPixmap(SymbolIcon::pixmap(symbol, 9, ink, label->devicePixelRatioF()));
    });
    return label;
}

// A layout's name on one line, shortened in the middle when the row is short of room.
VTElidedLabel *nameLabel(SystemColor hue, QWidget *parent)
{
    auto *label = new VTElidedLabel(Qt::ElideMiddle, parent);
    QFont font = Font::vtFootnote();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    // The hue goes through vtStatusInk rather than a fixed palette colour, and the readout's
    // symbol takes its ink from the same hue, so both must be given the same one.
    vtStatusInk(label, hue);
    return label;
}

QToolButton *footnoteButton(const QString &title, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setAutoRaise(true);
    button->setFont(Font::vtFootnote());
    return button;
}

} // namespace

SuperSourceStatusRow::SuperSourceStatusRow(SuperSourceWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , badge_(new StatusBadge(workspace.controller().status(), false, StatusBadge::Layout::inline_, this))
    , onProgram_(new QLabel(tr("ON PROGRAM"), this))
    , dot_(new QLabel(QStringLiteral("·"), this))
    , identity_(new VTElidedLabel(Qt::ElideMiddle, this))
    , waiting_(new QLabel(tr("Waiting for the switcher to report its boxes…"), this))
    , notice_(
          new VTNotice(VTNotice::Level::warning, tr("This switcher has not reported a SuperSource"),
                       tr("ATEM Mini and SDI models don't have one. Mini Extreme has one; Constellation "
                          "models have two. Everything below is inert until a switcher with a SuperSource "
                          "is connected."),
                       QStringLiteral("rectangle.slash"), nullptr, this))
{
    // Both readouts must exist before the row is laid out below, and makeEdited() also creates the
    // two buttons that are connected further down.
    active_ = makeActive();
    edited_ = makeEdited();
    QFont legend = Font::scaled(9, QFont::Bold);
    legend.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    onProgram_->setFont(legend);
    // The style sheet holds fixed colour names, so it is written again in this callback. The fill
    // is the fault colour mixed with black, to carry white letters; the border keeps the fault
    // colour itself.
    followAppearance(onProgram_, [this] {
        const QColor fault = SystemColors::current(VTColor::fault);
        const QColor fill = VTColor::mixOklab(fault, Qt::black, 0.4);
        onProgram_->setStyleSheet(
            QStringLiteral("color: white; background: %1; border: 1px solid %2; border-radius: 7px;"
                           " padding: 2px 6px;")
                .arg(fill.name(), fault.name()));
    });
    onProgram_->setAccessibleName(tr("This SuperSource is on program"));
    vtForeground(dot_, SystemColor::tertiaryLabel);
    identity_->setFont(Font::vtFootnote());
    vtForeground(identity_, SystemColor::secondaryLabel);
    identity_->setMinimumWidth(40);
    // With the Ignored policy the length of the text makes no demand on the row, so a long
    // identity cannot force the window wider; the minimum of 40 keeps a piece of it in view.
    identity_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    waiting_->setFont(Font::vtFootnote());
    vtForeground(waiting_, SystemColor::secondaryLabel);

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    row_ = new QHBoxLayout;
    row_->setSpacing(8);
    row_->addWidget(badge_);
    row_->addWidget(onProgram_);
    row_->addWidget(dot_);
    row_->addWidget(identity_, 1);
    // Keeps the readouts at the end of the line when the identity has a line of its own.
    row_->addStretch(0);
    // identityRoom() counts this 6 by hand; the two must change together.
    row_->addSpacing(6);
    row_->addWidget(active_);
    row_->addWidget(edited_);
    column_->addLayout(row_);
    column_->addWidget(waiting_);
    column_->addWidget(notice_);
    // The state is read at the click and not kept from the last refresh(), so the button acts on
    // the layout that is current then, and does nothing if there is none.
    connect(save_, &QToolButton::clicked, this, [this] {
        if (const auto state = workspace_.presetState(); state.layout)
            workspace_.saveEdited(*state.layout);
    });
    // Reverting is recalling the same layout again, which goes over the changes made since.
    connect(revert_, &QToolButton::clicked, this, [this] {
        if (const auto state = workspace_.presetState(); state.layout)
            workspace_.recall(*state.layout);
    });
    refresh();
}

// Builds the readout for an arrangement that matches its layout and leaves the name label in
// `activeName_`, for refresh() to fill in.
QWidget *SuperSourceStatusRow::makeActive()
{
    auto *readout = new QWidget(this);
    auto *row = new QHBoxLayout(readout);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), VTColor::online, readout));
    activeName_ = nameLabel(VTColor::online, readout);
    row->addWidget(activeName_);
    return readout;
}

// Builds the readout for a layout changed since its recall. It sets `editedName_`, `save_` and
// `revert_` besides returning the widget, so it must run before any of them is used.
QWidget *SuperSourceStatusRow::makeEdited()
{
    auto *readout = new QWidget(this);
    auto *row = new QHBoxLayout(readout);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(symbolLabel(QStringLiteral("pencil.circle.fill"), VTColor::warning, readout));
    editedName_ = nameLabel(VTColor::warning, readout);
    row->addWidget(editedName_);
    auto *word = new QLabel(tr("edited"), readout);
    vtLegendStyle(word, VTColor::warning);
    row->addWidget(word);
    save_ = footnoteButton(tr("Save"), readout);
    revert_ = footnoteButton(tr("Revert"), readout);
    row->addWidget(save_);
    row->addWidget(revert_);
    // Fixed holds the readout to the width of its size hint, so it neither takes up spare room in
    // the row nor gives any away.
    readout->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return readout;
}

// Brings every part in line with the workspace. It may be called at any time after construction,
// and arrange() has to come last because it measures the badge, the identity and which readouts
// are showing.
void SuperSourceStatusRow::refresh()
{
    const RouterController &controller = workspace_.controller();
    badge_->setStatus(controller.status());
    onProgram_->setVisible(workspace_.onProgram() == true);
    // The line is cut afresh whenever its room changes (a readout beside it coming or going too).
    const QString identity = workspace_.identityLine();
    identity_->setVisible(!identity.isEmpty());
    identity_->setFullText(identity);

    const auto state = workspace_.presetState();
    using Kind = SuperSourceWorkspace::PresetState::Kind;
    // At most one of the two readouts shows; for any other kind both are hidden.
    active_->setVisible(state.kind == Kind::active);
    edited_->setVisible(state.kind == Kind::edited);
    // Both names are set whichever readout is showing. Without a layout the old texts stay, to be
    // replaced when there is one again.
    if (state.layout) {
        const QString &name = state.layout->name;
        activeName_->setFullText(name);
        editedName_->setFullText(name);
        active_->setToolTip(tr("The switcher is arranged exactly as “%1” describes").arg(name));
        active_->setAccessibleName(tr("Active preset %1").arg(name));
        save_->setToolTip(tr("Record the current arrangement into “%1”").arg(name));
        revert_->setToolTip(tr("Send “%1” again and undo the changes").arg(name));
    }
    // While connected and without a report, `settled` chooses between the two messages: waiting
    // before it, the notice after it. When disconnected, or once boxes are reported, neither
    // shows.
    const bool unreported = controller.isConnected() && !workspace_.hasReported();
    waiting_->setVisible(unreported && !workspace_.settled());
    notice_->setVisible(unreported && workspace_.settled());
    arrange();
}

// Adds up what the rest of the line needs and returns what is left, which may be negative. For
// example, with a width of 600, spacing 8, a badge of 100 and a dot of 4, the fixed part is 100 +
// 8 + 4 + 8 + 6 = 126; an edited readout of 240 adds 248, which leaves 226.
int SuperSourceStatusRow::identityRoom() const
{
    const int spacing = row_->spacing();
    // The dot is counted even while hidden. Otherwise hiding it in arrange() would change the
    // room, and the identity could jump between the lines.
    int used = badge_->sizeHint().width() + spacing + dot_->sizeHint().width() + spacing + 6;
    for (const QWidget *part : {static_cast<QWidget *>(onProgram_), active_, edited_}) {
        // isHidden() tells whether the part itself was hidden; isVisible() would be false for
        // every part until the window is shown.
        if (!part->isHidden())
            used += part->sizeHint().width() + spacing;
    }
    return width() - used;
}

void SuperSourceStatusRow::arrange()
{
    const QString &full = identity_->fullText();
    // The full text is measured, not the shortened one on display. With 226 of room, a text 230
    // wide goes below and one of 226 stays.
    const bool below = !full.isEmpty() && identity_->fontMetrics().horizontalAdvance(full) > identityRoom();
    // The dot separates the badge from the identity, so it goes when nothing follows it on the
    // line.
    dot_->setVisible(!full.isEmpty() && !below);
    // Moving the label only on a change spares the layouts needless work on each resize and
    // refresh.
    if (below == below_)
        return;
    below_ = below;
    // Too long for the status line beside the readouts: the switcher's line takes one of its own
    // under it rather than lose its middle.
    row_->removeWidget(identity_);
    // Taking a widget out of a layout that does not hold it does nothing, so there is no need to
    // know which one does. The label keeps its parent meanwhile.
    column_->removeWidget(identity_);
    if (below)
        column_->insertWidget(1, identity_);
    else
        row_->insertWidget(row_->indexOf(dot_) + 1, identity_, 1);
}

void SuperSourceStatusRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Moving the line inside the resize would move widgets the layout is placing.
    QMetaObject::invokeMethod(this, &SuperSourceStatusRow::arrange, Qt::QueuedConnection);
}

#include "moc_SuperSourceStatusRow.cpp"
