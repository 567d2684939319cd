#include "ui/design/VTScrolledAway.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

VTScrolledAway::VTScrolledAway(QAbstractScrollArea *view, double threshold, Action action)
    : QObject(view)
    , threshold_(threshold)
    , action_(std::move(action))
{
    QScrollBar *bar = view->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) { offsetChanged(value); });
    view->installEventFilter(this);
    bar_ = bar;
}

bool VTScrolledAway::eventFilter(QObject *, QEvent *event)
{
    // The state the view is first shown in is where changes are counted from.
    if (event->type() == QEvent::Show && !state_)
        state_ = bar_->value() > threshold_;
    return false;
}

void VTScrolledAway::offsetChanged(double offset)
{
    const bool away = offset > threshold_;
    if (!state_ || *state_ == away)
        return;
    state_ = away;
    action_(away);
}

VTFittedSheet::VTFittedSheet(QDialog *sheet)
    : QObject(sheet)
{
    if (sheet->layout())
        sheet->layout()->setSizeConstraint(QLayout::SetFixedSize);
    sheet->installEventFilter(this);
}

bool VTFittedSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
        auto *sheet = static_cast<QDialog *>(watched);
        if (sheet->layout())
            sheet->layout()->setSizeConstraint(QLayout::SetFixedSize);
        sheet->setFixedSize(sheet->sizeHint());
    }
    return false;
}

#include "moc_VTScrolledAway.cpp"
