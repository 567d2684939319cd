#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class ClockTimer;
struct DesignEnv;

// The one busy indicator of the design system: a short arc turning over a faint ring. It turns
// only while it is shown and stands still while motion is reduced; its colours are read when it
// paints, so it follows the scheme.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int side, QWidget *parent = nullptr);

    // The colour of the arc, read at each paint; the secondary label colour unless set.
    void setInk(std::function<QColor(const DesignEnv &env)> ink);

    bool isTurning() const;
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    ClockTimer *turn_;
    std::function<QColor(const DesignEnv &env)> ink_;
    int step_ = 0;
};
