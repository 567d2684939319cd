#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class SuperSourceWorkspace;

// The settings that shape every recall (Animate, Speed, Easing, with a line saying what a recall
// sends) and the switch between the edit panes and the live grid.
class SuperSourceRecallCard : public QWidget {
    Q_OBJECT
public:
    explicit SuperSourceRecallCard(SuperSourceWorkspace &workspace, QWidget *parent = nullptr);

    void refresh();
    QCheckBox *animate() const { return animate_; }
    QLabel *summary() const { return summary_; }
    QComboBox *speed() const { return speed_; }
    QComboBox *easing() const { return easing_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *liveButton() const { return live_; }

private:
    SuperSourceWorkspace &workspace_;
    QCheckBox *animate_;
    QLabel *summary_;
    QWidget *pickers_;
    QComboBox *speed_;
    QComboBox *easing_;
    QToolButton *edit_;
    QToolButton *live_;
};
