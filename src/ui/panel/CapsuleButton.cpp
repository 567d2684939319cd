/*
 * Measures, paints and hit-tests a capsule-shaped button made of a symbol and an optional text.
 * The setters return early when nothing changes. A switch of form, or a new text while compact,
 * also asks the layout for a new size, whereas a new symbol only repaints because its box is
 * fixed. Size hint and painting use the same padding and gaps, so the label gets just the width
 * that was measured for it.
 */
#include "ui/panel/CapsuleButton.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int capsulePadY = 9;
constexpr int iconSide = 15;
constexpr int iconGap = 6;
constexpr int compactPadX = 10;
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

void CapsuleButton::setCompact(bool compact)
{
    if (compact == compact_)
        return;
    compact_ = compact;
    updateGeometry();
    update();
}

void CapsuleButton::setCompactText(const QString &text)
{
    if (text == compactText_)
        return;
    compactText_ = text;
    // In the wide form the compact text is not on screen, so storing it is enough: setCompact asks
    // for the new size when the form changes.
    if (compact_) {
        updateGeometry();
        update();
    }
}

QString CapsuleButton::shownText() const
{
    return compact_ ? compactText_ : text();
}

int CapsuleButton::padding() const
{
    // A button whose own padding is below 10 keeps it when compact: 14 becomes 10, 8 stays 8.
    return compact_ ? std::min(horizontal_, compactPadX) : horizontal_;
}

// Takes the form as an argument, so a caller can measure either form without switching to it. With
// a padding of 14 and a text 40 wide, the wide form is 2 * 14 + 15 + (6 + 40) = 89; compact
// without text it is 2 * 10 + 15 = 35.
QSize CapsuleButton::sizeHint(bool compact) const
{
    const QFontMetrics metrics(font());
    const QString shown = compact ? compactText_ : text();
    const int textWidth = shown.isEmpty() ? 0 : iconGap + metrics.horizontalAdvance(shown);
    const int height = std::max(iconSide, metrics.height()) + 2 * capsulePadY;
    const int pad = compact ? std::min(horizontal_, compactPadX) : horizontal_;
    return {2 * pad + iconSide + textWidth, height};
}

QSize CapsuleButton::sizeHint() const
{
    return sizeHint(compact_);
}

QSize CapsuleButton::minimumSizeHint() const
{
    return sizeHint();
}

bool CapsuleButton::hitButton(const QPoint &pos) const
{
    // Presses in the corners outside the round ends do not count as hits.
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
    // Half a pixel in on each side, so that the hairline, centred on the path, is not clipped at
    // the widget's edge.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = bounds.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    painter.fillPath(capsule, env.color(SystemColor::controlBackground, isDown() ? 0.95 : 0.75));
    if (underMouse())
        painter.fillPath(capsule, env.color(SystemColor::quaternaryLabel, 0.35));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.6), 1));
    painter.drawPath(capsule);

    // The ring follows the full rectangle, whose radius is half a pixel more than that of the
    // inset capsule.
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), radius + 0.5, env);

    const QColor ink = env.color(isEnabled() ? SystemColor::label : SystemColor::tertiaryLabel);
    const QRectF icon(padding(), (height() - iconSide) / 2.0, iconSide, iconSide);
    SymbolIcon::paint(painter, icon, symbol_, ink);
    const QString shown = shownText();
    if (shown.isEmpty())
        return;
    painter.setPen(ink);
    painter.setFont(font());
    const QRectF label(icon.right() + iconGap, 0, width() - icon.right() - iconGap - padding(), height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

#include "moc_CapsuleButton.cpp"
