/*
 * Paints a card with an icon at the left and two wrapped texts beside it. The text rectangles are
 * measured by the same two helpers for the height and for painting, so a tile given its
 * heightForWidth has room for both texts. Hover, press and focus are drawn over the same card, and
 * Return or Enter goes through click, as a mouse press does.
 */
#include "ui/adddevice/TypeTile.h"

#include "ui/adddevice/SheetText.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int tilePadding = 12;
// Padding, the 30-point icon and a gap of 12 put the text at 54; a tile 280 wide leaves 280 - 54 -
// 12 = 214 for it.
constexpr int textLeft = tilePadding + 30 + 12;

} // namespace

TypeTile::TypeTile(RouterVendor type, QWidget *parent)
    : QAbstractButton(parent)
    , type_(type)
    , name_(RouterVendors::displayName(type))
    , subtitle_(RouterVendors::subtitle(type))
{
    setAccessibleName(QStringLiteral("%1, %2").arg(name_, subtitle_));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect TypeTile::nameRect(int width) const
{
    const int textWidth = std::max(1, width - textLeft - tilePadding);
    // The height of 10000 is only a bound that no real text reaches, so the width alone decides
    // where lines break.
    return QFontMetrics(Font::vtBodyEmphasis())
        .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, name_);
}

QRect TypeTile::subtitleRect(int width) const
{
    const int textWidth = std::max(1, width - textLeft - tilePadding);
    return QFontMetrics(Font::vtFootnote())
        .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, subtitle_);
}

int TypeTile::heightForWidth(int width) const
{
    const int text = nameRect(width).height() + 2 + subtitleRect(width).height();
    // A short tile stays at 66: texts of 17 and 14 with the gap of 2 make 33, and 57 with padding.
    // A subtitle of 42 gives 61, so the tile grows to 85.
    return std::max(66, std::max(30, text) + 2 * tilePadding);
}

QSize TypeTile::sizeHint() const
{
    return {280, heightForWidth(280)};
}

void TypeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    VTCard::paint(painter, QRectF(rect()), 10, env);
    // The tint goes on before the icon and texts so that it shades the card and not them.
    if (hovered_ || isDown()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(env.color(SystemColor::label, isDown() ? 0.08 : 0.04));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    SheetText::paintIcon(painter, QRectF(tilePadding, tilePadding, 30, 30), RouterVendors::symbol(type_),
                         SheetText::tint(RouterVendors::tint(type_)));
    const int textWidth = std::max(1, width() - textLeft - tilePadding);
    const QRect name = nameRect(width());
    painter.setFont(Font::vtBodyEmphasis());
    painter.setPen(env.color(SystemColor::label));
    painter.drawText(QRect(textLeft, tilePadding, textWidth, name.height()), Qt::TextWordWrap, name_);
    painter.setFont(Font::vtFootnote());
    painter.setPen(env.color(SystemColor::secondaryLabel));
    painter.drawText(
        QRect(textLeft, tilePadding + name.height() + 2, textWidth, subtitleRect(width()).height()),
        Qt::TextWordWrap, subtitle_);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, env);
}

void TypeTile::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, which is masked out; with another
    // modifier held, the key goes on to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key clicks once, and its repeats are swallowed.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TypeTile::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TypeTile::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_TypeTile.cpp"
