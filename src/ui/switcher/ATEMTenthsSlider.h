#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSlider;

// A keyer's clip or gain, 0 to 1000 tenths of a percent: the value goes out once when the drag
// (or the key) ends; a click that moved nothing sends nothing.
class ATEMTenthsSlider : public QWidget {
    Q_OBJECT
public:
    explicit ATEMTenthsSlider(std::function<void(int)> set, QWidget *parent = nullptr);

    void show(double deviceValue, bool enabled);

    QSlider *slider() const { return slider_; }
    QLabel *figure() const { return figure_; }

private:
    void shownValue();

    std::function<void(int)> set_;
    QSlider *slider_;
    QLabel *figure_;
    double deviceValue_ = 0;
    std::optional<double> dragging_;
};
