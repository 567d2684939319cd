#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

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
    // `spinning` false leaves the animation; a widget that goes away leaves by itself.
    void follow(QWidget *widget, bool spinning);
    bool isRunning() const;
    double phase() const { return phase_; }
    static void paint(QPainter &painter, const QRectF &rect, double phase);

private:
    GroupSpinner();
    void tick();
    QTimer *timer_;
    QSet<QWidget *> widgets_;
    double phase_ = 0;
};
