/*
 * Shows one box in a column of controls and turns each user action into a call of write_. A
 * handler starts from box_, changes the fields it stands for and passes the whole box with a
 * matching mask; box_ itself changes only in setInput, which also refills the controls. The
 * sliders table drives the seven sliders, with withField and field translating between a mask and
 * the member it names. The check boxes and the source list listen to clicked and activated, which
 * Qt emits for user actions and not for setChecked or setCurrentIndex, so showing a box does not
 * write it back.
 */
#include "ui/supersource/SuperSourceBoxEditor.h"

#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SymbolIcon.h"
#include "ui/supersource/SuperSourceStage.h"
#include "ui/supersource/VTValueSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box's colour key, a small rounded square.
class Swatch : public QWidget {
public:
    explicit Swatch(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
    }
    // A plain member: whoever changes it has to call update() for the new hue to show.
    int index = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = SuperSourceStage::hue(index);
        colour.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(rect()), 3, 3);
    }
};

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QToolButton *textButton(const QString &title, const QString &symbol)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setIcon(SymbolIcon::icon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFont(Font::vtFootnote());
    return button;
}

} // namespace

// The order matters: the constructor puts entries 0 to 2 below the source and 3 to 6 into the
// folding edge panel. Limits and reset values are in the units of the box's own fields. The titles
// are only marked for translation here, since the table is built during static initialisation;
// tr() runs when the sliders are made.
const std::array<SuperSourceBoxEditor::Slider, 7> SuperSourceBoxEditor::sliders{{
    {QT_TR_NOOP("Pos X"), -3200, 3200, 100, SuperSourceBox::xBit, 0},
    {QT_TR_NOOP("Pos Y"), -1800, 1800, 100, SuperSourceBox::yBit, 0},
    {QT_TR_NOOP("Size"), 0, 1000, 1000, SuperSourceBox::sizeBit, 500},
    {QT_TR_NOOP("Top"), 0, 18000, 1000, SuperSourceBox::cropTopBit, 0},
    {QT_TR_NOOP("Bottom"), 0, 18000, 1000, SuperSourceBox::cropBottomBit, 0},
    {QT_TR_NOOP("Left"), 0, 32000, 1000, SuperSourceBox::cropLeftBit, 0},
    {QT_TR_NOOP("Right"), 0, 32000, 1000, SuperSourceBox::cropRightBit, 0},
}};

// Works on its own copy, so the caller's box stays as it was. The mask must be exactly one of the
// seven slider bits; a combination of bits, or the bit of another field, returns the box
// unchanged.
SuperSourceBox SuperSourceBoxEditor::withField(SuperSourceBox box, quint16 mask, qint64 value)
{
    switch (mask) {
    case SuperSourceBox::xBit:
        box.x = value;
        break;
    case SuperSourceBox::yBit:
        box.y = value;
        break;
    case SuperSourceBox::sizeBit:
        box.size = value;
        break;
    case SuperSourceBox::cropTopBit:
        box.cropTop = value;
        break;
    case SuperSourceBox::cropBottomBit:
        box.cropBottom = value;
        break;
    case SuperSourceBox::cropLeftBit:
        box.cropLeft = value;
        break;
    case SuperSourceBox::cropRightBit:
        box.cropRight = value;
        break;
    default:
        break;
    }
    return box;
}

// The reading counterpart of withField, for the same seven bits; other masks give 0. A new slider
// needs a case in both switches.
qint64 SuperSourceBoxEditor::field(const SuperSourceBox &box, quint16 mask)
{
    switch (mask) {
    case SuperSourceBox::xBit:
        return box.x;
    case SuperSourceBox::yBit:
        return box.y;
    case SuperSourceBox::sizeBit:
        return box.size;
    case SuperSourceBox::cropTopBit:
        return box.cropTop;
    case SuperSourceBox::cropBottomBit:
        return box.cropBottom;
    case SuperSourceBox::cropLeftBit:
        return box.cropLeft;
    case SuperSourceBox::cropRightBit:
        return box.cropRight;
    default:
        return 0;
    }
}

