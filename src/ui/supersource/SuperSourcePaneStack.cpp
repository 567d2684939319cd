#include "ui/supersource/SuperSourcePaneStack.h"

#include <QResizeEvent>

SuperSourcePaneStack::SuperSourcePaneStack(QWidget *parent)
    : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

int SuperSourcePaneStack::pageHeight(const QWidget &page, int fallback) const
{
    return page.hasHeightForWidth() && width() > 0 ? page.heightForWidth(width()) : fallback;
}

QSize SuperSourcePaneStack::sizeHint() const
{
    const QWidget *page = currentWidget();
    if (!page)
        return QStackedWidget::sizeHint();
    const QSize hint = page->sizeHint();
    return {hint.width(), pageHeight(*page, hint.height())};
}

QSize SuperSourcePaneStack::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    if (!page)
        return QStackedWidget::minimumSizeHint();
    const QSize least = page->minimumSizeHint();
    return {least.width(), pageHeight(*page, least.height())};
}

void SuperSourcePaneStack::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    // The page's height at the new width, where it wraps or stacks.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

#include "moc_SuperSourcePaneStack.cpp"
