/*
 * Shows a device value on a slider with a percentage beside it, and passes on the operator's
 * change only when the edit is over. VTSliderEdit says whether an edit is in progress and signals
 * its end; until then dragging_ hides the values that show() brings in. shownValue() redraws both
 * parts from the value that counts.
 */
#include "ui/switcher/ATEMTenthsSlider.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/VTSliderEdit.h"
#include "ui/switcher/SwitcherLooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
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
    // While the operator holds the slider the figure follows it; the value goes out once, when the
    // edit ends.
    auto *edit = new VTSliderEdit(slider_);
    connect(slider_, &QSlider::valueChanged, this, [this, edit](int value) {
        if (!edit->inProgress())
            return;
        dragging_ = value;
        figure_->setText(QString::asprintf("%.1f%%", value / 10.0));
    });
    connect(edit, &VTSliderEdit::ended, this, [this](std::optional<int> value) {
        // Cleared before set_ runs, so a show() called from within it already displays the
        // device's value. An empty result sends nothing and just restores the display.
        dragging_.reset();
        if (value && set_)
            set_(*value);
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
    // The slider takes whole steps within its range, while the figure is formatted from the full
    // value: 455.7 puts the slider at 455 and reads 45.6%.
    const int shown = int(std::clamp(std::trunc(value), 0.0, 1000.0));
    if (slider_->value() == shown)
        return;
    // Moving the slider to a stored value must not run the valueChanged handler, which is meant
    // for the operator's edits.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(shown);
}

#include "moc_ATEMTenthsSlider.cpp"
