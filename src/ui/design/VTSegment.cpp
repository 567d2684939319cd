#include "ui/design/VTSegment.h"

#include "ui/design/DesignEnv.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

VTSegment::VTSegment(QAbstractButton *button)
    : QObject(button)
    , button_(button)
{
    button->installEventFilter(this);
}

bool VTSegment::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != button_ || event->type() != QEvent::Paint || !button_->isChecked())
        return false;
    paintSelected();
    return true;
}

void VTSegment::paintSelected()
{
    const DesignEnv env = DesignEnv::current();
    QPainter painter(button_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(button_->isEnabled() ? 1.0 : 0.45);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(button_->rect()).adjusted(1, 1, -1, -1), 4, 4);
    painter.fillPath(shape, env.color(SystemColor::accent));
    if (button_->hasFocus())
        painter.strokePath(shape, QPen(env.color(SystemColor::accent, 0.5), 2));
    const QColor ink = env.color(SystemColor::white);
    const QFontMetrics metrics(button_->font());
    const bool symbol = !button_->icon().isNull();
    const QSize iconSize = symbol ? button_->iconSize() : QSize();
    const int gap = symbol && !button_->text().isEmpty() ? 4 : 0;
    const int room = button_->width() - 8 - iconSize.width() - gap;
    const QString text = metrics.elidedText(button_->text(), Qt::ElideRight, std::max(0, room));
    const int width = iconSize.width() + gap + metrics.horizontalAdvance(text);
    int x = (button_->width() - width) / 2;
    if (symbol) {
        // The symbol is recoloured rather than asked of its icon, which may carry any tint.
        QPixmap glyph = button_->icon().pixmap(iconSize, button_->devicePixelRatioF());
        QPainter tint(&glyph);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(glyph.rect(), ink);
        tint.end();
        painter.drawPixmap(x, (button_->height() - iconSize.height()) / 2, glyph);
        x += iconSize.width() + gap;
    }
    painter.setPen(ink);
    painter.setFont(button_->font());
    painter.drawText(QRect(x, 0, button_->width() - x, button_->height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
}

void vtSegment(QAbstractButton *button)
{
    new VTSegment(button);
}

#include "moc_VTSegment.cpp"
