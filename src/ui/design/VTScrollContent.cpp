#include "ui/design/VTScrollContent.h"

#include <QLayout>

VTScrollContent::VTScrollContent(QWidget *parent)
    : QWidget(parent)
{ }

QSize VTScrollContent::minimumSizeHint() const
{
    const QSize least = QWidget::minimumSizeHint();
    // The scroll view then takes the height for its width, which holds every row.
    if (layout() && layout()->hasHeightForWidth())
        return {least.width(), 0};
    return least;
}

#include "moc_VTScrollContent.cpp"
