#include "ui/design/FocusRingView.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

FocusRingView *FocusRingView::attach(QWidget *control, double radius, QWidget *holder)
{
    return new FocusRingView(control, radius, holder ? holder : control, {});
}

FocusRingView *FocusRingView::attachWhileOnNoRow(QAbstractItemView *view)
{
    auto *ring = new FocusRingView(view, 6, view, [view] { return !view->currentIndex().isValid(); });
    // A row becoming current, or the rows coming and going, repaint the rows: the ring is asked
    // again then.
    view->viewport()->installEventFilter(ring);
    return ring;
}

FocusRingView::FocusRingView(QWidget *control, double radius, QWidget *holder, std::function<bool()> shows)
    : QWidget(control)
    , radius_(radius)
    , holder_(holder)
    , shows_(std::move(shows))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control->rect());
    control->installEventFilter(this);
    // The control stands for its holder: focus given to it goes to the holder, and the holder's
    // own look leaves the ring to the control.
    if (holder != control) {
        control->setFocusProxy(holder);
        holder->installEventFilter(this);
    }
    follow();
}

void FocusRingView::follow()
{
    const bool shown = holder_ && FocusRing::shows(holder_) && (!shows_ || shows_());
    if (shown == isVisible())
        return;
    setVisible(shown);
    if (shown)
        raise();
}

bool FocusRingView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The control's size places the ring.
        if (watched == parentWidget())
            setGeometry(static_cast<QWidget *>(watched)->rect());
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::Paint:
        follow();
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
