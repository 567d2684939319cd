#include "ui/supersource/SuperSourcePaneStack.h"

SuperSourcePaneStack::SuperSourcePaneStack(QWidget *parent)
    : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize SuperSourcePaneStack::sizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

QSize SuperSourcePaneStack::minimumSizeHint() const
{
    const QWidget *page = currentWidget();
    return page ? page->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

int SuperSourcePaneStack::heightForWidth(int width) const
{
    // The stack's own layout answers with its tallest page, which a scroll area asks first.
    const QWidget *page = currentWidget();
    return page ? page->heightForWidth(width) : QStackedWidget::heightForWidth(width);
}

#include "moc_SuperSourcePaneStack.cpp"
