#pragma once

#include "drivers/devices/TeranexConfig.h"

#include <QWidget>

#include <optional>

class QLabel;
class QSlider;
class QToolButton;
class RouterController;
class VTSliderEdit;

// One numeric converter setting: its title, value and reset, over a slider that writes once when
// an edit ends (a drag or a click on the groove let go, a key let go). While the
// operator drags, reports from the unit move neither the knob nor the number. A range of one
// value shows a pinned line in place of the slider.
class TeranexSlider : public QWidget {
    Q_OBJECT
public:
    TeranexSlider(const TeranexConfig::Control &control, RouterController &controller,
                  QWidget *parent = nullptr);

    // A level row's range follows the other end of its pair; the row keeps its state.
    void setControl(const TeranexConfig::Control &control);
    // Shows the controller's value again (unless a gesture holds the knob).
    void refresh();

    const TeranexConfig::Control &control() const { return control_; }
    std::optional<double> dragging() const { return dragging_; }
    double shownValue() const;
    QSlider *slider() const { return slider_; }
    QToolButton *resetButton() const { return reset_; }
    QLabel *valueLabel() const { return value_; }
    QWidget *pinnedLine() const { return pinned_; }

private:
    void moved(int position);
    void editEnded(std::optional<int> position);
    void commit();
    void resetToNeutral();
    double deviceValue() const;
    void showHeader();
    void showRange();

    TeranexConfig::Control control_;
    RouterController &controller_;
    std::optional<double> dragging_;
    QLabel *title_;
    QLabel *value_;
    QToolButton *reset_;
    QSlider *slider_;
    VTSliderEdit *edit_;
    QWidget *pinned_;
};
