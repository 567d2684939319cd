#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

// A labelled speed slider from 1 to a maximum in whole steps, with the value beside it. The value
// can lie beyond the slider's end (a head slower than the panel's starting speed): the slider
// then rests at its end and the number shows the value until the operator moves it.
class SpeedRow : public QWidget {
    Q_OBJECT
public:
    SpeedRow(const QString &title, double value, int maximum, std::function<void(double)> changed,
             QWidget *parent = nullptr);

    QSlider *slider() const { return slider_; }
    QLabel *number() const { return number_; }
    double value() const { return value_; }
    // Another head's highest speed: the slider's end moves and the value stays as the operator
    // set it, shown beyond the end where the new head is slower.
    void setMaximum(int maximum);

private:
    void showValue();

    QSlider *slider_;
    QLabel *number_;
    double value_;
    std::function<void(double)> changed_;
};
