#pragma once

#include <QAbstractButton>

class VTSegment;

// One segment of a segmented control, drawn as its part of the control's joined shape. Checked
// means selected; only the control changes that, so a click on a control that waits for its owner
// leaves the selection alone.
class VTSegmentButton : public QAbstractButton {
    Q_OBJECT
public:
    VTSegmentButton(VTSegment &control, int index);

    // The width and height its title and symbol need.
    QSize naturalSize() const;
    QSize sizeHint() const override;
    // A segment is never cut.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override { }

private:
    void paintContent(QPainter &painter, const QColor &ink) const;

    VTSegment &control_;
    int index_;
};
