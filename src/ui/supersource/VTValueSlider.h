#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class NumericText;
class QSlider;
class QToolButton;
class VTSliderEdit;

// A labelled numeric control in a device's integer units: title, optional reset, the value
// shown divided by its scale, a mini stepper and a slider. While a drag runs the read-out follows
// the pointer; when the drag (or a key) ends, the value goes out once as a whole number of units
// (halves away from zero) and the control shows the device's value again.
class VTValueSlider : public QWidget {
    Q_OBJECT
public:
    struct Range {
        double lower = 0;
        double upper = 1;
    };

    VTValueSlider(const QString &title, double value, Range range, double step, int decimals, double scale,
                  std::function<void(double)> onChange, std::function<void()> onReset = {},
                  QWidget *parent = nullptr);

    // The device's value; what is under the pointer stays while a drag runs.
    void setValue(double value);
    double value() const { return value_; }
    std::optional<double> dragging() const { return dragging_; }
    QString shownText() const;
    double scale() const { return scale_; }

    QSlider *slider() const { return slider_; }
    QToolButton *resetButton() const { return reset_; }
    QToolButton *incrementButton() const { return up_; }
    QToolButton *decrementButton() const { return down_; }

    // The stepper's presses.
    void increment();
    void decrement();

private:
    void sliderMoved(int position);
    void editingEnded(std::optional<int> position);
    void step(double delta);
    void showValue();

    QString title_;
    double value_;
    Range range_;
    double step_;
    int decimals_;
    double scale_;
    std::function<void(double)> onChange_;
    std::function<void()> onReset_;
    std::optional<double> dragging_;
    NumericText *readout_;
    QToolButton *reset_ = nullptr;
    QToolButton *up_;
    QToolButton *down_;
    QSlider *slider_;
    VTSliderEdit *edit_;
};
