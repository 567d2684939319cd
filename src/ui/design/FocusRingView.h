#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractItemView;

// The focus ring laid over a control while the keyboard is on it, for a control whose look draws
// its focus no differently from its resting look (a default push button, a box drawn by a style
// sheet). Like every ring it shows while the operator works the window by keys, not after a click:
// a click on a list or a page is no cue to ring it whole. It takes no
// clicks and no focus, follows the control's size and goes with it. `holder` is the widget that takes the
// keyboard for the control when that is not the control itself (the text field inside a search box).
class FocusRingView : public QWidget {
public:
    static FocusRingView *attach(QWidget *control, double radius, QWidget *holder = nullptr);
    // The ring around a list or table that has the keyboard on no row (it has none yet): its rows
    // show the keyboard themselves once there is one to be on.
    static FocusRingView *attachWhileOnNoRow(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FocusRingView(QWidget *control, double radius, QWidget *holder, std::function<bool()> shows);
    void follow();

    double radius_;
    QPointer<QWidget> holder_;
    std::function<bool()> shows_;
};
