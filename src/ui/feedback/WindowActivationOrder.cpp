/*
 * Ranks windows by their latest activation, heard through an event filter on the whole
 * application. start installs the filter once and enters the window already active. Destroyed
 * windows turn into null pointers, which windows skips and activated clears out.
 */
#include "ui/feedback/WindowActivationOrder.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowActivationOrder &WindowActivationOrder::shared()
{
    static WindowActivationOrder order;
    return order;
}

void WindowActivationOrder::start()
{
    if (std::exchange(started_, true))
        return;
    qApp->installEventFilter(this);
    if (QWidget *active = QApplication::activeWindow())
        activated(active);
}

QList<QWidget *> WindowActivationOrder::windows() const
{
    QList<QWidget *> live;
    for (const QPointer<QWidget> &window : order_)
        if (window)
            live.append(window);
    return live;
}

void WindowActivationOrder::activated(QWidget *window)
{
    // Removing before prepending keeps each window listed once: with A, B, C, activating C gives
    // C, A, B.
    order_.removeIf([window](const QPointer<QWidget> &held) { return !held || held == window; });
    order_.prepend(window);
}

bool WindowActivationOrder::eventFilter(QObject *watched, QEvent *event)
{
    // Every child of a window hears its activation too; only the window itself counts.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            activated(widget);
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_WindowActivationOrder.cpp"
