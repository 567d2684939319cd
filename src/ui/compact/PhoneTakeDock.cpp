/*
 * Draws the take dock: an optional direct-mode line above at most one of the staged row, the undo
 * row and the idle hint. refresh asks PhoneDockRules what to show, skips the work if nothing
 * changed, fills the widgets and hands larger changes to springTo. From there springFrame moves
 * the dock's height and fades in whatever arrived. The buttons act on the controller, whose
 * changed signal leads back to refresh.
 */
#include "ui/compact/PhoneTakeDock.h"

#include "control/RouterController.h"
#include "ui/compact/PhoneElidedLabel.h"
#include "ui/compact/PhoneUndoOffer.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>
namespace {
QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont subheadline()
{
    QFont font = Font::vtBody();
    // Clamped to 1 because QFont rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(TypeScale::shared().pixelSize(TextStyle::subheadline)))));
    return font;
}
} // namespace

PhoneTakeDock::PhoneTakeDock(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , offer_(new PhoneUndoOffer(controller, this))
    , spring_(new QVariantAnimation(this))
    , directLine_(new QLabel(tr("DIRECT — a tap routes immediately"), this))
    , idle_(new QLabel(this))
{
    setObjectName(QStringLiteral("phoneTakeDock"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(6);
    QFont direct = semibold(Font::vtFootnote());
    direct.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    directLine_->setFont(direct);
    directLine_->setAlignment(Qt::AlignCenter);
    directLine_->setWordWrap(true);
    directLine_->setAccessibleName(tr("Direct mode. A tap routes immediately."));
    column->addWidget(directLine_);
    column->addWidget(makeStagedRow());
    column->addWidget(makeUndoRow());
    idle_->setFont(Font::vtSupport());
    idle_->setAlignment(Qt::AlignCenter);
    idle_->setWordWrap(true);
    vtForeground(idle_, SystemColor::secondaryLabel);
    column->addWidget(idle_);
    connect(&controller_, &RouterController::changed, this, &PhoneTakeDock::refresh);
    connect(offer_, &PhoneUndoOffer::changed, this, &PhoneTakeDock::refresh);
    connect(offer_, &PhoneUndoOffer::succeeded, this, &PhoneTakeDock::succeeded);
    spring_->setStartValue(0.0);
    spring_->setEndValue(1.0);
    connect(spring_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { springFrame(value.toDouble()); });
    // The last valueChanged still comes while the animation counts as running, so springFrame
    // can't settle there. finished follows the change to stopped, and this call sets the exact
    // height and removes the fade.
    connect(spring_, &QVariantAnimation::finished, this, [this] { springFrame(1); });
    followAppearance(this, [this] {
        QPalette ink = directLine_->palette();
        ink.setColor(QPalette::WindowText, VTColor::ink(VTColor::warning, DesignEnv::current().scheme));
        directLine_->setPalette(ink);
        update();
    });
    refresh();
}

QWidget *PhoneTakeDock::makeStagedRow()
{
    stagedRow_ = new QWidget(this);
    auto *row = new QHBoxLayout(stagedRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    first_ = new PhoneElidedLabel(semibold(subheadline()), SystemColor::label, Qt::ElideLeft, stagedRow_);
    second_ =
        new PhoneElidedLabel(Font::vtFootnote(), SystemColor::secondaryLabel, Qt::ElideLeft, stagedRow_);
    text->addWidget(first_);
    text->addWidget(second_);
    row->addLayout(text, 1);
    clear_ = new QPushButton(stagedRow_);
    clear_->setObjectName(QStringLiteral("clearStaged"));
    clear_->setIcon(SymbolIcon::icon(QStringLiteral("xmark")));
    clear_->setAccessibleName(tr("Clear staged route"));
    clear_->setToolTip(tr("Clear staged route"));
    clear_->setMinimumSize(44, 52);
    vtGlassButtonStyle(clear_, false);
    row->addWidget(clear_);
    take_ = new QPushButton(tr("TAKE"), stagedRow_);
    take_->setObjectName(QStringLiteral("take"));
    QFont headline = Font::vtBody();
    headline.setPixelSize(std::max(1, int(std::lround(TypeScale::shared().pixelSize(TextStyle::headline)))));
    headline.setBold(true);
    take_->setFont(headline);
    take_->setMinimumSize(120, 52);
    row->addWidget(take_);
    connect(clear_, &QPushButton::clicked, &controller_, [this] { controller_.clearPending(); });
    connect(take_, &QPushButton::clicked, &controller_, [this] { controller_.confirmTake(); });
    return stagedRow_;
}

QWidget *PhoneTakeDock::makeUndoRow()
{
    undoRow_ = new QWidget(this);
    auto *row = new QHBoxLayout(undoRow_);
    row->setContentsMargins(0, 0, 0, 0);
    undo_ = new QPushButton(undoRow_);
    undo_->setObjectName(QStringLiteral("dockUndo"));
    undo_->setMinimumHeight(44);
    // The button's content is a layout of its own, so icon, word and elided detail can differ in
    // style. With no button text to read out, refresh sets the accessible name.
    auto *label = new QHBoxLayout(undo_);
    label->setContentsMargins(12, 0, 12, 0);
    label->setSpacing(7);
    label->addWidget(new SymbolView(QStringLiteral("arrow.uturn.backward"), 14, SystemColor::accent, undo_));
    auto *word = new QLabel(tr("Undo"), undo_);
    word->setFont(semibold(subheadline()));
    label->addWidget(word);
    undoLabel_ = new PhoneElidedLabel(subheadline(), SystemColor::secondaryLabel, Qt::ElideLeft, undo_);
    label->addWidget(undoLabel_, 1);
    vtGlassButtonStyle(undo_, false);
    row->addWidget(undo_, 1);
    row->addStretch(0);
    connect(undo_, &QPushButton::clicked, this, [this] {
        controller_.undoLastRoute();
        // Withdrawn at once, whatever the undo achieved.
        offer_->withdraw();
    });
    return undoRow_;
}

void PhoneTakeDock::refresh()
{
    using namespace PhoneDockRules;
    const Dock next = dock(controller_, offer_->serial().has_value());
    const std::optional<int> serial = offer_->serial();
    // The serial is compared besides the dock, because a new offer can look the same as the old
    // one. The first pass goes through even if nothing differs from the initial values.
    if (next == shown_ && serial == serial_ && !firstRefresh_)
        return;
    // Motion is for a staged row coming or going, the direct line toggling, or a different undo
    // offer; new text within the same row is simply replaced in place.
    const bool moves = !firstRefresh_ &&
        ((next.row == Row::staged) != (shown_.row == Row::staged) || next.directLine != shown_.directLine ||
         serial != serial_);
    QWidget *arriving = nullptr;
    // Only a row that wasn't showing fades in. One undo offer replacing another restarts the
    // spring with nothing arriving.
    if (moves && next.row != shown_.row)
        arriving = next.row == Row::staged ? stagedRow_
            : next.row == Row::undo        ? undoRow_
            : next.row == Row::idle        ? idle_
                                           : nullptr;
    // At most one widget fades: if a row arrives together with the direct line, the row takes the
    // fade and the line appears at once.
    if (moves && next.directLine && !shown_.directLine && !arriving)
        arriving = directLine_;
    firstRefresh_ = false;
    serial_ = serial;
    // shown_ takes the new state before springTo runs, which reads its targets from there and gets
    // the old state as an argument.
    const Dock before = std::exchange(shown_, next);
    directLine_->setVisible(next.directLine);
    stagedRow_->setVisible(next.row == Row::staged);
    undoRow_->setVisible(next.row == Row::undo);
    idle_->setVisible(next.row == Row::idle);
    first_->setText(next.first.text);
    first_->setColor(next.first.color);
    second_->setText(next.second.text);
    second_->setColor(next.second.color);
    take_->setEnabled(next.takeEnabled);
    take_->setAccessibleName(next.takeLabel);
    if (next.takeTint != styledTint_) {
        styledTint_ = next.takeTint;
        vtGlassButtonStyle(take_, true, next.takeTint);
    }
    idle_->setText(next.idleHint);
    undoLabel_->setText(next.undoLabel);
    undoLabel_->setVisible(!next.undoLabel.isEmpty());
    undo_->setAccessibleName(next.undoLabel.isEmpty() ? tr("Undo") : tr("Undo ") + next.undoLabel);
    // At rest the height is set directly; during a spring each frame writes it, so a value set
    // here would soon be overwritten.
    if (moves)
        springTo(before, arriving);
    else if (spring_->state() != QAbstractAnimation::Running)
        setMinimumHeight(next.minimumHeight);
    update();
}

void PhoneTakeDock::springTo(const PhoneDockRules::Dock &before, QWidget *arriving)
{
    // The spring must be stopped first: under reduce motion, springFrame(1) settles the dock only
    // if nothing is running.
    spring_->stop();
    // An interrupted fade would otherwise leave its row half transparent; setting a null effect
    // also deletes the old one.
    for (QWidget *row :
         {static_cast<QWidget *>(directLine_), stagedRow_, undoRow_, static_cast<QWidget *>(idle_)})
        row->setGraphicsEffect(nullptr);
    toHeight_ = shown_.minimumHeight;
    barArriving_ = shown_.directLine && !before.directLine;
    if (AccessibilitySettings::shared().reduceMotion()) {
        springFrame(1);
        return;
    }
    fromHeight_ = minimumHeight(); // where the dock stands now, mid-spring too
    if (arriving)
        arriving->setGraphicsEffect(new QGraphicsOpacityEffect(arriving));
    // Puts the arriving row at zero opacity and the dock at its starting height before the next
    // paint, so the row doesn't flash at full strength.
    springFrame(0);
    SpringEasing::start(*spring_, 0.5, 0.85);
}

// Applies one frame. Progress can pass 1 while the spring overshoots: from 60 to 100, a progress
// of 1.05 gives a height of 102, whereas opacity is clamped to 1. The frame counts as done only
// when the animation is no longer running, so reaching 1 on the way doesn't end the motion early.
void PhoneTakeDock::springFrame(double progress)
{
    arrived_ = std::clamp(progress, 0.0, 1.0);
    const bool done = progress >= 1 && spring_->state() != QAbstractAnimation::Running;
    setMinimumHeight(done ? toHeight_ : int(std::lround(fromHeight_ + (toHeight_ - fromHeight_) * progress)));
    for (QWidget *row :
         {static_cast<QWidget *>(directLine_), stagedRow_, undoRow_, static_cast<QWidget *>(idle_)}) {
        if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect())) {
            if (done)
                row->setGraphicsEffect(nullptr);
            else
                fade->setOpacity(arrived_);
        }
    }
    update();
}

void PhoneTakeDock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    painter.fillRect(rect(), env.color(SystemColor::windowBackground));
    // The bar at the left edge fades only when the direct line has just arrived. Later springs
    // take arrived_ back to 0, and barArriving_ then keeps a bar already there solid.
    if (shown_.directLine)
        painter.fillRect(QRect(0, 0, 4, height()),
                         env.color(VTColor::warning, barArriving_ ? arrived_ : 1.0));
    // Painted last, so the separator also covers the top pixel of the bar.
    painter.fillRect(QRect(0, 0, width(), 1), env.color(SystemColor::separator));
}

#include "moc_PhoneTakeDock.cpp"
