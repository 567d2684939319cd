#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>

// While it lives, the windows shown when it was made skip their painting; each paints again, whole,
// when it ends. For a check that reads widgets rather than pixels (which controls exist, what they
// say, where the keyboard and the scroll bars are) over many steps: a window would otherwise paint
// at each step, a spinner's at each of its turns, and the painting would be most of the check's
// work. Layout, focus and visibility go on as before; a window opened meanwhile (a popup) paints.
class HeldPaints : public QObject {
public:
    HeldPaints()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                held_.append(window);
        qApp->installEventFilter(this);
    }
    ~HeldPaints() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget> &window : std::as_const(held_))
            if (window)
                window->update();
    }
    HeldPaints(const HeldPaints &) = delete;
    HeldPaints &operator=(const HeldPaints &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        return std::any_of(held_.cbegin(), held_.cend(),
                           [window](const QPointer<QWidget> &held) { return held == window; });
    }

private:
    QList<QPointer<QWidget>> held_;
};
