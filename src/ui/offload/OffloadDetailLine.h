#pragma once

#include <QWidget>

// One line of the destination details: assistive technology reads it as one element, named by
// the line's accessible name, rather than as its label, value and symbol one by one.
class OffloadDetailLine : public QWidget {
    Q_OBJECT
public:
    explicit OffloadDetailLine(QWidget *parent = nullptr);
};
