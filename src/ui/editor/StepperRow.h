#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// A titled stepper: "Sources: 16" with a minus and a plus button. The title is made from the
// value by the caller; the value stays within its range and moves by its step.
class StepperRow : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(int value)>;

    StepperRow(Title title, int low, int high, int step, QWidget *parent = nullptr);

    int value() const { return value_; }
    // Shows a value without announcing it.
    void setValue(int value);
    void setRange(int low, int high);
    QLabel *titleLabel() const { return title_; }

Q_SIGNALS:
    // The operator stepped to a new value.
    void stepped(int value);

private:
    void stepBy(int direction);
    void show(int value);

    Title makeTitle_;
    QLabel *title_;
    QToolButton *down_;
    QToolButton *up_;
    int low_;
    int high_;
    int step_;
    int value_;
};
