#include "ui/design/FirstThatFits.h"

#include <QResizeEvent>

int firstThatFits(const QList<QWidget *> &candidates, int width)
{
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (candidates[i]->sizeHint().width() <= width)
            return static_cast<int>(i);
    return static_cast<int>(candidates.size()) - 1;
}

FirstThatFits::FirstThatFits(const QList<QWidget *> &arrangements, QWidget *parent)
    : QWidget(parent)
    , arrangements_(arrangements)
{
    for (QWidget *arrangement : arrangements_) {
        arrangement->setParent(this);
        arrangement->hide();
        arrangement->installEventFilter(this);
    }
    choose();
}

// An arrangement whose content changed in place (a tab came or was renamed) may fit no longer, or
// a roomier one may fit again.
bool FirstThatFits::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && arrangements_.contains(watched)) {
        updateGeometry();
        choose();
    }
    return QWidget::eventFilter(watched, event);
}

QSize FirstThatFits::sizeHint() const
{
    return arrangements_.isEmpty() ? QSize() : arrangements_.first()->sizeHint();
}

QSize FirstThatFits::minimumSizeHint() const
{
    return arrangements_.isEmpty() ? QSize() : arrangements_.last()->minimumSizeHint();
}

void FirstThatFits::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose();
}

void FirstThatFits::choose()
{
    const int index = firstThatFits(arrangements_, width());
    if (index != shown_) {
        if (shown_ >= 0)
            arrangements_[shown_]->hide();
        shown_ = index;
        if (shown_ >= 0)
            arrangements_[shown_]->show();
    }
    if (shown_ >= 0)
        arrangements_[shown_]->setGeometry(rect());
}

#include "moc_FirstThatFits.cpp"
