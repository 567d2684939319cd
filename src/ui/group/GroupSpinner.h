#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

class QPainter;
class QRectF;
class QTimer;
class QWidget;

// The one spinner animation of the group pages: every mark of a member still in flight follows
// the same phase, and the tick runs only while some widget shows such a mark.
class GroupSpinner : public QObject {
    Q_OBJECT
public:
    static GroupSpinner &shared();
    // `spinning` false leaves the animation; a widget that goes away leaves by itself. Each tick
    // repaints `area` of the widget, or all of it when the area is empty.
    void follow(QWidget *widget, bool spinning, const QRect &area = {});
    bool isRunning() const;
    double phase() const { return phase_; }
    static void paint(QPainter &painter, const QRectF &rect, double phase);

private:
    GroupSpinner();
    void tick();
    QTimer *timer_;
    QHash<QWidget *, QRect> widgets_;
    double phase_ = 0;
};
