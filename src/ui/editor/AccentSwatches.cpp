/*
 * Builds a horizontal row of round colour buttons with a hue slider below it, and keeps both in
 * step with one optional hue, where no value stands for the type's own tint. Clicks arrive in
 * activate and slider moves in the valueChanged handler; both store the hue, call sync to redraw
 * from it, and then emit chosen. setSelection takes the same path without the signal, so an owner
 * can push a value in without hearing it back. Positions in swatches_ carry meaning: the default
 * is first, the custom swatch last, and preset n sits at n + 1.
 */
#include "ui/editor/AccentSwatches.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTFade.h"
#include "ui/editor/EditorRules.h"

#include <QAbstractButton>
#include <QConicalGradient>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The cell leaves (38 - 28) / 2 = 5 pixels around the circle. The ring lies 3 pixels out with a 2
// pixel pen and so reaches 4 of them; a smaller cell or a larger circle would clip it.
constexpr int cellSide = 38;
constexpr int circle = 28;
// QSlider holds whole numbers, so a hue from 0 to 1 is scaled by this: 0.45 is step 4500.
constexpr int sliderSteps = 10000;
// The hue a first click on the custom swatch gives. A value equal to a preset would check that
// preset as well.
constexpr double customStart = 0.45;

// One round swatch: a circle of its colour (or the colour wheel) in a square cell, a white symbol
// on the default and custom ones, and a ring while it is the choice.
class Swatch : public QAbstractButton {
public:
    // tint and hue paint alike from the swatch's colour; wheel draws the full circle of hues and
    // ignores it.
    enum class Fill { tint, hue, wheel };

    Swatch(Fill fill, QWidget *parent)
        : QAbstractButton(parent)
        , fill_(fill)
    {
        setFixedSize(cellSide, cellSide);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void setColour(const QColor &colour)
    {
        if (colour_ == colour)
            return;
        colour_ = colour;
        update();
    }

    void setSymbol(const QString &symbol) { symbol_ = symbol; }

    void setRinged(bool ringed)
    {
        // sync calls this for each swatch at every slider step, so a repaint is requested only
        // when the ring changes.
        if (ringed_ == ringed)
            return;
        ringed_ = ringed;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(QPointF(width() - circle, height() - circle) / 2.0, QSizeF(circle, circle));
        if (fill_ == Fill::wheel) {
            // A conical gradient starts at the top here and runs counter-clockwise, so the
            // positions are reversed to let the hue grow clockwise: stop 3 puts hue 0.25 at
            // position 0.75, on the right. Stops 0 and 12 are the same red, which closes the seam.
            QConicalGradient wheel(disc.center(), 90);
            for (int stop = 0; stop <= 12; ++stop)
                wheel.setColorAt(1.0 - stop / 12.0, AccentSwatches::hueColor(stop / 12.0));
            painter.setBrush(wheel);
        } else {
            // The farthest edge is about 20 pixels from the shifted centre while the radius is 28,
            // so the shading stays slight.
            QRadialGradient soft(disc.center() - QPointF(4, 4), circle);
            soft.setColorAt(0, colour_.lighter(115));
            soft.setColorAt(1, colour_);
            painter.setBrush(soft);
        }
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(disc);
        if (!symbol_.isEmpty())
            SymbolIcon::paint(painter, disc.adjusted(8, 8, -8, -8), symbol_, Qt::white);
        if (ringed_) {
            painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc.adjusted(-3, -3, 3, 3));
        }
        if (FocusRing::shows(this)) {
            const QRectF around = disc.adjusted(-4, -4, 4, 4);
            FocusRing::paint(painter, around, around.width() / 2, DesignEnv::current());
        }
    }

private:
    Fill fill_;
    QColor colour_;
    QString symbol_;
    bool ringed_ = false;
};

} // namespace

// Members initialise in the order the header declares them, so sliderBlock_ must stay ahead of
// slider_ and caption_, which take it as their parent.
AccentSwatches::AccentSwatches(QWidget *parent)
    : QWidget(parent)
    , sliderBlock_(new QWidget(this))
    , slider_(new QSlider(Qt::Horizontal, sliderBlock_))
    , caption_(new QLabel(sliderBlock_))
{
    setAccessibleName(QStringLiteral("Colour"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The row scrolls sideways, without bars, where the form is narrower than it.
    auto *scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(cellSide);
    // Ignored keeps the row's width from forcing the form to be at least as wide.
    scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    scroller->viewport()->setAutoFillBackground(false);
    auto *row = new QWidget(scroller);
    row->setAutoFillBackground(false);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    // Gets its colour from setVendorTint, not here.
    auto *standard = new Swatch(Swatch::Fill::tint, row);
    standard->setSymbol(QStringLiteral("sparkles"));
    standard->setToolTip(QStringLiteral("Default for this device type"));
    standard->setAccessibleName(QStringLiteral("Default colour for this device type"));
    swatches_.append(standard);
    for (const double preset : EditorRules::presetHues) {
        auto *swatch = new Swatch(Swatch::Fill::hue, row);
        swatch->setColour(hueColor(preset));
        swatch->setAccessibleName(QStringLiteral("Hue %1°").arg(EditorRules::hueDegrees(preset)));
        swatches_.append(swatch);
    }
    auto *custom = new Swatch(Swatch::Fill::wheel, row);
    custom->setSymbol(QStringLiteral("eyedropper"));
    custom->setToolTip(QStringLiteral("Any colour"));
    custom->setAccessibleName(QStringLiteral("Custom colour"));
    swatches_.append(custom);
    for (int cell = 0; cell < swatches_.size(); ++cell) {
        // The default and preset swatches report whether they are the choice; the custom one
        // never does.
        swatches_[cell]->setCheckable(cell < swatches_.size() - 1);
        rowLayout->addWidget(swatches_[cell]);
        connect(swatches_[cell], &QAbstractButton::clicked, this, [this, cell] { activate(cell); });
    }
    rowLayout->addStretch(1);
    scroller->setWidget(row);
    scroller->setWidgetResizable(true);
    // A resizable scroll area shrinks its widget down to the minimum width, so this is what makes
    // the row scroll instead of being squeezed. With eight presets it is 10 * 38 = 380 pixels.
    row->setMinimumWidth(int(swatches_.size()) * cellSide);
    layout->addWidget(scroller);

    auto *blockLayout = new QVBoxLayout(sliderBlock_);
    blockLayout->setContentsMargins(0, 4, 0, 0);
    slider_->setRange(0, sliderSteps);
    slider_->setAccessibleName(QStringLiteral("Colour hue"));
    caption_->setFont(Font::vtNumeric());
    vtForeground(caption_, SystemColor::secondaryLabel);
    blockLayout->addWidget(slider_);
    blockLayout->addWidget(caption_);
    layout->addWidget(sliderBlock_);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        const double hue = double(value) / sliderSteps;
        if (hue_ == hue)
            return;
        hue_ = hue;
        sync();
        Q_EMIT chosen(hue);
    });
    sync();
}

