#pragma once

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class SuperSourceWorkspace;
class VTSegment;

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
    QAbstractButton *editButton() const;
    QAbstractButton *liveButton() const;

private:
    SuperSourceWorkspace &workspace_;
    QCheckBox *animate_;
    QLabel *summary_;
    QWidget *pickers_;
    QComboBox *speed_;
    QComboBox *easing_;
    VTSegment *mode_;
};
