#pragma once

#include <QWidget>

class QTimer;

// A small indeterminate progress indicator: an arc that turns while it is on screen.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int side, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *turn_;
    int angle_ = 0;
};
