#include "ui/supersource/SuperSourceLookEditor.h"

#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTSegment.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/supersource/VTValueSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

struct SuperSourceLookEditor::SliderSpec {
    QString title;
    double upper;
    int decimals;
    double scale;
    qint64 reset;
    quint16 mask;
    bool art;
    qint64 SuperSourceArt::*artField = nullptr;
    qint64 SuperSourceBorder::*borderField = nullptr;
};

namespace {

QLabel *sectionHeader(const QString &title)
{
    auto *label = new QLabel(title);
    label->setFont(Font::vtSection());
    return label;
}

QFrame *lookDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

VTSegment *segmented(const QStringList &titles, const QString &name)
{
    auto *control = new VTSegment(name, VTSegment::titled(titles));
    control->setFont(Font::vtFootnote());
    return control;
}

QCheckBox *smallSwitch(const QString &title)
{
    auto *box = new QCheckBox(vtLiteralMnemonics(title));
    box->setFont(Font::vtFootnote());
    return box;
}

QColor borderColour(const SuperSourceBorder &border)
{
    return QColor::fromHsvF(float(std::clamp(border.hue / 10.0 / 360.0, 0.0, 1.0)),
                            float(std::clamp(border.saturation / 1000.0, 0.0, 1.0)),
                            float(std::clamp(border.luma / 1000.0, 0.0, 1.0)));
}

// The border's colour at a glance, dimmed while the border is off.
class BorderSwatch : public QWidget {
public:
    explicit BorderSwatch(const SuperSourceLookEditor &editor)
        : editor_(editor)
    {
        setFixedSize(40, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const SuperSourceBorder &border = editor_.input().border;
        painter.setOpacity(border.enabled ? 1.0 : 0.35);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.fillPath(shape, borderColour(border));
        QColor line = SystemColors::current(SystemColor::separator);
        line.setAlphaF(line.alphaF() * 0.7f);
        painter.strokePath(shape, QPen(line, 1));
    }

private:
    const SuperSourceLookEditor &editor_;
};

void fillSourceMenu(QComboBox *box, const QList<Port> &sources, qint64 selected)
{
    // In place, so that a renamed or added input leaves the open list on the operator's item.
    QList<ComboItems::Item> items;
    for (const Port &port : sources)
        items.append({port.label, QVariant::fromValue<qint64>(port.index)});
    ComboItems::set(box, items);
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(QVariant::fromValue<qint64>(selected)));
}

} // namespace

