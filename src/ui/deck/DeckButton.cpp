/*
 * Paints a transport button whose lit look follows setLit() and not the user's click. Clicking
 * still emits the usual button signals, but nextCheckState() is empty, so the checked state
 * doesn't toggle by itself. setLit() changes the painted flag and the checked state together,
 * which keeps what is seen and what is read out the same.
 */
#include "ui/deck/DeckButton.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QPainter>
#include <QPainterPath>

DeckButton::DeckButton(const QString &title, const QString &symbol, SystemColor tint, bool alwaysTinted,
                       QWidget *parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
    , tint_(tint)
    , alwaysTinted_(alwaysTinted)
{
    // The text isn't painted; the title reaches the user through the tooltip and the accessible
    // name.
    setText(title);
    setToolTip(title);
    setAccessibleName(title);
    setFixedSize(40, 30);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The lit state travels as the checked state, which assistive technologies read as selected.
    setCheckable(true);
    followAppearance(this, [this] { update(); });
}

void DeckButton::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    // setChecked() works although clicks can't toggle the button, because nextCheckState() is
    // consulted for clicks only.
    setChecked(lit);
    update();
}

void DeckButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const QColor tint = env.color(tint_);
    const QColor ink = VTColor::ink(tint_, env.scheme);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(plate, 10, 10);
    const QColor fill = lit_ ? VTColor::withAlpha(tint, 0.22) : env.color(SystemColor::quaternaryLabel, 0.35);
    painter.fillPath(path, fill);
    // Lit wins over alwaysTinted_: an unlit button with that flag keeps a tinted outline and glyph
    // on the neutral fill.
    QColor outline = lit_ ? VTColor::withAlpha(tint, 0.6)
        : alwaysTinted_   ? VTColor::withAlpha(ink, 0.45)
                          : env.color(SystemColor::separator, 0.7);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(path);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, env);
    // The fill is translucent, so the window colour behind it is passed along as part of what the
    // glyph is seen against.
    const QColor glyph = Contrast::readableOn(lit_                ? tint
                                                  : alwaysTinted_ ? ink
                                                                  : env.color(SystemColor::label),
                                              fill, env.color(SystemColor::windowBackground));
    const QPixmap pixmap = SymbolIcon::pixmap(
        symbol_, 15, isEnabled() ? glyph : VTColor::withAlpha(glyph, 0.35), devicePixelRatioF());
    // Pixmap sizes are in device pixels and the painter works in logical ones: 30 pixels at ratio
    // 2 count as 15, which leaves 12.5 on either side of the 40-wide button.
    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), pixmap);
}

#include "moc_DeckButton.cpp"
