#include "ui/panel/CapsuleButton.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int capsulePadY = 9;
constexpr int iconSide = 15;
constexpr int iconGap = 6;
} // namespace

CapsuleButton::CapsuleButton(const QString &title, const QString &symbol, int horizontal, QWidget *parent)
    : QToolButton(parent)
    , symbol_(symbol)
    , horizontal_(horizontal)
{
    setText(title);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleButton::setSymbol(const QString &symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    update();
}

QSize CapsuleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = text().isEmpty() ? 0 : iconGap + metrics.horizontalAdvance(text());
    const int height = std::max(iconSide, metrics.height()) + 2 * capsulePadY;
    return {2 * horizontal_ + iconSide + textWidth, height};
}

QSize CapsuleButton::minimumSizeHint() const
{
    return sizeHint();
}

bool CapsuleButton::hitButton(const QPoint &pos) const
{
    QPainterPath capsule;
    const double radius = height() / 2.0;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    return capsule.contains(pos);
}

void CapsuleButton::paintEvent(QPaintEvent *)
{
    const DesignEnv env = DesignEnv::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = bounds.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    painter.fillPath(capsule, env.color(SystemColor::controlBackground, isDown() ? 0.95 : 0.75));
    if (underMouse() || hasFocus())
        painter.fillPath(capsule, env.color(SystemColor::quaternaryLabel, 0.35));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.6), 1));
    painter.drawPath(capsule);

    const QColor ink = env.color(isEnabled() ? SystemColor::label : SystemColor::tertiaryLabel);
    const QRectF icon(horizontal_, (height() - iconSide) / 2.0, iconSide, iconSide);
    SymbolIcon::paint(painter, icon, symbol_, ink);
    if (text().isEmpty())
        return;
    painter.setPen(ink);
    painter.setFont(font());
    const QRectF label(icon.right() + iconGap, 0, width() - icon.right() - iconGap - horizontal_, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
}

#include "moc_CapsuleButton.cpp"
