/*
 * Measures, paints and drives a tool button entirely from its Look, without the style's own
 * drawing. The size hints and paintEvent() add up the same parts (padding, symbol, spacing,
 * title), so a change to one must be matched in the other or titles get cut. A menu filler is
 * optional, and its presence decides what the keyboard does: open the menu or click.
 */
#include "ui/devices/PillButton.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

PillButton::PillButton(const QString &title, const Look &look, QWidget *parent)
    : QToolButton(parent)
    , look_(look)
{
    setText(title);
    setFont(look_.font);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The height is fixed in both cases; only a pill that fills its width can be stretched or
    // squeezed by a layout.
    setSizePolicy(look_.fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setMenuFiller(std::function<void(QMenu &menu)> fill)
{
    fill_ = std::move(fill);
    auto *menu = new QMenu(this);
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The same menu object serves each opening, so the entries of the last one are cleared
        // before the filler adds its own.
        menu->clear();
        fill_(*menu);
    });
}

QSize PillButton::sizeHint() const
{
    const QFontMetrics metrics(look_.font);
    const int symbol = look_.symbol.isEmpty() ? 0 : int(std::ceil(look_.symbolSize)) + look_.spacing;
    const int vertical = look_.fillsWidth ? 10 : 4;
    // With the default padding, symbol size and spacing, a 50 pixel title beside a symbol asks for
    // 20 + 17 + 50 + 2 = 89 pixels.
    return {look_.padding * 2 + symbol + metrics.horizontalAdvance(text()) + 2,
            std::max(look_.minimumHeight, metrics.height() + vertical * 2)};
}

QSize PillButton::minimumSizeHint() const
{
    // A pill that fills its width may shrink to 80 pixels and elide its title; the other kind
    // never asks for less than its full size.
    return look_.fillsWidth ? QSize(80, sizeHint().height()) : sizeHint();
}

void PillButton::keyPressEvent(QKeyEvent *event)
{
    const bool opens =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (opens && menu() && isEnabled()) {
        showMenu();
        return;
    }
    // Reached without a menu. Space is left to the base class, which presses the button on key
    // down and clicks on release.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QColor tint = look_.tint ? SystemColors::current(*look_.tint) : QColor();
    const QColor fill = look_.tint
        ? VTColor::withAlpha(tint, isDown() ? 0.26 : 0.16)
        : VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), isDown() ? 0.6 : 0.35);
    const QColor edge = look_.tint ? VTColor::withAlpha(tint, 0.55)
                                   : VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7);
    // The half pixel inset centres the one pixel pen on whole pixels, keeping the edge sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, look_.radius, look_.radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), look_.radius, DesignEnv::current());

    const QColor ink =
        Contrast::readableOn(look_.tint ? tint : SystemColors::current(SystemColor::label), fill);
    const QFontMetrics metrics(look_.font);
    const int symbolWidth = look_.symbol.isEmpty() ? 0 : int(std::ceil(look_.symbolSize));
    const int content = symbolWidth + (symbolWidth ? look_.spacing : 0) + metrics.horizontalAdvance(text());
    qreal x = look_.fillsWidth ? look_.padding : (width() - content) / 2.0;
    if (symbolWidth) {
        const QRectF symbolBox(x, (height() - look_.symbolSize) / 2.0, look_.symbolSize, look_.symbolSize);
        SymbolIcon::paint(painter, symbolBox, look_.symbol,
                          look_.tint ? tint : SystemColors::current(look_.symbolColor));
        x += symbolWidth + look_.spacing;
    }
    painter.setFont(look_.font);
    painter.setPen(ink);
    // The right side keeps only half the padding, which leaves slack against needless eliding: in
    // an 89 pixel pill the title starts at 28 and gets 56 pixels for its 50.
    const QRectF textBox(x, 0, width() - x - look_.padding / 2.0, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, int(textBox.width())));
}

#include "moc_PillButton.cpp"
