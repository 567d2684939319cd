#include "ui/editor/AccentSwatches.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/editor/EditorRules.h"

#include <QConicalGradient>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int cellSide = 38;
constexpr int circle = 28;
constexpr int sliderSteps = 10000;
const int cellCount = int(EditorRules::presetHues.size()) + 2;
constexpr double customStart = 0.45;

} // namespace

AccentSwatches::AccentSwatches(QWidget *parent)
    : QWidget(parent)
    , sliderBlock_(new QWidget(this))
    , slider_(new QSlider(Qt::Horizontal, sliderBlock_))
    , caption_(new QLabel(sliderBlock_))
{
    setFocusPolicy(Qt::StrongFocus);
    // The row may be cut at the form's edge rather than widen the form.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumHeight(cellSide);
    setAccessibleName(QStringLiteral("Colour"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, cellSide + 4, 0, 0);
    auto *blockLayout = new QVBoxLayout(sliderBlock_);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    slider_->setRange(0, sliderSteps);
    slider_->setAccessibleName(QStringLiteral("Colour hue"));
    caption_->setFont(Font::vtNumeric());
    caption_->setForegroundRole(QPalette::PlaceholderText);
    blockLayout->addWidget(slider_);
    blockLayout->addWidget(caption_);
    layout->addWidget(sliderBlock_);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        const double hue = double(value) / sliderSteps;
        if (hue_ == hue)
            return;
        hue_ = hue;
        syncSlider();
        update();
        Q_EMIT chosen(hue);
    });
    syncSlider();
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
    return QColor(0, 122, 255);
}

void AccentSwatches::setSelection(std::optional<double> hue)
{
    if (hue_ == hue)
        return;
    hue_ = hue;
    syncSlider();
    update();
}

void AccentSwatches::setVendorTint(Tint tint)
{
    if (tint_ == tint)
        return;
    tint_ = tint;
    update();
}

bool AccentSwatches::sliderShown() const
{
    return showingSlider_ || EditorRules::isCustomHue(hue_);
}

void AccentSwatches::syncSlider()
{
    sliderBlock_->setVisible(sliderShown());
    const double value = hue_.value_or(customStart);
    const QSignalBlocker blocker(slider_);
    slider_->setValue(int(std::lround(value * sliderSteps)));
    caption_->setText(QStringLiteral("Hue %1°").arg(EditorRules::hueDegrees(value)));
}

QRectF AccentSwatches::cellRect(int cell) const
{
    return QRectF(cell * cellSide, 0, cellSide, cellSide);
}

QSize AccentSwatches::sizeHint() const
{
    return QSize(cellCount * cellSide, cellSide + (sliderShown() ? 60 : 4));
}

void AccentSwatches::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ring = palette().color(QPalette::WindowText);
    for (int cell = 0; cell < cellCount; ++cell) {
        const QRectF box = cellRect(cell);
        const QRectF disc(box.center() - QPointF(circle / 2.0, circle / 2.0), QSizeF(circle, circle));
        bool ringed = false;
        if (cell == 0) {
            painter.setBrush(tintColor(tint_));
            ringed = !hue_;
        } else if (cell == cellCount - 1) {
            QConicalGradient wheel(disc.center(), 90);
            for (int stop = 0; stop <= 12; ++stop)
                wheel.setColorAt(1.0 - stop / 12.0, hueColor(stop / 12.0));
            painter.setBrush(wheel);
            ringed = EditorRules::isCustomHue(hue_);
        } else {
            const double preset = EditorRules::presetHues.at(cell - 1);
            QRadialGradient soft(disc.center() - QPointF(4, 4), circle);
            soft.setColorAt(0, hueColor(preset).lighter(115));
            soft.setColorAt(1, hueColor(preset));
            painter.setBrush(soft);
            ringed = hue_ == preset;
        }
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(disc);
        if (cell == 0 || cell == cellCount - 1) {
            const QString symbol = cell == 0 ? QStringLiteral("sparkles") : QStringLiteral("eyedropper");
            SymbolIcon::paint(painter, disc.adjusted(8, 8, -8, -8), symbol, Qt::white);
        }
        if (ringed) {
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc.adjusted(-3, -3, 3, 3));
        }
    }
}

void AccentSwatches::mousePressEvent(QMouseEvent *event)
{
    const int cell = int(event->position().x()) / cellSide;
    if (event->position().y() <= cellSide && cell >= 0 && cell < cellCount)
        activate(cell);
}

void AccentSwatches::activate(int cell)
{
    std::optional<double> next;
    if (cell == cellCount - 1) {
        next = EditorRules::isCustomHue(hue_) ? hue_ : std::optional<double>(customStart);
        showingSlider_ = true;
    } else if (cell > 0) {
        next = EditorRules::presetHues.at(cell - 1);
    }
    const bool differs = next != hue_;
    hue_ = next;
    syncSlider();
    updateGeometry();
    update();
    if (differs)
        Q_EMIT chosen(next);
}

#include "moc_AccentSwatches.cpp"