SuperSourceLookEditor::SuperSourceLookEditor(WriteArt writeArt, WriteBorder writeBorder, QWidget *parent)
    : QWidget(parent)
    , writeArt_(std::move(writeArt))
    , writeBorder_(std::move(writeBorder))
    , notice_(new VTNotice(VTNotice::Level::warning, tr("This switcher is too old for art and border"),
                           tr("These need protocol 2.28 or later. On earlier firmware the command carries "
                              "different fields, and this app refuses rather than sending a shape it cannot "
                              "check."),
                           QStringLiteral("questionmark.circle")))
    , content_(new QWidget)
{
    setObjectName(QStringLiteral("superSourceLookEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(notice_);
    auto *stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(artSection());
    stack->addWidget(lookDivider());
    stack->addWidget(borderSection());
    column->addWidget(content_);
    column->addStretch(1);
    setInput(input_);
}

VTValueSlider *SuperSourceLookEditor::makeSlider(const SliderSpec &spec)
{
    const auto write = [this, spec](qint64 value) {
        if (spec.art)
            writeArtField([&](SuperSourceArt &art) { art.*spec.artField = value; }, quint8(spec.mask));
        else
            writeBorderField([&](SuperSourceBorder &border) { border.*spec.borderField = value; }, spec.mask);
    };
    auto *slider = new VTValueSlider(
        spec.title, 0, {0, spec.upper}, 1, spec.decimals, spec.scale,
        [write](double value) { write(qint64(std::trunc(value))); }, [write, spec] { write(spec.reset); });
    sliders_.append({slider, [spec](const Input &input) {
                         return double(spec.art ? input.art.*spec.artField : input.border.*spec.borderField);
                     }});
    return slider;
}

QWidget *SuperSourceLookEditor::artSection()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionHeader(tr("Background")));
    picture_ = new QComboBox;
    picture_->setAccessibleName(tr("Picture"));
    picture_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(picture_, &QComboBox::activated, this, [this](int row) {
        const qint64 source = picture_->itemData(row).toLongLong();
        writeArtField([source](SuperSourceArt &art) { art.fillSource = source; }, 1);
    });
    column->addWidget(
        new SettingRow(tr("Picture"), QStringLiteral("photo.artframe"), std::nullopt, picture_));
    layer_ = segmented({tr("Background"), tr("Foreground")}, tr("Layer"));
    connect(layer_, &VTSegment::picked, this,
            [this](int option) { writeArtField([option](SuperSourceArt &art) { art.option = option; }, 4); });
    layerRow_ = new SettingRow(tr("Layer"), QStringLiteral("square.3.layers.3d"),
                               tr("The boxes are drawn on top of this picture."), layer_);
    column->addWidget(layerRow_);

    key_ = new QWidget;
    auto *key = new QVBoxLayout(key_);
    key->setContentsMargins(0, 0, 0, 0);
    key->setSpacing(12);
    key->addWidget(lookDivider());
    key->addWidget(sectionHeader(tr("Key")));
    cut_ = new QComboBox;
    cut_->setAccessibleName(tr("Cut"));
    cut_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(cut_, &QComboBox::activated, this, [this](int row) {
        const qint64 source = cut_->itemData(row).toLongLong();
        writeArtField([source](SuperSourceArt &art) { art.cutSource = source; }, 2);
    });
    key->addWidget(new SettingRow(tr("Cut"), QStringLiteral("scissors"),
                                  tr("The signal that says which parts of the picture are transparent."),
                                  cut_));
    preMultiplied_ = smallSwitch(tr("Pre-multiplied key"));
    connect(preMultiplied_, &QCheckBox::clicked, this,
            [this](bool on) { writeArtField([on](SuperSourceArt &art) { art.preMultiplied = on; }, 8); });
    key->addWidget(preMultiplied_);
    key->addWidget(makeSlider({tr("Clip"), 1000, 1, 10, 0, 16, true, &SuperSourceArt::clip}));
    key->addWidget(makeSlider({tr("Gain"), 1000, 1, 10, 0, 32, true, &SuperSourceArt::gain}));
    invert_ = smallSwitch(tr("Invert key"));
    connect(invert_, &QCheckBox::clicked, this,
            [this](bool on) { writeArtField([on](SuperSourceArt &art) { art.invertKey = on; }, 64); });
    key->addWidget(invert_);
    column->addWidget(key_);
    return section;
}

