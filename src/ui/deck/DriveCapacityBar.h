#pragma once

#include "ui/deck/DriveCapacity.h"
#include "ui/design/SystemColor.h"

#include <QWidget>

class QPainter;
struct DesignEnv;

// One medium's capacity as a thin bar with its caption beside it ("42% of 1.0 TB used"). Painted,
// one accessibility element ("Disk capacity", the spoken text as its value). Other panels can
// paint the same bar into a row of their own through `paint`.
class DriveCapacityBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double barHeight = 4;
    static constexpr double spacing = 8;
    static constexpr double minimumFill = 3;

    explicit DriveCapacityBar(const DriveCapacity &capacity, QWidget *parent = nullptr);
    const DriveCapacity &capacity() const { return capacity_; }
    void setCapacity(const DriveCapacity &capacity);

    static QString caption(const DriveCapacity &capacity);
    static QString spoken(const DriveCapacity &capacity);
    static SystemColor tint(const DriveCapacity &capacity);
    static QFont captionFont();
    // The bar and its caption in `rect`, the caption at its natural width on the trailing side.
    static void paint(QPainter &painter, const QRectF &rect, const DriveCapacity &capacity,
                      const DesignEnv &env);
    // Width of the fill on a track of `trackWidth`.
    static double fillWidth(const DriveCapacity &capacity, double trackWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DriveCapacity capacity_;
};
