#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// While it lives, no window paints; each window still shown paints again, whole, when it ends. For
// a check, or a whole rig of checks, that reads widgets rather than pixels (which controls exist, what they
// say, where the keyboard and the scroll bars are) over many steps: a window would otherwise paint at each
// step, a spinner's at each of its turns, and the painting would be most of the check's work. Layout, focus
// and visibility go on as before, in the windows shown when it was made and in those opened
// meanwhile (a sheet, a popover, a picker's list).
class HeldPaints : public QObject {
public:
    HeldPaints() { qApp->installEventFilter(this); }
    ~HeldPaints() override
    {
        qApp->removeEventFilter(this);
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->update();
    }
    HeldPaints(const HeldPaints &) = delete;
    HeldPaints &operator=(const HeldPaints &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window's update request paints its background too, before any widget's paint event.
        return (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) &&
            watched->isWidgetType();
    }
};