QColor AccentSwatches::hueColor(double hue)
{
    return QColor::fromHsvF(float(std::clamp(hue, 0.0, 1.0) >= 1.0 ? 0.0 : hue), 0.72f, 0.9f);
}

QColor AccentSwatches::tintColor(Tint tint)
{
    switch (tint) {
    case Tint::blue:
        return QColor(0, 122, 255);
    case Tint::purple:
        return QColor(175, 82, 222);
    case Tint::teal:
        return QColor(48, 176, 199);
    case Tint::indigo:
        return QColor(88, 86, 214);
    case Tint::mint:
        return QColor(0, 199, 190);
    case Tint::orange:
        return QColor(255, 149, 0);
    case Tint::cyan:
        return QColor(50, 173, 230);
    case Tint::pink:
        return QColor(255, 45, 85);
    case Tint::yellow:
        return QColor(255, 204, 0);
    case Tint::red:
        return QColor(255, 59, 48);
    case Tint::green:
        return QColor(52, 199, 89);
    case Tint::gray:
        return QColor(142, 142, 147);
    case Tint::brown:
        return QColor(162, 132, 94);
    }
    // The switch has no default label, so compilers that check enums can report a Tint without a
    // case; an unmatched value ends up blue.
    return QColor(0, 122, 255);
}

void AccentSwatches::setSelection(std::optional<double> hue)
{
    if (hue_ == hue)
        return;
    hue_ = hue;
    sync();
}

void AccentSwatches::setVendorTint(Tint tint)
{
    // The cast holds because the constructor puts nothing but Swatch objects in the list.
    static_cast<Swatch *>(swatches_.first())->setColour(tintColor(tint));
}

bool AccentSwatches::sliderShown() const
{
    // Nothing sets showingSlider_ back to false, so after a click on the custom swatch the slider
    // stays open, even when a drag passes over a preset hue.
    return showingSlider_ || EditorRules::isCustomHue(hue_);
}

void AccentSwatches::sync()
{
    const bool custom = EditorRules::isCustomHue(hue_);
    for (int cell = 0; cell < swatches_.size(); ++cell) {
        auto *swatch = static_cast<Swatch *>(swatches_[cell]);
        // A preset is the choice only when it is the stored hue exactly.
        const bool chosen = cell == 0      ? !hue_
            : cell == swatches_.size() - 1 ? false
                                           : hue_ == EditorRules::presetHues.at(cell - 1);
        swatch->setChecked(chosen);
        swatch->setRinged(cell == swatches_.size() - 1 ? custom : chosen);
    }
    VTFade::setShown(sliderBlock_, sliderShown());
    const double value = hue_.value_or(customStart);
    // Without the blocker, setValue would run the valueChanged handler, which would replace a
    // stored 0.12344 with the rounded 0.1234 and emit chosen although nobody moved the slider.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(int(std::lround(value * sliderSteps)));
    QPalette tinted = slider_->palette();
    tinted.setColor(QPalette::Highlight, hueColor(value));
    slider_->setPalette(tinted);
    caption_->setText(QStringLiteral("Hue %1°").arg(EditorRules::hueDegrees(value)));
}

void AccentSwatches::activate(int cell)
{
    std::optional<double> next;
    if (cell == swatches_.size() - 1) {
        // A custom hue already in use is kept, so a second click does not throw it away. For the
        // first cell, next stays empty, which selects the default.
        next = EditorRules::isCustomHue(hue_) ? hue_ : std::optional<double>(customStart);
        showingSlider_ = true;
    } else if (cell > 0) {
        next = EditorRules::presetHues.at(cell - 1);
    }
    const bool differs = next != hue_;
    hue_ = next;
    // Runs even when the hue is unchanged: the click has already toggled a checkable swatch, and
    // clicking the current choice would otherwise leave it unchecked.
    sync();
    if (differs)
        Q_EMIT chosen(next);
}

#include "moc_AccentSwatches.cpp"
