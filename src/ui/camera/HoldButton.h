#pragma once

#include <QString>
#include <QWidget>

// A button that acts while it is held: a press begins the moment the pointer goes down (or Space
// goes down while it has focus) and ends once, at the release wherever the pointer is then, or
// earlier when something takes the press away (it is disabled or hidden, its window loses the
// focus). Whatever ends it, `ended` comes exactly once per `began`. For assistive technology it
// is one element whose press action emits `accessibilityPressed`.
class HoldButton : public QWidget {
    Q_OBJECT
public:
    enum class Look {
        pad, // a pad arrow: symbol only
        stop, // the pad's centre: symbol only, in the fault colour
        rocker, // symbol and title side by side
        focusRocker, // symbol above title
    };

    HoldButton(Look look, const QString &symbol, const QString &title, QWidget *parent = nullptr);

    bool isHeld() const { return held_; }
    // Ends a press in progress as cancelled.
    void cancel() { finish(false, false); }
    // Its face drawn at 35 % (the inert focus rockers), its title still to be read.
    void setDimmed(bool dimmed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void began();
    // `completed` when the operator let go; `clicked` when the pointer was let go on the button.
    void ended(bool completed, bool clicked);
    void accessibilityPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class By { none, mouse, key };
    void start(By by);
    void finish(bool completed, bool clicked);

    Look look_;
    QString symbol_;
    QString title_;
    bool held_ = false;
    By by_ = By::none;
    bool dimmed_ = false;
};
