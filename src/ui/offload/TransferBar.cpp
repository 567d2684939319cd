#include "ui/offload/TransferBar.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

double clamp01(double x)
{
    if (!(x >= 0))
        return 0;
    return x >= 1 ? 1 : x;
}

bool twoLanes(const TransferBar::Values &v)
{
    return v.secondTotal >= 1;
}

qint64 wholeOf(const TransferBar::Values &v)
{
    return twoLanes(v) ? v.total + v.secondTotal : v.total;
}

void capsule(QPainter &painter, const QRectF &rect, const QColor &color)
{
    if (rect.width() <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(path, color);
}

} // namespace

TransferBar::TransferBar(QWidget *parent)
    : QWidget(parent)
    , animation_(new QVariantAnimation(this))
{
    animation_->setDuration(250);
    animation_->setEasingCurve(QEasingCurve::Linear);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        shown_ = value.toDouble();
        update();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    speak();
}

void TransferBar::setValues(const Values &values)
{
    if (values == values_)
        return;
    const bool reshaped = values.slim != values_.slim;
    values_ = values;
    const double target = fraction(values_);
    // A report that moves nothing by a pixel is not drawn: at ten reports a second the bars would
    // otherwise repaint all the time for changes the eye cannot see.
    const auto pixels = [this](double fraction) { return std::lround(fraction * width()); };
    const bool samePicture = !reshaped && painted_ && painted_->active == values_.active &&
        caption(*painted_) == caption(values_) && pixels(fraction(*painted_)) == pixels(target) &&
        pixels(firstFraction(*painted_)) == pixels(firstFraction(values_)) &&
        animation_->state() != QAbstractAnimation::Running;
    if (samePicture) {
        shown_ = target;
        speak();
        return;
    }
    if (isVisible() && std::abs(target - shown_) > 1e-9) {
        animation_->stop();
        animation_->setStartValue(shown_);
        animation_->setEndValue(target);
        animation_->start();
    } else {
        shown_ = target;
    }
    if (reshaped)
        updateGeometry();
    speak();
    update();
}

void TransferBar::setSpokenLabel(const QString &label)
{
    spokenOverride_ = label;
    speak();
}

void TransferBar::speak()
{
    const QString label = spokenOverride_.isEmpty() ? spoken(values_) : spokenOverride_;
    if (accessibleName() != label)
        setAccessibleName(label);
}

double TransferBar::firstFraction(const Values &v)
{
    const qint64 whole = wholeOf(v);
    return whole <= 0 ? 0 : clamp01(double(v.done) / double(whole));
}

double TransferBar::fraction(const Values &v)
{
    if (!twoLanes(v))
        return v.total > 0 ? clamp01(double(v.done) / double(v.total)) : 0;
    const qint64 whole = wholeOf(v);
    if (whole <= 0)
        return 0;
    return std::min(1.0,
                    clamp01(double(v.done) / double(whole)) + clamp01(double(v.secondDone) / double(whole)));
}

QString TransferBar::percent(qint64 part, qint64 whole)
{
    if (whole < 1)
        return QStringLiteral("—");
    return QString::number(qint64(std::trunc(clamp01(double(part) / double(whole)) * 100))) + u'%';
}

QString TransferBar::caption(const Values &v)
{
    if (!twoLanes(v))
        return v.total < 1 ? QStringLiteral("—") : percent(v.done, v.total);
    return percent(v.done, v.total) + u' ' + v.firstWord + QStringLiteral(" · ") +
        percent(v.secondDone, v.secondTotal) + u' ' + v.secondWord;
}

QString TransferBar::spoken(const Values &v)
{
    if (!twoLanes(v)) {
        if (v.total < 1)
            return QStringLiteral("Nothing queued");
        return QStringLiteral("Transferred %1 percent").arg(qint64(std::trunc(fraction(v) * 100)));
    }
    return percent(v.done, v.total) + u' ' + v.firstWord + QStringLiteral(", ") +
        percent(v.secondDone, v.secondTotal) + u' ' + v.secondWord;
}

QFont TransferBar::captionFont(bool slim)
{
    QFont font = slim ? Font::scaled(10, QFont::Medium) : Font::vtNumeric();
    if (!slim)
        font.setWeight(QFont::DemiBold);
    return font;
}

int TransferBar::captionWidth(const Values &v, const QFont &font)
{
    return std::max(v.slim ? 30 : 38, QFontMetrics(font).horizontalAdvance(caption(v)) + 1);
}

void TransferBar::paint(QPainter &painter, const QRectF &rect, const Values &v, ColorScheme scheme,
                        const QColor &accent, double shown)
{
    const QFont font = captionFont(v.slim);
    const int textWidth = captionWidth(v, font);
    const double height = v.slim ? 4 : 8;
    const double trackWidth = std::max(0.0, rect.width() - textWidth - 8);
    const QRectF track(rect.left(), rect.center().y() - height / 2, trackWidth, height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    capsule(painter, track,
            VTColor::withAlpha(SystemColors::value(SystemColor::quaternaryLabel, scheme), 0.35));
    // The lanes follow the animated total; the first keeps its share of it.
    const double target = fraction(v);
    const double scale = target > 0 ? shown / target : 0;
    const double first = firstFraction(v) * scale;
    double firstWidth = first > 0 ? std::max(4.0, first * trackWidth) : 0;
    firstWidth = std::min(firstWidth, trackWidth);
    const QColor firstInk = v.active ? accent : SystemColors::value(SystemColor::secondaryLabel, scheme);
    capsule(painter, QRectF(track.left(), track.top(), firstWidth, height), firstInk);
    const qint64 whole = wholeOf(v);
    if (twoLanes(v) && whole > 0 && v.secondDone > 0) {
        const double share = std::min(1.0, double(v.secondDone) / double(whole)) * scale;
        const double width =
            std::min(std::max(4.0, share * trackWidth), std::max(0.0, trackWidth - firstWidth));
        capsule(painter, QRectF(track.left() + firstWidth, track.top(), width, height),
                VTColor::ink(SystemColor::green, scheme));
    }
    painter.setFont(font);
    painter.setPen(SystemColors::value(SystemColor::secondaryLabel, scheme));
    painter.drawText(QRectF(rect.right() - textWidth, rect.top(), textWidth, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter, caption(v));
    painter.restore();
}

QSize TransferBar::sizeHint() const
{
    const QFont font = captionFont(values_.slim);
    return {120 + captionWidth(values_, font), std::max(values_.slim ? 4 : 8, QFontMetrics(font).height())};
}

QSize TransferBar::minimumSizeHint() const
{
    const QFont font = captionFont(values_.slim);
    return {40 + captionWidth(values_, font), sizeHint().height()};
}

void TransferBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ColorScheme scheme = ThemeManager::shared().scheme();
    paint(painter, rect(), values_, scheme, SystemColors::value(SystemColor::accent, scheme), shown_);
    painted_ = values_;
}

#include "moc_TransferBar.cpp"
