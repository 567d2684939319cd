#pragma once

#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QToolButton>

// One box under the stage: its colour, number and camera, faded while the box is off. A press
// opens its menu (camera, on/off, edit, solo), which its owner fills as it opens.
class SuperSourceBoxChip : public QToolButton {
    Q_OBJECT
public:
    explicit SuperSourceBoxChip(QWidget *parent = nullptr);

    void setBox(int index, const SuperSourceBox &box, const QString &sourceName, bool editing);
    int index() const { return index_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption() const;

    int index_ = 0;
    SuperSourceBox box_;
    QString sourceName_;
    bool editing_ = false;
};
