/*
 * Draws the two faces used for group controls, a tinted push button and a quieter menu face, from
 * one set of measurements so that both match in a row. The button is fed through set(), which
 * schedules a repaint, and each paint resolves the tint to a colour again. The menu face keeps no
 * state: its caller passes in everything, and the painter must already carry the font.
 */
#include "ui/group/GroupActionButton.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// GroupMenuButton::sizeHint() repeats these three values as literals, so a change here must be
// made there too, or the menu's title no longer fits its face.
constexpr int padding = 14;
constexpr int symbolSide = 15;
constexpr int gap = 6;
} // namespace

GroupActionButton::GroupActionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFont(Font::vtBodyEmphasis());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GroupActionButton::set(const QString &label, const QString &symbol, SystemColor tint)
{
    if (label == text() && symbol == symbol_ && tint == tint_)
        return;
    // Compared before setText() overwrites the old label. Only the label enters sizeHint(), so a
    // new symbol or tint needs a repaint but no new layout.
    const bool resized = label != text();
    setText(label);
    setAccessibleName(label);
    symbol_ = symbol;
    tint_ = tint;
    if (resized)
        updateGeometry();
    update();
}

QSize GroupActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A title 80 pixels wide gives 14 * 2 + 15 + 6 + 80 = 129. A font 20 pixels high gives 32,
    // which the floor raises to 34.
    return {padding * 2 + symbolSide + gap + metrics.horizontalAdvance(text()),
            std::max(34, metrics.height() + 12)};
}

void GroupActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double shown = isEnabled() ? 1.0 : 0.45;
    painter.setOpacity(shown);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    const DesignEnv env = DesignEnv::current();
    const QColor tint = env.color(tint_);
    const QColor fill = VTColor::withAlpha(tint, isDown() ? 0.28 : 0.16);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(VTColor::withAlpha(tint, 0.55), 1));
    painter.drawPath(shape);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, env);
    const QRectF glyph(padding, (height() - symbolSide) / 2.0, symbolSide, symbolSide);
    const QColor ground = env.color(SystemColor::windowBackground);
    QColor ink = Contrast::readableOn(tint, fill, ground);
    // The face fades with the button; its title steps back only as far as it can still be read.
    if (shown < 1) {
        ink = Contrast::unavailableInk(ink,
                                       Contrast::over(VTColor::withAlpha(fill, fill.alphaF() * shown),
                                                      Contrast::over(ground, Qt::white)));
        // The ink was already adjusted for the faded face, so full opacity returns here; otherwise
        // the title would fade a second time.
        painter.setOpacity(1);
    }
    SymbolIcon::paint(painter, glyph, symbol_, ink);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(glyph.right() + gap, 0, width() - glyph.right() - gap - padding, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

void GroupMenuFace::paint(QPainter &painter, const QRect &rect, const QString &label, const QString &symbol,
                          const QColor &text, bool focused)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    if (focused)
        FocusRing::paint(painter, QRectF(rect), 10, DesignEnv::current());
    const QRectF glyph(padding, rect.top() + (rect.height() - symbolSide) / 2.0, symbolSide, symbolSide);
    SymbolIcon::paint(painter, glyph, symbol, text);
    painter.setPen(text);
    painter.drawText(
        QRectF(glyph.right() + gap, rect.top(), rect.width() - glyph.right() - gap - padding, rect.height()),
        Qt::AlignVCenter | Qt::AlignLeft, label);
}

#include "moc_GroupActionButton.cpp"
