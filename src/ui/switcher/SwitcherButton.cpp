/*
 * Draws a button entirely from a Look, whose named colours are resolved against the current design
 * environment at paint time. Changing the look repaints, while changing the padding alters the
 * size hint and so asks for a new layout. Text and fill are adjusted for contrast while painting,
 * and the stored look stays as it was set.
 */
#include "ui/switcher/SwitcherButton.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

SwitcherButton::SwitcherButton(const QString &title, const QFont &font, QSize minimum, QWidget *parent)
    : QAbstractButton(parent)
    , minimum_(minimum)
{
    setText(title);
    setFont(font);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
}

void SwitcherButton::setLook(const Look &look)
{
    if (look_ == look)
        return;
    look_ = look;
    update();
}

void SwitcherButton::setPadding(int padding)
{
    padding_ = padding;
    updateGeometry();
}

QSize SwitcherButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // An icon takes a square as high as the text, plus a gap of 4.
    const int glyph = icon().isNull() ? 0 : metrics.height() + 4;
    // The minimum is a floor, not an addition: with a minimum width of 60, a title 50 wide and
    // padding 8, the hint is 66.
    return {std::max(minimum_.width(), glyph + metrics.horizontalAdvance(text()) + 2 * padding_),
            std::max(minimum_.height(), metrics.height())};
}

QSize SwitcherButton::minimumSizeHint() const
{
    return sizeHint();
}

void SwitcherButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look_.opacity * (isEnabled() ? 1.0 : 0.45));
    // A stroke is centred on its path, so moving the path in by half the border keeps the border
    // inside the widget.
    const double inset = look_.borderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = look_.radius < 0 ? box.height() / 2 : look_.radius;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const DesignEnv env = DesignEnv::current();
    QColor fill = look_.fill.resolve(env);
    // The ink is settled first against the fill as given; the fill may then change to suit that
    // ink, so the order matters.
    const QColor ink =
        Contrast::readableOn(look_.text.resolve(env), fill, env.color(SystemColor::windowBackground));
    // White on a bus colour cannot get whiter: the fill darkens instead.
    if (fill.alpha() == 255 && Contrast::ratio(ink, fill) < Contrast::text * 1.1)
        fill = Contrast::readableFill(fill, ink, Contrast::text * 1.1);
    painter.fillPath(shape, fill);
    const QColor border = look_.border.resolve(env);
    if (look_.borderWidth > 0 && border.alpha() > 0)
        painter.strokePath(shape, QPen(border, look_.borderWidth));
    if (FocusRing::shows(this)) {
        painter.setOpacity(1);
        FocusRing::paint(painter, QRectF(rect()), radius + inset, env);
    }
    painter.setPen(ink);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    if (icon().isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, width() - 4));
        return;
    }
    const int glyph = metrics.height();
    // The 8 is the gap of 4 plus 2 at each end, so a title that is too long is elided and the icon
    // starts at 2.
    const int textWidth = std::min(metrics.horizontalAdvance(text()), width() - glyph - 8);
    // Icon, gap and title are centred as one group: width 100, glyph 16 and title 40 put the icon
    // at 20 and the title at 40.
    const int x = (width() - glyph - 4 - textWidth) / 2;
    icon().paint(&painter, QRect(x, (height() - glyph) / 2, glyph, glyph));
    painter.drawText(QRect(x + glyph + 4, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth));
}

void SwitcherButton::keyPressEvent(QKeyEvent *event)
{
    // The base class presses on Space; Return and Enter are added here with the same visible
    // press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

#include "moc_SwitcherButton.cpp"
