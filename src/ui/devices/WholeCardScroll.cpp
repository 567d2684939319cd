#include "ui/devices/WholeCardScroll.h"

#include <QResizeEvent>
#include <QVBoxLayout>

WholeCardScroll::WholeCardScroll(QWidget *content, QWidget *parent)
    : CardScroll(content, parent)
    , content_(content)
{ }

WholeCardScroll *WholeCardScroll::atTop(QWidget *content)
{
    auto *top = new QWidget;
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->addStretch(1);
    return new WholeCardScroll(top);
}

QSize WholeCardScroll::minimumSizeHint() const
{
    // In the compact layout the content stands alone and already shows whole.
    const QSize least = CardScroll::minimumSizeHint();
    if (!isScrolling())
        return least;
    const int height = content_->hasHeightForWidth() && width() > 0 ? content_->heightForWidth(width())
                                                                    : content_->sizeHint().height();
    return {least.width(), std::max(height, content_->minimumSizeHint().height())};
}

void WholeCardScroll::resizeEvent(QResizeEvent *event)
{
    CardScroll::resizeEvent(event);
    // The rows' height follows the width (wrapped texts, columns of a grid).
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}