// Leaves the on/off state and the source alone. The values match the reset column of the slider
// table, so a change to a default belongs in both places.
SuperSourceBox SuperSourceBoxEditor::resetBox(SuperSourceBox box)
{
    box.x = 0;
    box.y = 0;
    box.size = 500;
    box.cropped = false;
    box.cropTop = box.cropBottom = box.cropLeft = box.cropRight = 0;
    return box;
}

// Also turns the box on. The four crop amounts are kept and only cropping is switched off, so
// switching it on again brings back the earlier edges.
SuperSourceBox SuperSourceBoxEditor::fullFrame(SuperSourceBox box)
{
    box.enabled = true;
    box.x = 0;
    box.y = 0;
    box.size = 1000;
    box.cropped = false;
    return box;
}

SuperSourceBoxEditor::SuperSourceBoxEditor(Write write, QWidget *parent)
    : QWidget(parent)
    , write_(std::move(write))
    , source_(new QComboBox)
    , edges_(new QToolButton)
    , edgeSliders_(new QWidget)
    , resetBox_(textButton(tr("Reset Box"), QStringLiteral("arrow.counterclockwise")))
    , fullFrame_(textButton(tr("Full Frame"), QStringLiteral("arrow.up.left.and.arrow.down.right")))
{
    setObjectName(QStringLiteral("superSourceBoxEditor"));
    for (size_t i = 0; i < sliders.size(); ++i) {
        const Slider spec = sliders[i];
        // The callbacks hold their own copy of the table entry but read box_ when they run, so
        // each write builds on the latest input and not on the box at construction. The cast to a
        // whole number drops the fraction: 12.9 is written as 12.
        sliders_[i] = new VTValueSlider(
            tr(spec.title), double(field(box_, spec.mask)), {spec.lower, spec.upper}, 1, 2, spec.scale,
            [this, spec](double value) { write_(withField(box_, spec.mask, qint64(value)), spec.mask); },
            [this, spec] { write_(withField(box_, spec.mask, spec.reset), spec.mask); });
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // header() creates the swatch, title and on switch, and cropRow() the summary and crop switch;
    // setInput uses them unchecked, so both have to run in the constructor.
    column->addWidget(header());
    column->addWidget(divider());
    source_->setAccessibleName(tr("Source"));
    source_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(source_, &QComboBox::activated, this, &SuperSourceBoxEditor::sourceChosen);
    column->addWidget(new SettingRow(tr("Source"), QStringLiteral("photo"), std::nullopt, source_));
    for (int i = 0; i < 3; ++i)
        column->addWidget(sliders_[size_t(i)]);
    column->addWidget(divider());
    column->addWidget(cropRow());
    edges_->setText(tr("Edges"));
    edges_->setCheckable(true);
    edges_->setAutoRaise(true);
    edges_->setFont(Font::vtFootnote());
    edges_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    edges_->setArrowType(Qt::RightArrow);
    column->addWidget(edges_);
    auto *edgeColumn = new QVBoxLayout(edgeSliders_);
    edgeColumn->setContentsMargins(0, 4, 0, 0);
    edgeColumn->setSpacing(8);
    for (int i = 3; i < 7; ++i)
        edgeColumn->addWidget(sliders_[size_t(i)]);
    // Matches the unchecked button and its right arrow. From here on the toggled handler keeps
    // arrow and panel in step, also when the button is checked from code.
    edgeSliders_->hide();
    column->addWidget(edgeSliders_);
    connect(edges_, &QToolButton::toggled, this, [this](bool open) {
        edges_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        edgeSliders_->setVisible(open);
    });
    column->addWidget(divider());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(resetBox_);
    buttons->addStretch(1);
    buttons->addSpacing(8);
    buttons->addWidget(fullFrame_);
    column->addLayout(buttons);
    // One write carries all the fields the button changes. The mask leaves out the source, so
    // neither button can switch the camera.
    connect(resetBox_, &QToolButton::clicked, this, [this] { write_(resetBox(box_), wholeBoxMask); });
    connect(fullFrame_, &QToolButton::clicked, this, [this] { write_(fullFrame(box_), wholeBoxMask); });
}

QWidget *SuperSourceBoxEditor::header()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    swatch_ = new Swatch(row);
    title_ = new QLabel;
    title_->setFont(Font::vtBodyEmphasis());
    on_ = new QCheckBox;
    // The check flips at once, ahead of any report; the next setInput puts it back to the state it
    // is given.
    connect(on_, &QCheckBox::clicked, this, [this](bool on) {
        SuperSourceBox box = box_;
        box.enabled = on;
        write_(box, SuperSourceBox::enabledBit);
    });
    layout->addWidget(swatch_);
    layout->addWidget(title_);
    layout->addStretch(1);
    layout->addSpacing(8);
    layout->addWidget(on_);
    return row;
}

