/*
 * Binds a card of controls to the workspace in both directions. The constructor builds the widgets
 * once and sends each user choice straight to a workspace setter. Nothing is kept here: refresh()
 * reads the workspace again and brings every control to it, so it must be called after the
 * workspace changes by other means. Values travel to the controls with signals blocked where an
 * echo could go back as if the user had made the choice.
 */
#include "ui/supersource/SuperSourceRecallCard.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/VTSegment.h"
#include "ui/supersource/SuperSourceTiles.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The title is what the user sees; the value is stored as item data and is what the workspace gets
// and reports, so translating a title changes nothing else.
QComboBox *picker(const QList<std::pair<QString, QString>> &rows)
{
    auto *box = new QComboBox;
    for (const auto &[title, value] : rows)
        box->addItem(title, value);
    return box;
}

void selectValue(QComboBox *box, const QString &value)
{
    const QSignalBlocker quiet(box);
    // findData gives -1 for a value that is not in the list, which leaves the box with no choice
    // rather than a wrong one.
    box->setCurrentIndex(box->findData(value));
}

} // namespace

SuperSourceRecallCard::SuperSourceRecallCard(SuperSourceWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , animate_(new QCheckBox(tr("Animate")))
    , summary_(new QLabel)
    , pickers_(new QWidget)
    , speed_(picker({{tr("Cut"), QStringLiteral("snap")},
                     {tr("Fast"), QStringLiteral("fast")},
                     {tr("Medium"), QStringLiteral("medium")},
                     {tr("Slow"), QStringLiteral("slow")},
                     {tr("Cinematic"), QStringLiteral("cinematic")}}))
    , easing_(picker({{tr("Linear"), QStringLiteral("linear")},
                      {tr("Ease In"), QStringLiteral("easeIn")},
                      {tr("Ease Out"), QStringLiteral("easeOut")},
                      {tr("Ease In Out"), QStringLiteral("easeInOut")}}))
    , mode_(new VTSegment(tr("Mode"), VTSegment::titled({tr("Edit"), tr("Live")})))
{
    setObjectName(QStringLiteral("superSourceRecallCard"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    animate_->setFont(Font::vtFootnote());
    // toggled fires for changes made in code too, which is why refresh() blocks the signals of
    // this box around setChecked.
    connect(animate_, &QCheckBox::toggled, &workspace_, &SuperSourceWorkspace::setAnimateOn);
    column->addWidget(animate_);
    vtFootnoteStyle(summary_);
    column->addWidget(summary_);
    auto *form = new QFormLayout(pickers_);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("Speed"), speed_);
    form->addRow(tr("Easing"), easing_);
    speed_->setAccessibleName(tr("Speed"));
    easing_->setAccessibleName(tr("Easing"));
    // activated comes only from the user's own choice, so setting the index in code never writes
    // back to the workspace.
    connect(speed_, &QComboBox::activated, this,
            [this](int row) { workspace_.setSpeedRaw(speed_->itemData(row).toString()); });
    connect(easing_, &QComboBox::activated, this,
            [this](int row) { workspace_.setEasingRaw(easing_->itemData(row).toString()); });
    column->addWidget(pickers_);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    mode_->setFont(Font::vtFootnote());
    // The index follows the order of the titles given to the segment: 0 is Edit, 1 is Live.
    // refresh() and the two button getters rely on the same order.
    connect(mode_, &VTSegment::picked, this, [this](int index) { workspace_.setLiveMode(index == 1); });
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(mode_);
    modeRow->addStretch(1);
    column->addLayout(modeRow);

    auto *card = new RouterCard(new CardLabel(tr("Recall"), QStringLiteral("wand.and.rays")), body, 10);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    refresh();
}

void SuperSourceRecallCard::refresh()
{
    const bool on = workspace_.animateOn();
    {
        const QSignalBlocker quiet(animate_);
        animate_->setChecked(on);
    }
    summary_->setText(recallSummary(workspace_.animation()));
    // The pickers are only hidden while Animate is off. Their values are still brought up to date
    // below, so they are right when shown again.
    pickers_->setVisible(on);
    selectValue(speed_, workspace_.speedRaw());
    selectValue(easing_, workspace_.easingRaw());
    const bool live = workspace_.liveMode();
    mode_->setCurrent(live ? 1 : 0);
}

QAbstractButton *SuperSourceRecallCard::editButton() const
{
    return mode_->segments().at(0);
}

QAbstractButton *SuperSourceRecallCard::liveButton() const
{
    return mode_->segments().at(1);
}

#include "moc_SuperSourceRecallCard.cpp"
