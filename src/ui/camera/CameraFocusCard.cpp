/*
 * Shows a head's focus state and turns presses into focus commands sent through CameraMotion.
 * Facts flow in through show(), which first rebuilds the picker if the offered modes changed and
 * then selects the reported mode. Picks and rocker presses flow out and leave the display as it is
 * until the next facts arrive. The list of modes and the picker's items share their indices, so
 * both have to change together.
 */
#include "ui/camera/CameraFocusCard.h"

#include "drivers/camera/CameraController.h"
#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraStyle.h"
#include "ui/camera/HoldButton.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTSegment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The rockers' container is created before the two buttons because it is their parent; the member
// order in the class must keep it that way.
CameraFocusCard::CameraFocusCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent)
    : QWidget(parent)
    , motion_(motion)
    , rockers_(new QWidget(this))
    , near_(new HoldButton(HoldButton::Look::focusRocker,
                           QStringLiteral("arrow.down.left.and.arrow.up.right"), QStringLiteral("NEAR"),
                           rockers_))
    , far_(new HoldButton(HoldButton::Look::focusRocker, QStringLiteral("arrow.up.right.and.arrow.down.left"),
                          QStringLiteral("FAR"), rockers_))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    picker_ = new VTSegment(tr("Focus mode"), {}, this);
    // The mode shows what the head reports, not what was asked of it.
    picker_->setSelectsOnPick(false);
    showModes(facts.capabilities);
    connect(picker_, &VTSegment::picked, this, [this](int index) {
        // The index is resolved at the time of the pick, against the modes then on offer. An index
        // out of range gives a default mode rather than an invalid read.
        const CameraState::FocusMode mode = modes_.value(index);
        motion_.send([mode](CameraController &head) { head.setFocusMode(mode); });
    });
    stack->addWidget(picker_);

    auto *row = new QHBoxLayout(rockers_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const auto &[rocker, direction] :
         {std::pair{near_, FocusDirection::near}, std::pair{far_, FocusDirection::far}}) {
        row->addWidget(rocker, 1);
        connect(rocker, &HoldButton::began, this, [this, direction] { motion_.startFocusing(direction); });
        // stopFocusing() sends a stop whether or not a drive runs, so the check keeps a release
        // from sending a second one after the hold was already ended elsewhere, as by
        // releaseHeldControls().
        connect(rocker, &HoldButton::ended, this, [this] {
            if (motion_.focusing())
                motion_.stopFocusing();
        });
        // An accessibility press has no matching release, so it drives for a short while and stops
        // by itself.
        connect(rocker, &HoldButton::accessibilityPressed, this,
                [this, direction] { motion_.nudgeFocus(direction); });
    }
    stack->addWidget(rockers_);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(
        CameraStyle::label(tr("POSITION"), Font::scaled(9, QFont::Bold), SystemColor::tertiaryLabel, this));
    position_ = CameraStyle::label(QString(), Font::vtNumeric(), SystemColor::secondaryLabel, this);
    position_->setAccessibleName(tr("Focus position"));
    line->addWidget(position_);
    line->addStretch(1);
    note_ = new QLabel(this);
    note_->setTextFormat(Qt::PlainText);
    note_->setFont(Font::vtFootnote());
    // The note may take a second line rather than widen the card past the two-column budget.
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The note's colour is computed for the current scheme, so it has to be set again when the
    // appearance changes.
    followAppearance(note_, [this] { paintNote(); });
    line->addWidget(note_);
    stack->addLayout(line);
    show(facts);
}

// The modes the head offers, in one picker that stays through another head's other modes.
void CameraFocusCard::showModes(const CameraCapabilities &can)
{
    QList<CameraState::FocusMode> modes;
    QStringList titles;
    if (can.supportsAutoFocus) {
        modes.append(CameraState::FocusMode::automatic);
        titles << tr("Auto");
    }
    if (can.supportsManualFocus) {
        modes.append(CameraState::FocusMode::manual);
        titles << tr("Manual");
    }
    // Leaves the picker untouched while the choices are the same, which is the usual case on a
    // repeated report. A head that offers neither mode gives two empty lists and an empty picker.
    if (modes == modes_ && picker_->count() == titles.size())
        return;
    modes_ = modes;
    picker_->setItems(VTSegment::titled(titles));
    // The reported mode stands at another index, or at none, among other choices.
    shownMode_.reset();
}

void CameraFocusCard::show(const CameraFacts &facts)
{
    // Has to run before the mode is compared below: it may clear the shown mode, and the index
    // lookup needs the new list.
    showModes(facts.capabilities);
    CameraStyle::setText(position_, CameraStyle::orDash(facts.value(QStringLiteral("camera.focus"))));
    picker_->setEnabled(facts.connected);
    // An unreported mode compares unequal to automatic, so the rockers stay usable on a connected
    // head that does not tell its mode.
    const bool automatic = facts.focusMode == CameraState::FocusMode::automatic;
    rockers_->setEnabled(!automatic && facts.connected);
    // Dimming follows automatic focus alone; a lost connection disables the rockers through their
    // container.
    near_->setDimmed(automatic);
    far_->setDimmed(automatic);
    // Compared inside: an empty outer value is "nothing shown yet", which an unreported mode must
    // not be taken for.
    if (shownMode_ && *shownMode_ == facts.focusMode)
        return;
    shownMode_ = facts.focusMode;
    // A reported mode that the head does not offer also gives -1, the same index as no report.
    const qsizetype index = facts.focusMode ? modes_.indexOf(*facts.focusMode) : -1;
    picker_->setCurrent(int(index));
    // Manual focus leaves the note empty, as the picker already says it.
    note_->setText(automatic ? tr("Automatic") : facts.focusMode ? QString() : tr("Mode not reported"));
    paintNote();
}

// Works from the remembered mode instead of facts, so an appearance change can call it on its own.
// show() must therefore store the mode before calling it.
void CameraFocusCard::paintNote()
{
    const bool automatic = shownMode_ && *shownMode_ == CameraState::FocusMode::automatic;
    CameraStyle::setForeground(note_,
                               automatic ? VTColor::ink(VTColor::online, ThemeManager::shared().scheme())
                                         : SystemColors::current(SystemColor::tertiaryLabel));
}

#include "moc_CameraFocusCard.cpp"