QWidget *SuperSourceBoxEditor::cropRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Crop"));
    title->setFont(Font::vtSection());
    summary_ = new QLabel;
    vtLegendStyle(summary_, SystemColor::accent);
    crop_ = new QCheckBox;
    // Sends only the crop flag, so the edge amounts are not part of this write.
    connect(crop_, &QCheckBox::clicked, this, [this](bool on) {
        SuperSourceBox box = box_;
        box.cropped = on;
        write_(box, SuperSourceBox::croppedBit);
    });
    layout->addWidget(title);
    layout->addWidget(summary_);
    layout->addStretch(1);
    layout->addSpacing(8);
    layout->addWidget(crop_);
    return row;
}

void SuperSourceBoxEditor::fillSources(const QList<Port> &sources)
{
    // In place, so that a renamed or added input leaves the open list on the operator's item.
    QList<ComboItems::Item> items;
    // A box without a source needs a row that stands for it; -1 marks that row, and sourceChosen
    // ignores it. Once the box has a source the row is gone.
    if (!box_.source)
        items.append({tr("Unchanged"), qint64(-1)});
    for (const Port &port : sources)
        items.append({port.label, qint64(port.index)});
    ComboItems::set(source_, items);
    // Keeps the selection set here from being announced through currentIndexChanged.
    const QSignalBlocker quiet(source_);
    // A box without a source looks up -1 and lands on the "Unchanged" row. findData also returns
    // -1 when nothing matches, and max turns that into row 0.
    source_->setCurrentIndex(std::max(source_->findData(box_.source.value_or(-1)), 0));
}

void SuperSourceBoxEditor::sourceChosen(int row)
{
    // The "Unchanged" row carries -1 and writes nothing. Picking the current input again does
    // write, since activated is emitted even when the row stays the same.
    const qint64 value = source_->itemData(row).toLongLong();
    if (value < 0)
        return;
    SuperSourceBox box = box_;
    box.source = value;
    write_(box, SuperSourceBox::sourceBit);
}

void SuperSourceBoxEditor::setInput(const SuperSourceBox &box, int index, const QList<Port> &sources,
                                    bool enabled)
{
    // Has to be worked out before box_ and sources_ are overwritten below. The empty-list test
    // makes the first call fill the list even if its arguments equal the defaults.
    const bool sourcesChanged = box.source != box_.source || sources != sources_ || source_->count() == 0;
    box_ = box;
    index_ = index;
    sources_ = sources;
    // The member is a plain QWidget because Swatch is known only in this source file; header()
    // never stores anything else in it, which makes the cast valid.
    static_cast<Swatch *>(swatch_)->index = index;
    swatch_->update();
    const QString number = QString::number(index + 1);
    title_->setText(tr("Box %1").arg(number));
    on_->setAccessibleName(tr("Box %1 on").arg(number));
    crop_->setAccessibleName(tr("Crop box %1").arg(number));
    on_->setChecked(box.enabled);
    crop_->setChecked(box.cropped);
    const bool anyCrop = box.cropTop > 0 || box.cropBottom > 0 || box.cropLeft > 0 || box.cropRight > 0;
    summary_->setText(box.cropSummary());
    // Shown only while cropping is on and at least one edge is above 0; amounts kept by a box with
    // cropping off stay out of sight.
    summary_->setVisible(box.cropped && anyCrop);
    if (sourcesChanged)
        fillSources(sources);
    for (size_t i = 0; i < sliders.size(); ++i)
        sliders_[i]->setValue(double(field(box, sliders[i].mask)));
    // Disables all child controls together. They have been filled by now, so a disabled editor
    // still shows the current box.
    setEnabled(enabled);
}

#include "moc_SuperSourceBoxEditor.cpp"