QWidget *SuperSourceLookEditor::borderSection()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(sectionHeader(tr("Border")));
    header->addStretch(1);
    borderOn_ = new QCheckBox;
    borderOn_->setAccessibleName(tr("Border on"));
    connect(borderOn_, &QCheckBox::clicked, this, [this](bool on) {
        writeBorderField([on](SuperSourceBorder &border) { border.enabled = on; }, 1);
    });
    header->addWidget(borderOn_);
    column->addLayout(header);
    auto *swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(10);
    swatch_ = new BorderSwatch(*this);
    swatchRow->addWidget(swatch_);
    caption_ = new QLabel;
    vtFootnoteStyle(caption_);
    swatchRow->addWidget(caption_, 1);
    column->addLayout(swatchRow);
    column->addWidget(
        makeSlider({tr("Width"), 1600, 2, 100, 0, 4, false, nullptr, &SuperSourceBorder::outerWidth}));
    column->addWidget(makeSlider({tr("Hue"), 3599, 1, 10, 0, 256, false, nullptr, &SuperSourceBorder::hue}));
    column->addWidget(makeSlider(
        {tr("Saturation"), 1000, 2, 1000, 0, 512, false, nullptr, &SuperSourceBorder::saturation}));
    column->addWidget(
        makeSlider({tr("Luma"), 1000, 2, 1000, 1000, 1024, false, nullptr, &SuperSourceBorder::luma}));

    bevel_ = segmented({tr("None"), tr("In/Out"), tr("In"), tr("Out")}, tr("Bevel"));
    connect(bevel_, &VTSegment::picked, this,
            [this](int bevel) { writeBorderField([bevel](SuperSourceBorder &b) { b.bevel = bevel; }, 2); });
    column->addWidget(new SettingRow(tr("Bevel"), QStringLiteral("cube"), std::nullopt, bevel_));
    shapingToggle_ = new QToolButton;
    shapingToggle_->setText(tr("Shaping and light"));
    shapingToggle_->setFont(Font::vtFootnote());
    shapingToggle_->setCheckable(true);
    shapingToggle_->setAutoRaise(true);
    shapingToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    shapingToggle_->setArrowType(Qt::RightArrow);
    column->addWidget(shapingToggle_);
    shaping_ = new QWidget;
    auto *shaping = new QVBoxLayout(shaping_);
    shaping->setContentsMargins(0, 4, 0, 0);
    shaping->setSpacing(8);
    shaping->addWidget(
        makeSlider({tr("Inner width"), 1600, 2, 100, 0, 8, false, nullptr, &SuperSourceBorder::innerWidth}));
    shaping->addWidget(makeSlider(
        {tr("Outer softness"), 100, 0, 1, 0, 16, false, nullptr, &SuperSourceBorder::outerSoftness}));
    shaping->addWidget(makeSlider(
        {tr("Inner softness"), 100, 0, 1, 0, 32, false, nullptr, &SuperSourceBorder::innerSoftness}));
    bevelGroup_ = new QWidget;
    auto *bevelSliders = new QVBoxLayout(bevelGroup_);
    bevelSliders->setContentsMargins(0, 0, 0, 0);
    bevelSliders->setSpacing(8);
    bevelSliders->addWidget(makeSlider(
        {tr("Bevel softness"), 100, 0, 1, 0, 64, false, nullptr, &SuperSourceBorder::bevelSoftness}));
    bevelSliders->addWidget(makeSlider(
        {tr("Bevel position"), 100, 0, 1, 0, 128, false, nullptr, &SuperSourceBorder::bevelPosition}));
    bevelSliders->addWidget(makeSlider(
        {tr("Light direction"), 3599, 1, 10, 0, 2048, false, nullptr, &SuperSourceBorder::lightDirection}));
    bevelSliders->addWidget(makeSlider(
        {tr("Light altitude"), 100, 0, 1, 100, 4096, false, nullptr, &SuperSourceBorder::lightAltitude}));
    shaping->addWidget(bevelGroup_);
    shaping_->hide();
    connect(shapingToggle_, &QToolButton::toggled, this, [this](bool open) {
        shaping_->setVisible(open);
        shapingToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    column->addWidget(shaping_);
    return section;
}

void SuperSourceLookEditor::setInput(const Input &input)
{
    input_ = input;
    const SuperSourceArt &art = input.art;
    const SuperSourceBorder &border = input.border;
    notice_->setVisible(!input.supported);
    content_->setEnabled(input.enabled && input.supported);
    fillSourceMenu(picture_, input.sources, art.fillSource);
    fillSourceMenu(cut_, input.sources, art.cutSource);
    const bool foreground = art.option == 1;
    layer_->setCurrent(art.option == 0 || foreground ? art.option : -1);
    layerRow_->footnoteLabel()->setText(foreground
                                            ? tr("This picture is drawn on top of the boxes, and is keyed.")
                                            : tr("The boxes are drawn on top of this picture."));
    key_->setVisible(foreground);
    preMultiplied_->setChecked(art.preMultiplied);
    invert_->setChecked(art.invertKey);
    borderOn_->setChecked(border.enabled);
    caption_->setText(border.enabled ? tr("On — around every enabled box")
                                     : tr("Off — the boxes have no outline"));
    swatch_->update();
    bevel_->setCurrent(int(border.bevel));
    bevelGroup_->setEnabled(border.bevel >= 1 && border.bevel <= 3);
    for (const auto &[slider, value] : sliders_)
        slider->setValue(value(input));
    slider(tr("Clip"))->setEnabled(!art.preMultiplied);
    slider(tr("Gain"))->setEnabled(!art.preMultiplied);
}

VTValueSlider *SuperSourceLookEditor::slider(const QString &title) const
{
    for (const auto &[slider, value] : sliders_) {
        if (slider->accessibleName() == title)
            return slider;
    }
    return nullptr;
}

void SuperSourceLookEditor::writeArtField(const std::function<void(SuperSourceArt &)> &change, quint8 mask)
{
    SuperSourceArt art = input_.art;
    change(art);
    if (writeArt_)
        writeArt_(art, mask);
}

void SuperSourceLookEditor::writeBorderField(const std::function<void(SuperSourceBorder &)> &change,
                                             quint16 mask)
{
    SuperSourceBorder border = input_.border;
    change(border);
    if (writeBorder_)
        writeBorder_(border, mask);
}

SuperSourceLookPane::SuperSourceLookPane(SuperSourceWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , editor_(new SuperSourceLookEditor(
          [this](const SuperSourceArt &art, quint8 mask) { workspace_.writeArt(art, mask); },
          [this](const SuperSourceBorder &border, quint16 mask) { workspace_.writeBorder(border, mask); }))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
}

void SuperSourceLookPane::refresh()
{
    editor_->setInput({workspace_.liveArt(), workspace_.liveBorder(),
                       workspace_.eligibleSources(QStringLiteral("ssrc.sources.art")), workspace_.ready(),
                       workspace_.supportsLook()});
}

#include "moc_SuperSourceLookEditor.cpp"
