/*
 * Draws the small row buttons and sets them up. Both button classes hold a RowControlFace and pass
 * their painting to it, so the plain button and the menu button look alike while their click
 * handling comes from different Qt bases. The setters repaint only when the value differs.
 */
#include "ui/group/GroupRowControls.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

void RowControlFace::paint(QAbstractButton &button) const
{
    QPainter painter(&button);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so a disabled control fades as a whole: fill, focus ring and
    // symbol.
    painter.setOpacity(button.isEnabled() ? 1.0 : 0.4);
    QPainterPath shape;
    // The half-pixel inset keeps the antialiased edge within the widget: a 24 wide button is
    // filled from 0.5 to 23.5.
    shape.addRoundedRect(QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    const DesignEnv env = DesignEnv::current();
    if (backed)
        painter.fillPath(shape, env.color(SystemColor::quaternaryLabel, button.isDown() ? 0.6 : 0.35));
    if (FocusRing::shows(&button))
        FocusRing::paint(painter, QRectF(button.rect()), 7, env);
    const QColor drawn = ink ? ink->resolve(env) : button.palette().color(QPalette::WindowText);
    // symbolSize is a double, so the halves are kept: a symbol of 13 in a width of 24 starts at
    // 5.5.
    const QRectF glyph((button.width() - symbolSize) / 2, (button.height() - symbolSize) / 2, symbolSize,
                       symbolSize);
    SymbolIcon::paint(painter, glyph, symbol, drawn);
}

RowControlButton::RowControlButton(const QString &symbol, QSize frame, double symbolSize, bool backed,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , face_{symbol, frame, symbolSize, backed, {}}
{
    setFixedSize(frame);
    setFocusPolicy(Qt::StrongFocus);
}

void RowControlButton::setInk(const ThemedColor &ink)
{
    // An unset ink equals no colour, so the first call always stores and repaints.
    if (ink == face_.ink)
        return;
    face_.ink = ink;
    update();
}

void RowControlButton::setSymbol(const QString &symbol)
{
    if (symbol == face_.symbol)
        return;
    face_.symbol = symbol;
    update();
}

void RowControlButton::paintEvent(QPaintEvent *)
{
    face_.paint(*this);
}

RowMenuButton::RowMenuButton(const QString &symbol, QSize frame, double symbolSize, QWidget *parent)
    : QToolButton(parent)
    , face_{symbol, frame, symbolSize, false, {}}
{
    // The frame is both the fixed size and the size hint, so a layout cannot stretch the control.
    setFixedSize(frame);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setPopupMode(QToolButton::InstantPopup);
}

void RowMenuButton::setInk(const ThemedColor &ink)
{
    if (ink == face_.ink)
        return;
    face_.ink = ink;
    update();
}

void RowMenuButton::paintEvent(QPaintEvent *)
{
    face_.paint(*this);
}

#include "moc_GroupRowControls.cpp"
