#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

class ClockTimer;
class QWidget;

// The pulse of connecting marks that a delegate or a painted row draws itself, with no widget
// of its own to animate. The phase comes from the program's monotonic clock, so every mark pulses
// in step and tests can move it; the ticker repaints only the places a frame drew a pulse, and
// stops by itself once a frame draws none (the mark stopped connecting or is no longer shown).
class PulseTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int periodMs = 900;
    static constexpr int frameMs = 33;

    explicit PulseTicker(QWidget *surface);

    // The phase (0 to 1) to draw a pulse with now, inside `area` of the surface; the ticker
    // repaints that area on its next frame.
    double phase(const QRect &area);
    bool isTicking() const;

private:
    void tick();

    QPointer<QWidget> surface_;
    ClockTimer *timer_;
    QRegion drawn_;
};
