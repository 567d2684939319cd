#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSlider;

// The hand lever: 0 at the left, 9999 at the right. Every value the operator gives it goes out
// at once through `set`; once the edit ends it shows the position the switcher reports again.
class ATEMTBar : public QWidget {
    Q_OBJECT
public:
    explicit ATEMTBar(std::function<void(int)> set, QWidget *parent = nullptr);

    void show(double devicePosition, bool inTransition, bool enabled);

    QSlider *slider() const { return slider_; }
    QLabel *inTransitionLabel() const { return inTransition_; }
    std::optional<double> dragging() const { return dragging_; }

private:
    void shownValue();
    void operatorSet(int value);

    std::function<void(int)> set_;
    QSlider *slider_;
    QLabel *inTransition_;
    double devicePosition_ = 0;
    std::optional<double> dragging_;
    bool showing_ = false;
};
