#include "ui/group/GroupSpinner.h"

#include "ui/design/DesignEnv.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <numbers>

GroupSpinner &GroupSpinner::shared()
{
    static GroupSpinner *spinner = new GroupSpinner;
    return *spinner;
}

GroupSpinner::GroupSpinner()
    : timer_(new QTimer(this))
{
    timer_->setInterval(83);
    connect(timer_, &QTimer::timeout, this, &GroupSpinner::tick);
}

void GroupSpinner::follow(QWidget *widget, bool spinning, const QRect &area)
{
    if (spinning && widgets_.contains(widget)) {
        widgets_.insert(widget, area);
    } else if (spinning) {
        widgets_.insert(widget, area);
        connect(widget, &QObject::destroyed, this, [this, widget] {
            widgets_.remove(widget);
            if (widgets_.isEmpty())
                timer_->stop();
        });
    } else if (!spinning && widgets_.remove(widget)) {
        disconnect(widget, &QObject::destroyed, this, nullptr);
    }
    if (widgets_.isEmpty())
        timer_->stop();
    else if (!timer_->isActive())
        timer_->start();
}

bool GroupSpinner::isRunning() const
{
    return timer_->isActive();
}

void GroupSpinner::tick()
{
    phase_ = std::fmod(phase_ + 1.0 / 12, 1.0);
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        if (!it.key()->isVisible())
            continue;
        if (it.value().isEmpty())
            it.key()->update();
        else
            it.key()->update(it.value());
    }
}

void GroupSpinner::paint(QPainter &painter, const QRectF &rect, double phase)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect.center();
    const double radius = std::min(rect.width(), rect.height()) / 2 - 1;
    const QColor ink = DesignEnv::current().color(SystemColor::secondaryLabel);
    const int lead = int(phase * 8) % 8;
    for (int i = 0; i < 8; ++i) {
        const double angle = 2 * std::numbers::pi * i / 8;
        QColor spoke = ink;
        spoke.setAlphaF(ink.alphaF() * (0.25 + 0.75 * (((i - lead + 8) % 8) / 7.0)));
        painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * radius * 0.45, centre + direction * radius);
    }
    painter.restore();
}

#include "moc_GroupSpinner.cpp"
