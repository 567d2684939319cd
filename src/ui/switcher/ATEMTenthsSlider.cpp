#include "ui/switcher/ATEMTenthsSlider.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/switcher/SwitcherLooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <cmath>

ATEMTenthsSlider::ATEMTenthsSlider(std::function<void(int)> set, QWidget *parent)
    : QWidget(parent)
    , set_(std::move(set))
    , slider_(new QSlider(Qt::Horizontal, this))
    , figure_(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    slider_->setRange(0, 1000);
    slider_->setFixedWidth(130);
    SwitcherLooks::tabFocusOnly(slider_);
    row->addWidget(slider_);
    figure_->setFont(Font::vtNumeric());
    figure_->setFixedWidth(46);
    figure_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vtForeground(figure_, SystemColor::secondaryLabel);
    row->addWidget(figure_);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (showing_)
            return;
        dragging_ = value;
        figure_->setText(QString::asprintf("%.1f%%", value / 10.0));
        // A key press is an edit that ends at once.
        if (!slider_->isSliderDown()) {
            if (set_)
                set_(value);
            dragging_.reset();
            shownValue();
        }
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        if (dragging_ && set_)
            set_(int(std::trunc(*dragging_)));
        dragging_.reset();
        shownValue();
    });
}

void ATEMTenthsSlider::show(double deviceValue, bool enabled)
{
    deviceValue_ = deviceValue;
    setEnabled(enabled);
    shownValue();
}

void ATEMTenthsSlider::shownValue()
{
    const double value = dragging_.value_or(deviceValue_);
    figure_->setText(QString::asprintf("%.1f%%", value / 10.0));
    const int shown = int(std::clamp(std::trunc(value), 0.0, 1000.0));
    if (slider_->value() == shown)
        return;
    showing_ = true;
    slider_->setValue(shown);
    showing_ = false;
}

#include "moc_ATEMTenthsSlider.cpp"
