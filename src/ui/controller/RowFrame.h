#pragma once

#include <QFrame>

// The rounded, lightly filled box of one rule or one stand-in row. Painted here rather than by a
// style sheet: a sheet on each of a hundred rows makes every control inside it go through the
// style-sheet style, which was most of the panel's first paint.
class RowFrame : public QFrame {
    Q_OBJECT
public:
    explicit RowFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
