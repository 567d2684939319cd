#pragma once

#include <QObject>

class QWidget;

// The wheel moves through pages; it changes a value only where the operator chose to. A control
// takes a wheel turn only while it holds the keyboard; over any other control the turn goes on to
// the page around it, which scrolls, so a pointer resting on a picker while the page scrolls
// changes nothing. A slider never takes it: a notch is no edit that ends, and on a fader it would
// start what the fader drives. Scroll areas, scroll bars and open popups keep the wheel as before.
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
