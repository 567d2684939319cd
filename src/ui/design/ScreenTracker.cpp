#include "ui/design/ScreenTracker.h"

#include "core/ClockTimer.h"
#include "ui/design/ScreenReporter.h"

#include <QEvent>
#include <QWidget>

ScreenTracker::ScreenTracker(QWidget *view, const QString &name, const QVariantMap &properties)
    : QObject(view)
    , view_(view)
    , name_(name)
    , properties_(properties)
    , timer_(new ClockTimer(1000, ClockTimer::Kind::singleShot, this))
{
    connect(timer_, &ClockTimer::timeout, this, &ScreenTracker::report);
    view->installEventFilter(this);
    if (view->isVisible())
        timer_->start();
}

void ScreenTracker::setName(const QString &name, const QVariantMap &properties)
{
    if (name == name_ && properties == properties_)
        return;
    name_ = name;
    properties_ = properties;
    if (view_->isVisible())
        timer_->start();
}

bool ScreenTracker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_) {
        if (event->type() == QEvent::Show)
            timer_->start();
        else if (event->type() == QEvent::Hide)
            timer_->stop();
    }
    return false;
}

void ScreenTracker::report()
{
    if (ScreenReporter *reporter = ScreenReporter::installed())
        reporter->reportScreen(name_, properties_);
}

#include "moc_ScreenTracker.cpp"
