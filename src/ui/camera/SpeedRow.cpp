/*
 * Lays out a title, a slider and a number, and keeps `value_` apart from the slider's position.
 * The operator's moves update `value_`, the number and then the callback, while range changes move
 * the slider silently. The callback is called without a check, so it must not be empty.
 */
#include "ui/camera/SpeedRow.h"

#include "ui/camera/CameraStyle.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

SpeedRow::SpeedRow(const QString &title, double value, int maximum, std::function<void(double)> changed,
                   QWidget *parent)
    : QWidget(parent)
    , slider_(new QSlider(Qt::Horizontal, this))
    , number_(new QLabel(this))
    , value_(value)
    , changed_(std::move(changed))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *label = new QLabel(title, this);
    label->setFont(Font::scaled(10, QFont::Bold));
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(70);
    CameraStyle::tone(label, SystemColor::tertiaryLabel);
    row->addWidget(label);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    setMaximum(maximum);
    slider_->setAccessibleName(title);
    row->addWidget(slider_, 1);
    number_->setFont(Font::vtNumeric());
    CameraStyle::tone(number_, SystemColor::secondaryLabel);
    number_->setFixedWidth(22);
    number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number_);
    showValue();
    connect(slider_, &QSlider::valueChanged, this, [this](int moved) {
        value_ = moved;
        showValue();
        changed_(value_);
    });
}

void SpeedRow::setMaximum(int maximum)
{
    // A head reporting a maximum below 1 still gets a usable one-step slider.
    const int end = std::max(1, maximum);
    // The minimum is tested too because a new slider starts at 0 to 99: a first maximum of 99 must
    // still set the range.
    if (slider_->maximum() == end && slider_->minimum() == 1)
        return;
    // The slider clamps itself to its new end; that is no choice of the operator's.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(1, end);
    // With `value_` 24 and a maximum of 18 the slider rests at 18; a later maximum of 30 brings it
    // back to 24.
    slider_->setValue(static_cast<int>(value_));
}

void SpeedRow::showValue()
{
    number_->setText(QString::number(static_cast<qint64>(value_)));
}

#include "moc_SpeedRow.cpp"
