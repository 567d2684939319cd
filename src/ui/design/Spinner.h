#pragma once

#include <QWidget>

class ClockTimer;

// The one busy indicator of the design system: a short arc turning over a faint ring. It turns
// only while it is shown and stands still while motion is reduced; its colours are read when it
// paints, so it follows the scheme.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int side, QWidget *parent = nullptr);

    bool isTurning() const;
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    ClockTimer *turn_;
    int step_ = 0;
};
