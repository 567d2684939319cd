#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

// One wheel notch at `point` of a shown window, as the window system delivers it: to the widget
// under the pointer and, as long as each declines it, to its parents. An event sent by the
// program itself goes to the widget under the pointer alone, which hides what the operator's
// wheel would do. `delta` is in eighths of a degree: -120 scrolls down one notch.
inline void wheelNotch(QWidget *window, QPoint point, int delta)
{
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    QWheelEvent wheel(QPointF(point), QPointF(window->mapToGlobal(point)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Straight to the application, as the window system's events go: sendEvent would mark it the
    // program's own.
    QCoreApplication::instance()->notify(handle, &wheel);
    QCoreApplication::processEvents();
}
