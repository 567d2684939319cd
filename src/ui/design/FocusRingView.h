#pragma once

#include <QWidget>

// The focus ring laid over a standard control while the keyboard is on it, for a control whose
// style draws its focus no differently from its resting look (a default push button). It takes no
// clicks and no focus, follows the control's size and goes with it.
class FocusRingView : public QWidget {
public:
    static FocusRingView *attach(QWidget *control, double radius);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusRingView(QWidget *control, double radius);

    double radius_;
};
