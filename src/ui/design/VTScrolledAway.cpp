#include "ui/design/VTScrolledAway.h"

#include <QAbstractScrollArea>
#include <QEvent>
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

#include "moc_VTScrolledAway.cpp"
