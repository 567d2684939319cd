#include "ui/supersource/SuperSourceMacroSheet.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/SheetFit.h"
#include "ui/design/VTNotice.h"
#include "ui/supersource/SuperSourceTiles.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString plural(qint64 count, const QString &word)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(word, count == 1 ? QString() : QStringLiteral("s"));
}

VTNotice *noticeFor(std::optional<bool> onProgram)
{
    if (onProgram == true)
        return new VTNotice(
            VTNotice::Level::fault, QStringLiteral("This SuperSource is ON PROGRAM"),
            QStringLiteral("Recording performs the move, so it will go to air. Take the composite "
                           "off program first unless the move is what you want the audience to "
                           "see."),
            QStringLiteral("dot.radiowaves.left.and.right"));
    const QString known = onProgram
        ? QStringLiteral("The switcher says this SuperSource is not on program.")
        : QStringLiteral("This switcher has not reported its tally, so whether the "
                         "composite is on air is unknown.");
    return new VTNotice(
        VTNotice::Level::warning, QStringLiteral("The boxes will move while this records"),
        QStringLiteral("An ATEM records a macro by keeping what it receives, so the layout is "
                       "performed as it is written. ") +
            known,
        QStringLiteral("record.circle"));
}

} // namespace

SuperSourceMacroSheet::SuperSourceMacroSheet(SuperSourceWorkspace &workspace, const SuperSourceLayout &layout,
                                             QWidget *parent)
    : QDialog(parent)
    , workspace_(workspace)
    , layout_(layout)
    , slot_(new QSpinBox)
    , frames_(new QSpinBox)
    , slotLabel_(new QLabel)
    , framesLabel_(new QLabel)
    , time_(new QLabel)
{
    setObjectName(QStringLiteral("superSourceMacroSheet"));
    setWindowTitle(tr("Record to Switcher Macro"));
    auto *group = new QGroupBox(tr("Record into the switcher"));
    auto *form = new QFormLayout(group);
    auto *name = new QLabel(layout.name);
    name->setTextFormat(Qt::PlainText);
    form->addRow(tr("Layout"), name);
    slot_->setRange(1, 100);
    slot_->setValue(workspace_.bakeSlot());
    slot_->setAccessibleName(tr("Macro slot"));
    form->addRow(slotLabel_, slot_);
    frames_->setRange(1, 30);
    frames_->setValue(workspace_.bakeFrames());
    frames_->setAccessibleName(tr("Frames between steps"));
    form->addRow(framesLabel_, frames_);
    vtFootnoteStyle(time_);
    form->addRow(time_);
    auto *footer =
        new QLabel(tr("The macro lives on the ATEM, so it can be fired from ATEM Software Control, a "
                      "hardware panel or a Stream Deck with this app closed."));
    vtFootnoteStyle(footer);
    form->addRow(footer);
    connect(slot_, &QSpinBox::valueChanged, &workspace_, &SuperSourceWorkspace::setBakeSlot);
    connect(frames_, &QSpinBox::valueChanged, &workspace_, &SuperSourceWorkspace::setBakeFrames);

    tally_ = workspace_.onProgram();
    notice_ = noticeFor(tally_);
    // Plain buttons: a button box would make Record the default even while it is on air.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    record_ = new QPushButton(tr("Record"));
    buttons->addWidget(record_);
    vtConfirmButton(record_);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(record_, &QPushButton::clicked, this, [this] {
        const SuperSourceLayout layout = layout_;
        accept();
        workspace_.bake(layout);
    });
    column_ = new QVBoxLayout(this);
    QVBoxLayout *column = column_;
    column->addWidget(group);
    column->addWidget(notice_);
    column->addStretch(1);
    column->addLayout(buttons);
    SheetFit::follow(this, [this](QSizeF window) { setFixedSize(460, int(sheetHeight(window.height()))); });
    refresh();
}

QString SuperSourceMacroSheet::timeLine(const SuperSourceAnimation &animation, int frames)
{
    const qint64 steps = animation.stepCount();
    const qint64 total = steps * frames * 1000;
    return QStringLiteral("%1 × %2 — about %3 ms at 25 fps, %4 ms at 50 fps.")
        .arg(plural(steps, QStringLiteral("step")), plural(frames, QStringLiteral("frame")))
        .arg(total / 25)
        .arg(total / 50);
}

double SuperSourceMacroSheet::sheetHeight(double windowHeight)
{
    return std::min(std::max(windowHeight - 80, 300.0), 430.0);
}

void SuperSourceMacroSheet::refresh()
{
    slotLabel_->setText(tr("Macro slot %1").arg(workspace_.bakeSlot()));
    const int frames = workspace_.bakeFrames();
    framesLabel_->setText(tr("%1 between steps").arg(plural(frames, QStringLiteral("frame"))));
    time_->setText(timeLine(workspace_.animation(), frames));
    record_->setEnabled(workspace_.ready());
    followTally();
}

void SuperSourceMacroSheet::followTally()
{
    // The composite may go to program while the sheet is open: Return must stop recording then.
    const std::optional<bool> onProgram = workspace_.onProgram();
    defaultUnlessLive(record_, onProgram != false);
    if (onProgram == tally_)
        return;
    tally_ = onProgram;
    VTNotice *next = noticeFor(onProgram);
    delete column_->replaceWidget(notice_, next);
    delete notice_;
    notice_ = next;
}

#include "moc_SuperSourceMacroSheet.cpp"
