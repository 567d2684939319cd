#pragma once

#include <QWidget>

class ATEMNextRow;
class ATEMTBar;
class QComboBox;
class QLabel;
class QToolButton;
class RouterController;
class SettingRow;

// The transition card's content: style, the next-transition row, the style's rate with its two
// arrows, and under the scrolling rows the T-bar, which stays in view.
class ATEMTransitionCard : public QWidget {
    Q_OBJECT
public:
    ATEMTransitionCard(RouterController &controller, QWidget *parent = nullptr);

    void refresh();

    QComboBox *styleBox() const { return style_; }
    ATEMNextRow *nextRow() const { return next_; }
    QLabel *rateLabel() const { return rate_; }
    QToolButton *rateUp() const { return up_; }
    QToolButton *rateDown() const { return down_; }
    SettingRow *rateRow() const { return rateRow_; }
    ATEMTBar *tBar() const { return tBar_; }

private:
    void send(const QString &value);
    void adjustRate(int step);

    RouterController &controller_;
    QComboBox *style_;
    ATEMNextRow *next_;
    QLabel *rate_;
    QToolButton *up_;
    QToolButton *down_;
    SettingRow *rateRow_;
    ATEMTBar *tBar_;
};
