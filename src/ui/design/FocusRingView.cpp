#include "ui/design/FocusRingView.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"

#include <QEvent>
#include <QPainter>

FocusRingView *FocusRingView::attach(QWidget *control, double radius)
{
    return new FocusRingView(control, radius);
}

FocusRingView::FocusRingView(QWidget *control, double radius)
    : QWidget(control)
    , radius_(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    setVisible(control->hasFocus());
    control->installEventFilter(this);
}

bool FocusRingView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        setGeometry(static_cast<QWidget *>(watched)->rect());
        break;
    case QEvent::FocusIn:
        show();
        raise();
        break;
    case QEvent::FocusOut:
        hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    FocusRing::paint(painter, QRectF(rect()), radius_, DesignEnv::current());
}
