/*
 * Paints a stored pixmap over the parent widget, its opacity falling from 1 to 0 as a single
 * animation runs; when that finishes, the widget hides and releases the pixmap.
 */
#include "ui/panel/ControlBarFade.h"

#include "ui/design/SpringEasing.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

ControlBarFade::ControlBarFade(QWidget *bar)
    : QWidget(bar)
    , motion_(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    motion_->setStartValue(0.0);
    motion_->setEndValue(1.0);
    connect(motion_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(motion_, &QVariantAnimation::finished, this, [this] {
        hide();
        before_ = {};
    });
}

void ControlBarFade::begin(const QPixmap &before)
{
    before_ = before;
    // The parent's size is read only here, so a null parent would crash and a later resize is not
    // followed.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    SpringEasing::start(*motion_, springResponse, springDamping);
}

double ControlBarFade::progress() const
{
    if (motion_->state() != QAbstractAnimation::Running)
        return 1;
    // A spring may overshoot its end: 1.05 is held to 1, giving opacity 0 rather than -0.05.
    return std::clamp(motion_->currentValue().toDouble(), 0.0, 1.0);
}

void ControlBarFade::paintEvent(QPaintEvent *)
{
    if (before_.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(1 - progress());
    // The old look keeps its own size while the bar takes its new one around it.
    const QSizeF size = before_.deviceIndependentSize();
    // A 400-wide pixmap in a 300-wide widget starts at x = -50, cropped equally on both sides.
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), before_);
}

#include "moc_ControlBarFade.cpp"
