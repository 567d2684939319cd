/*
 * Lets one slider serve both as the operator's lever and as a display of the device's position,
 * without mistaking one for the other. A change by the operator is passed to set_ and held in
 * dragging_, which outranks the reported position while it lasts. show() stores each new report,
 * and shownValue() moves the slider to whichever of the two counts.
 */
#include "ui/switcher/ATEMTBar.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/switcher/SwitcherLooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

ATEMTBar::ATEMTBar(std::function<void(int)> set, QWidget *parent)
    : QWidget(parent)
    , set_(std::move(set))
    , slider_(new QSlider(Qt::Horizontal, this))
    , inTransition_(new QLabel(tr("IN TRANSITION"), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->addWidget(SwitcherLooks::eyebrow(tr("T-BAR"), 10, this));
    header->addStretch(1);
    inTransition_->setFont(Font::scaled(9, QFont::Bold));
    vtForeground(inTransition_, SystemColor::orange);
    inTransition_->hide();
    header->addWidget(inTransition_);
    column->addLayout(header);
    slider_->setRange(0, 9999);
    slider_->setAccessibleName(tr("T-bar"));
    SwitcherLooks::tabFocusOnly(slider_);
    column->addWidget(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // setValue() in shownValue() also emits valueChanged; without this test a device report
        // would go back out as an operator's command.
        if (!showing_)
            operatorSet(value);
    });
    // A key or a click on the groove is an edit that ends at once; a drag ends on release.
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        dragging_.reset();
        shownValue();
    });
}

void ATEMTBar::operatorSet(int value)
{
    dragging_ = value;
    if (set_)
        set_(value);
    // With the handle not held there is no release to wait for. A key step from 5000 to 5001 sends
    // 5001, then the slider returns to the last reported position until a new report arrives.
    if (!slider_->isSliderDown()) {
        dragging_.reset();
        shownValue();
    }
}

void ATEMTBar::show(double devicePosition, bool inTransition, bool enabled)
{
    devicePosition_ = devicePosition;
    inTransition_->setVisible(inTransition);
    slider_->setEnabled(enabled);
    shownValue();
}

void ATEMTBar::shownValue()
{
    const double value = dragging_.value_or(devicePosition_);
    const int shown = int(std::clamp(std::trunc(value), 0.0, 9999.0));
    if (slider_->value() == shown)
        return;
    showing_ = true;
    slider_->setValue(shown);
    showing_ = false;
}

#include "moc_ATEMTBar.cpp"
