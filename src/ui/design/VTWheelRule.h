#pragma once

#include <QObject>

class QWidget;

// The wheel moves through pages and lists; it never changes a value. A turn over a picker, a
// number, a segmented control, a slider or any other control goes on to the page around it, which
// scrolls, whether or not the control holds the keyboard: keys change a focused value, and a
// pointer resting on a control while the page scrolls changes nothing. On a fader a notch would
// also start what the fader drives. Scroll areas and scroll bars keep the wheel, and so does a
// picker's own open list or a menu, which scroll their items; a popover's controls do not.
//
// The application's style applies the rule to every widget: it watches the wheel for the whole
// application and, as each widget is polished, keeps the wheel from handing it the keyboard.
class VTWheelRule : public QObject {
public:
    static VTWheelRule &shared();

    // Whether a wheel turn delivered to `receiver` is its own to take, rather than its page's.
    static bool takesWheel(const QWidget *receiver);
    // The wheel never gives a widget the keyboard: the pointer passing over is not a choice.
    static void keepKeyboardFromWheel(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VTWheelRule() = default;
};
