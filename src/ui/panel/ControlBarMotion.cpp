#include "ui/panel/ControlBarMotion.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/RowMotion.h"
#include "ui/panel/ControlBar.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QRectF between(const QRectF &from, const QRectF &to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

// A look keeps its own size, centred on where its control is drawn.
void drawCentred(QPainter &painter, const QPixmap &look, const QRectF &at, double opacity)
{
    if (opacity <= 0 || look.isNull())
        return;
    painter.setOpacity(opacity);
    const QSizeF size = look.deviceIndependentSize();
    painter.drawPixmap(QPointF(at.center().x() - size.width() / 2, at.center().y() - size.height() / 2),
                       look);
}

// A control's own drawing on a clear ground; grab() would lay the window's colour under it, which
// shows as a box on the bar's lighter material.
QPixmap lookOf(QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap look(widget->size() * ratio);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    widget->render(&look, QPoint(), QRegion(), QWidget::DrawChildren);
    return look;
}

} // namespace

ControlBarMotion::ControlBarMotion(ControlBar &bar, QWidget *panel)
    : QWidget(panel)
    , bar_(bar)
    , springs_(new RowMotion({springResponse, springDamping}, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The shadow falls under the frame as drawn now, which lies within the motion's bounds.
    setGraphicsEffect(ControlBar::shadow(this, [this] { return frameRect().translated(-pos()); }));
    hide();
    connect(springs_, &RowMotion::frame, this, [this] {
        if (!isMoving()) {
            restoreBar();
            return;
        }
        shoot();
        follow();
    });
}

bool ControlBarMotion::isMoving() const
{
    return springs_->isMoving();
}

bool ControlBarMotion::isSettling(Cause cause) const
{
    return springs_->isSettling(int(cause));
}

double ControlBarMotion::progress() const
{
    return springs_->springProgress(lead_);
}

QRectF ControlBarMotion::placeNow(const QWidget *widget) const
{
    return QRectF(widget->mapTo(&bar_, QPoint(0, 0)), widget->size());
}

QRectF ControlBarMotion::frameRect() const
{
    return isMoving() ? between(frameWas_, bar_.geometry(), progress()) : QRectF(bar_.geometry());
}

QRectF ControlBarMotion::drawnPlace(const Part &part) const
{
    // Places are kept in the frame, so the controls ride with it as it grows or shrinks.
    if (!part.wasShown)
        return placeNow(part.widget);
    return between(part.was, part.look.isNull() ? part.was : placeNow(part.widget), progress());
}

double ControlBarMotion::opacity(const QWidget *widget) const
{
    const bool shown = widget->isVisibleTo(&bar_);
    const auto part = std::find_if(parts_.cbegin(), parts_.cend(),
                                   [widget](const Part &each) { return each.widget == widget; });
    if (part == parts_.cend())
        return shown ? 1 : 0;
    const double p = progress();
    const double was = part->wasShown ? part->opacityWas : 0;
    return shown ? was + (1 - was) * p : was * (1 - p);
}

void ControlBarMotion::begin(const QList<Cause> &causes)
{
    if (AccessibilitySettings::shared().reduceMotion())
        return; // the bar changes at once
    // Everything starts from where it is drawn now, still or mid-spring.
    const QRectF frame = frameRect();
    QList<Part> parts;
    for (QWidget *widget : bar_.parts()) {
        const auto drawn = std::find_if(parts_.cbegin(), parts_.cend(),
                                        [widget](const Part &part) { return part.widget == widget; });
        const bool shown = widget->isVisibleTo(&bar_);
        if (!isMoving() || drawn == parts_.cend()) {
            parts.append({widget, shown, placeNow(widget), shown ? lookOf(widget) : QPixmap(), 1, {}});
            continue;
        }
        // Mid-spring: a control on its way in or out goes on from the opacity it has reached.
        const QPixmap look = shown ? lookOf(widget) : drawn->lookWas;
        const double opacityNow = opacity(widget);
        parts.append({widget, opacityNow > 0 && !look.isNull(), drawnPlace(*drawn), look, opacityNow, {}});
    }
    bool started = false;
    for (const Cause cause : causes) {
        if (!springs_->startSpring(int(cause)))
            continue;
        if (!started)
            lead_ = int(cause);
        started = true;
    }
    if (!started)
        return;
    frameWas_ = frame;
    parts_ = std::move(parts);
    shoot();
    // The bar keeps its place and its clicks but is drawn here until it settles.
    if (!qobject_cast<QGraphicsOpacityEffect *>(bar_.graphicsEffect())) {
        auto *hidden = new QGraphicsOpacityEffect(&bar_);
        hidden->setOpacity(0);
        bar_.setGraphicsEffect(hidden);
    }
    follow();
    show();
    raise();
}

void ControlBarMotion::settle()
{
    if (isMoving())
        springs_->stopAll();
}

void ControlBarMotion::follow()
{
    if (!isMoving())
        return;
    setGeometry(frameWas_.united(bar_.geometry()).toAlignedRect());
    update();
}

void ControlBarMotion::shoot()
{
    for (Part &part : parts_) {
        part.look = part.widget->isVisibleTo(&bar_) ? lookOf(part.widget) : QPixmap();
        part.sameLook = part.wasShown && !part.look.isNull() && part.look.toImage() == part.lookWas.toImage();
    }
}

void ControlBarMotion::restoreBar()
{
    if (isHidden())
        return;
    hide();
    parts_.clear();
    bar_.setGraphicsEffect(ControlBar::shadow(&bar_));
}

void ControlBarMotion::paintEvent(QPaintEvent *)
{
    if (!isMoving())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-pos());
    const QRectF frame = frameRect();
    ControlBar::paintChrome(painter, frame);
    // Controls on their way out are cut off by the shrinking frame.
    painter.setClipPath(ControlBar::chromeShape(frame));
    for (const Part &part : parts_)
        paintPart(painter, part);
}

void ControlBarMotion::paintPart(QPainter &painter, const Part &part) const
{
    const QRectF at = drawnPlace(part).translated(frameRect().topLeft());
    if (part.sameLook) {
        drawCentred(painter, part.look, at, opacity(part.widget));
        return;
    }
    // Old and new cross-fade; a control that appears or goes has only one of the two.
    const double p = progress();
    drawCentred(painter, part.lookWas, at, part.opacityWas * (1 - p));
    drawCentred(painter, part.look, at, p);
}

#include "moc_ControlBarMotion.cpp"
