#pragma once

#include <QWidget>

class QCheckBox;

// One line of the rack confirmation: a click anywhere on it works its box, and assistive
// technologies read it as that box alone, whose description carries what the line shows.
class RackLineRow : public QWidget {
    Q_OBJECT
public:
    explicit RackLineRow(QWidget *parent);

    QCheckBox *box() const { return box_; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCheckBox *box_;
};
