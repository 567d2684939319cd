/*
 * Paints a symbol and a word on a rounded capsule whose size is fixed by its own hint. The hint
 * and the painting share the font, the icon size and the 9 and 4 spacings, so a change to one
 * needs the same change in the other.
 */
#include "ui/compact/PhoneChip.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
QFont wordFont()
{
    QFont font = Font::vtFootnote();
    font.setBold(true);
    return font;
}

double iconSize()
{
    // One pixel less than the footnote text, but at least 9: a 12-pixel font gives 11, an 8-pixel
    // font gives 9.
    return std::max(9.0, Font::vtFootnote().pixelSize() - 1.0);
}
} // namespace

PhoneChip::PhoneChip(const QString &symbol, const QString &word, const QString &accessibleLabel,
                     QWidget *parent)
    : QWidget(parent)
    , symbol_(symbol)
    , word_(word)
{
    setAccessibleName(accessibleLabel);
    // Not a control, but Tab reaches it so its label is read out.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PhoneChip::sizeHint() const
{
    const QFontMetricsF metrics(wordFont());
    // Rounding up keeps a fractional text width from cutting off the word's last pixels.
    return {int(std::ceil(9 + iconSize() + 4 + metrics.horizontalAdvance(word_) + 9)),
            int(std::ceil(metrics.height() + 8))};
}

void PhoneChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const QColor fill = env.color(VTColor::warning, 0.16);
    painter.fillPath(capsule, fill);
    // The warning's ink, taken far enough from the chip's own tint that its word reads.
    const QColor ink = Contrast::readableOn(VTColor::ink(VTColor::warning, env.scheme), fill,
                                            env.color(SystemColor::windowBackground));
    const double icon = iconSize();
    SymbolIcon::paint(painter, QRectF(9, (height() - icon) / 2, icon, icon), symbol_, ink);
    painter.setFont(wordFont());
    painter.setPen(ink);
    painter.drawText(QRectF(9 + icon + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, word_);
}

#include "moc_PhoneChip.cpp"
