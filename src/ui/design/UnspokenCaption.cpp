#include "ui/design/UnspokenCaption.h"

#include "ui/design/SystemColor.h"

#include <QPainter>

UnspokenCaption::UnspokenCaption(QString text, const QFont &font, SystemColor hue, QWidget *parent)
    : QWidget(parent)
    , text_(std::move(text))
    , hue_(hue)
{
    setFont(font);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize UnspokenCaption::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
}

void UnspokenCaption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(SystemColors::current(hue_));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}
